#include "system/defaults/defaults_file_watcher.h"

namespace orvanta {

DefaultsFileWatcher::DefaultsFileWatcher(FileUserDefaults& defaults) {
    const QString settingsFile = QString::fromStdString(defaults.path().string());
    watcher_.addPath(QString::fromStdString(defaults.path().parent_path().string()));
    watcher_.addPath(settingsFile);
    const auto lookAgain = [watcher = &watcher_, defaults = &defaults, settingsFile] {
        if (!watcher->files().contains(settingsFile))
            watcher->addPath(settingsFile);
        defaults->takeInOutsideChanges();
    };
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &watcher_, lookAgain);
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &watcher_, lookAgain);
}

}  // namespace orvanta
