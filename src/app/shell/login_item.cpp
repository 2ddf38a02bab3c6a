#include "app/shell/login_item.h"

#include <cerrno>
#include <sstream>
#include <system_error>

#include <QDesktopServices>
#include <QUrl>

#include "app/shell/launch_reason.h"
#include "core/brand.h"
#include "system/bundle/app_bundle.h"
#include "system/files/atomic_file.h"
#include "system/files/regular_file.h"
#include "system/paths/xdg_paths.h"

namespace orvanta {

namespace {

// An argument of the Exec key: quoted, with the characters the quoting reserves escaped, then the
// backslashes doubled as every string value of a desktop entry needs, and % written twice as a field
// code would otherwise read it.
std::string execArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += "\\\\";
        if (c == '\\') {
            quoted += "\\\\";
            continue;
        }
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

// A string value of a desktop entry: backslashes doubled (a line break is refused before).
std::string stringValue(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

MainAppLoginItem::MainAppLoginItem(std::filesystem::path autostartFolder, std::filesystem::path application,
                                   std::function<void(const std::filesystem::path&)> openFolder)
    : folder_(std::move(autostartFolder)),
      application_(std::move(application)),
      openFolder_(std::move(openFolder)) {}

MainAppLoginItem MainAppLoginItem::live() {
    return MainAppLoginItem(
        XDGPaths::configHome() / "autostart", AppBundle::main().application(),
        [](const std::filesystem::path& folder) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
        });
}

std::filesystem::path MainAppLoginItem::entryPath() const {
    return folder_ / (std::string(Brand::bundleIdentifier) + ".desktop");
}

std::string MainAppLoginItem::entry(const std::filesystem::path& application) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(Brand::name) +
           "\n"
           "Exec=" +
           execArgument(application.string()) + " " + std::string(LaunchReasons::loginItemFlag) +
           "\n"
           // Once the program is removed, the session skips the entry instead of failing to start it.
           "TryExec=" +
           stringValue(application.string()) +
           "\n"
           "Icon=" +
           std::string(Brand::bundleIdentifier) +
           "\n"
           "Terminal=false\n"
           // No NoDisplay: desktops' startup-application lists hide such entries, and the failure notes
           // send the person there.
           "X-GNOME-Autostart-enabled=true\n";
}

LoginItemStatus MainAppLoginItem::status() const {
    if (application_.empty())
        return LoginItemStatus::unavailable;
    const auto text = readRegularFile(entryPath(), maxEntryBytes);
    if (!text)
        return LoginItemStatus::off;
    // Startup tools turn an entry off in place rather than removing it.
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return LoginItemStatus::off;
    }
    return LoginItemStatus::on;
}

std::expected<void, FileError> MainAppLoginItem::registerItem() {
    if (application_.empty())
        return std::unexpected(FileError{FileErrorKind::io, application_, ENOENT});
    const std::string path = application_.string();
    // A line break cannot be written into an entry's value.
    if (path.find_first_of("\n\r") != std::string::npos)
        return std::unexpected(FileError{FileErrorKind::io, application_, EINVAL});
    return writeFileAtomically(entryPath(), entry(application_));
}

std::expected<void, FileError> MainAppLoginItem::unregisterItem() {
    std::error_code error;
    std::filesystem::remove(entryPath(), error);
    if (error)
        return std::unexpected(FileError::fromErrno(error.value(), entryPath()));
    return {};
}

void MainAppLoginItem::openSystemSettings() {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (openFolder_)
        openFolder_(folder_);
}

}  // namespace orvanta
