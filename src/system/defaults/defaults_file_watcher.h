#pragma once
#include <QFileSystemWatcher>
#include <QString>

#include "system/defaults/file_user_defaults.h"

namespace orvanta {

// Watches a domain's file and its folder, so that what a person changes in the file while the program
// runs is taken in as it lands (FileUserDefaults::takeInOutsideChanges, which tells `onOutsideChange`).
// The folder tells of a file put in place (an editor's rename, the program's own writes), the file of
// one written where it stands; a file replaced is watched anew. Main thread only; the domain outlives it.
class DefaultsFileWatcher final {
public:
    explicit DefaultsFileWatcher(FileUserDefaults& defaults);
    DefaultsFileWatcher(const DefaultsFileWatcher&) = delete;
    DefaultsFileWatcher& operator=(const DefaultsFileWatcher&) = delete;

private:
    QFileSystemWatcher watcher_;
};

}  // namespace orvanta
