#include "app/shell/system_info.h"

#include <QDesktopServices>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "core/log/log.h"
#include "system/files/regular_file.h"

namespace orvanta {

namespace SystemInfo {

namespace {

std::string firstLine(const std::filesystem::path& path) {
    std::expected<std::string, FileError> text = readRegularFile(path, 4096);
    if (!text)
        return {};
    text->resize(std::min(text->size(), text->find('\n')));
    return std::move(*text);
}

}  // namespace

std::vector<std::string> livePowerSourceTypes(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<fs::path> supplies;
    std::error_code error;
    for (fs::directory_iterator it(root, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        supplies.push_back(it->path());
    }
    std::ranges::sort(supplies);
    std::vector<std::string> types;
    for (const fs::path& supply : supplies) {
        const std::string type = firstLine(supply / "type");
        if (type == "Battery") {
            // Wireless mice and headsets report their batteries here too, with the scope "Device".
            if (firstLine(supply / "scope") != "Device") {
                types.push_back("InternalBattery");
            }
        } else if (type == "Mains") {
            types.push_back("AC Power");
        } else if (type == "UPS") {
            types.push_back("UPS Power");
        }
    }
    return types;
}

bool isLaptop(const std::vector<std::string>& powerSourceTypes) {
    return std::ranges::find(powerSourceTypes, "InternalBattery") != powerSourceTypes.end();
}

}  // namespace SystemInfo

void openInInstaller(const QUrl& package, std::function<void(bool)> completion,
                     std::function<bool(const QUrl&)> open) {
    if (!open) {
        open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
    const bool opened = open(package);
    if (!opened) {
        static const Logger log(LogCategory::app);
        log.error("Installer did not open: {}", priv(package.toString().toStdString()));
    }
    // Always later on the main loop, as a caller waiting for an asynchronous answer expects.
    QTimer::singleShot(0, [completion = std::move(completion), opened] { completion(opened); });
}

}  // namespace orvanta
