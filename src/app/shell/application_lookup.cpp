#include "app/shell/application_lookup.h"

#include <QIcon>
#include <QImage>
#include <filesystem>
#include <iterator>
#include <string_view>

#include "system/files/regular_file.h"

namespace orvanta {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t maxIconFileBytes = 4 * 1024 * 1024;

std::string readFile(const fs::path& path, std::size_t limit) {
    return readRegularFile(path, limit).value_or("");
}

// The value of one variable in a NUL-separated environment block.
std::optional<std::string> variable(std::string_view environment, std::string_view name) {
    std::size_t start = 0;
    while (start < environment.size()) {
        auto end = environment.find('\0', start);
        if (end == std::string_view::npos) {
            end = environment.size();
        }
        const std::string_view entry = environment.substr(start, end - start);
        if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=') {
            return std::string(entry.substr(name.size() + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}

// The entry a launcher started this very process from. Children inherit the variable, so it counts
// only when the launcher also named this process.
const DesktopEntry* launchedEntry(const DesktopEntries& entries, const fs::path& process, int32_t pid) {
    const std::string environment = readFile(process / "environ", 256 * 1024);
    const auto file = variable(environment, "GIO_LAUNCHED_DESKTOP_FILE");
    const auto launchedPid = variable(environment, "GIO_LAUNCHED_DESKTOP_FILE_PID");
    if (!file || !launchedPid || *launchedPid != std::to_string(pid)) {
        return nullptr;
    }
    std::string id = fs::path(*file).filename().replace_extension().string();
    return entries.byID(id);
}

std::string programName(const fs::path& process) {
    std::error_code error;
    const fs::path exe = fs::read_symlink(process / "exe", error);
    if (!error && !exe.empty()) {
        return exe.filename().string();
    }
    std::string comm = readFile(process / "comm", 64);
    if (!comm.empty() && comm.back() == '\n') {
        comm.pop_back();
    }
    return comm;
}

FrontApp fromEntry(const DesktopEntry& entry, int32_t pid) {
    return {pid, entry.id, entry.name, ""};
}

}  // namespace

std::optional<FrontApp> lookUpApplication(const DesktopEntries& entries, const ActiveWindow& window,
                                          const std::string& procRoot) {
    std::string program;
    if (window.pid > 0) {
        const fs::path process = fs::path(procRoot) / std::to_string(window.pid);
        if (const DesktopEntry* launched = launchedEntry(entries, process, window.pid)) {
            return fromEntry(*launched, window.pid);
        }
        program = programName(process);
    }
    if (const DesktopEntry* entry = entries.forWindow(window.wmInstance, window.wmClass, program)) {
        return fromEntry(*entry, window.pid);
    }
    const std::string& className = window.wmClass.empty() ? window.wmInstance : window.wmClass;
    if (!className.empty()) {
        return FrontApp{window.pid, className, className, ""};
    }
    if (!program.empty()) {
        return FrontApp{window.pid, program, program, ""};
    }
    return std::nullopt;
}

AppLookup::AppLookup(URLReader appURL, IconReader readIcon)
    : appURL_(std::move(appURL)), readIcon_(std::move(readIcon)) {}

std::optional<std::filesystem::path> AppLookup::url(const std::string& bundleID) {
    if (auto found = urls_.find(bundleID); found != urls_.end())
        return found->second;
    auto answer = appURL_ ? appURL_(bundleID) : std::nullopt;
    urls_.emplace(bundleID, answer);
    return answer;
}

std::optional<QImage> AppLookup::icon(const std::string& bundleID) {
    if (auto found = icons_.find(bundleID); found != icons_.end())
        return found->second;
    auto answer = readIcon_ ? readIcon_(bundleID, url(bundleID)) : std::nullopt;
    icons_.emplace(bundleID, answer);
    return answer;
}

void AppLookup::forget(const std::vector<std::string>& bundleIDs) {
    for (const std::string& id : bundleIDs) {
        urls_.erase(id);
        icons_.erase(id);
    }
}

void AppLookup::forget(const std::set<std::string>& bundleIDs) {
    forget(std::vector<std::string>(bundleIDs.begin(), bundleIDs.end()));
}

void AppLookup::forget() {
    urls_.clear();
    icons_.clear();
}

void AppLookup::applicationLaunchedOrQuit(const std::optional<std::string>& bundleID) {
    // It may have been installed, moved or removed since it was last asked about.
    if (bundleID && !bundleID->empty())
        forget(std::vector<std::string>{*bundleID});
    else
        forget();
}

std::optional<std::filesystem::path> AppLookup::liveURL(const std::string& bundleID) {
    // The first folder that has the id decides, as the desktop's menus do: an entry there that is no
    // application hides later ones.
    const auto file = DesktopEntries::file(bundleID, applicationFolderPaths());
    if (!file)
        return std::nullopt;
    DesktopEntry entry;
    if (!DesktopEntries::parse(readFile(*file, 256 * 1024), bundleID, entry))
        return std::nullopt;
    return file;
}

std::optional<QImage> AppLookup::liveIcon(const std::string& bundleID,
                                          const std::optional<fs::path>& entryFile) {
    if (!entryFile)
        return std::nullopt;
    DesktopEntry entry;
    if (!DesktopEntries::parse(readFile(*entryFile, 256 * 1024), bundleID, entry) || entry.icon.empty())
        return std::nullopt;
    const QString name = QString::fromStdString(entry.icon);
    if (name.startsWith(QLatin1Char('/'))) {
        // A picture the entry names by its path is read as every file of a person's is: a pipe or a
        // device there must not hold the program.
        if (auto bytes = readRegularFile(entry.icon, maxIconFileBytes)) {
            QImage image;
            if (image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                   static_cast<int>(bytes->size())) &&
                !image.isNull())
                return image.scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    QIcon icon = name.startsWith(QLatin1Char('/')) ? QIcon() : QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    if (icon.isNull())
        return std::nullopt;
    QImage image = icon.pixmap(iconSize, iconSize).toImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

}  // namespace orvanta
