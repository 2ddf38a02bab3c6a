#include "app/shell/login_item.h"

#include <cerrno>
#include <system_error>

#include "app/shell/launch_reason.h"
#include "core/brand.h"
#include "system/bundle/app_bundle.h"
#include "system/files/atomic_file.h"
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

}  // namespace

MainAppLoginItem::MainAppLoginItem(std::filesystem::path autostartFolder, std::filesystem::path application)
    : folder_(std::move(autostartFolder)), application_(std::move(application)) {}

MainAppLoginItem MainAppLoginItem::live() {
    return MainAppLoginItem(XDGPaths::configHome() / "autostart", AppBundle::main().application());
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
           "Icon=" +
           std::string(Brand::bundleIdentifier) +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LoginItem::Status MainAppLoginItem::status() const {
    std::error_code error;
    return std::filesystem::is_regular_file(entryPath(), error) ? Status::enabled : Status::notRegistered;
}

std::expected<void, FileError> MainAppLoginItem::registerItem() {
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

}  // namespace orvanta
