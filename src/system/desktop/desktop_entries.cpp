#include "system/desktop/desktop_entries.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "system/files/regular_file.h"
#include "system/paths/xdg_paths.h"

namespace orvanta {

namespace {

namespace fs = std::filesystem;

std::string lowered(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool sameWord(std::string_view a, std::string_view b) {
    return !a.empty() && lowered(a) == lowered(b);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Entries are small; a file far larger than any real one is not read.

// The first word of Exec as written, folder included.
std::string execWord(const std::string& exec) {
    std::istringstream words(exec);
    std::string word;
    while (words >> word) {
        if (word == "env" || word.find('=') != std::string::npos) {
            continue;
        }
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
            word = word.substr(1, word.size() - 2);
        }
        return word;
    }
    return {};
}

}  // namespace

std::string DesktopEntry::program() const {
    const std::string word = execWord(exec);
    const auto slash = word.rfind('/');
    return slash == std::string::npos ? word : word.substr(slash + 1);
}

bool DesktopEntry::hasProgram(std::string_view searchPath,
                              const std::function<bool(const std::string&)>& isExecutable) const {
    if (!tryExec.empty()) {
        if (tryExec.front() == '/') {
            return isExecutable(tryExec);
        }
        while (!searchPath.empty()) {
            const std::size_t colon = std::min(searchPath.find(':'), searchPath.size());
            const std::string_view folder = searchPath.substr(0, colon);
            searchPath.remove_prefix(std::min(colon + 1, searchPath.size()));
            if (!folder.empty() && isExecutable(std::string(folder) + "/" + tryExec)) {
                return true;
            }
        }
        return false;
    }
    const std::string word = execWord(exec);
    return word.empty() || word.front() != '/' || isExecutable(word);
}

bool DesktopEntry::hasProgram() const {
    const char* path = std::getenv("PATH");
    return hasProgram(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", [](const std::string& file) {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
               ::access(file.c_str(), X_OK) == 0;
    });
}

std::vector<fs::path> applicationFolderPaths() {
    std::vector<fs::path> roots{XDGPaths::dataHome() / "applications"};
    for (const fs::path& folder : XDGPaths::dataDirs()) {
        roots.push_back(folder / "applications");
    }
    // Flatpak and Snap export their applications here; a session started without their profile
    // scripts has them outside $XDG_DATA_DIRS.
    roots.push_back(XDGPaths::dataHome() / "flatpak/exports/share/applications");
    roots.emplace_back("/var/lib/flatpak/exports/share/applications");
    roots.emplace_back("/var/lib/snapd/desktop/applications");
    std::vector<fs::path> unique;
    for (fs::path& root : roots) {
        root = root.lexically_normal();
        if (std::ranges::find(unique, root) == unique.end()) {
            unique.push_back(root);
        }
    }
    return unique;
}

std::vector<std::string> applicationFolders() {
    std::vector<std::string> folders;
    for (const fs::path& folder : applicationFolderPaths()) {
        folders.push_back(folder.string());
    }
    return folders;
}

bool DesktopEntries::parse(std::string_view text, std::string id, DesktopEntry& out) {
    DesktopEntry entry;
    entry.id = std::move(id);
    bool inGroup = false;
    bool isApplication = false;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        // Localised keys ("Name[de]") are left out: the untranslated name is the one shown here.
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string value(trimmed(line.substr(equals + 1)));
        if (key == "Type") {
            isApplication = value == "Application";
        } else if (key == "Name") {
            entry.name = value;
        } else if (key == "Exec") {
            entry.exec = value;
        } else if (key == "TryExec") {
            entry.tryExec = value;
        } else if (key == "StartupWMClass") {
            entry.startupWMClass = value;
        } else if (key == "Icon") {
            entry.icon = value;
        } else if (key == "NoDisplay" || key == "Hidden") {
            entry.hidden = entry.hidden || value == "true";
        }
    }
    if (!isApplication || entry.name.empty()) {
        return false;
    }
    out = std::move(entry);
    return true;
}

std::vector<DesktopEntryFile> DesktopEntries::files(const std::vector<fs::path>& folders,
                                                    const std::function<bool(const fs::path&)>& mayEnter) {
    std::vector<DesktopEntryFile> found;
    std::set<std::string, std::less<>> seen;
    for (const fs::path& folder : folders) {
        if (mayEnter && !mayEnter(folder)) {
            continue;
        }
        std::error_code error;
        fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
        std::vector<fs::path> paths;
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            const fs::path& path = walk->path();
            const std::string name = path.filename().string();
            std::error_code kindError;
            if (walk->is_directory(kindError) && !walk->is_symlink(kindError)) {
                // Hidden folders are no part of the menus, and the menus look one folder down only; a
                // turned-away folder is not looked into.
                if (walk.depth() >= 1 || name.starts_with('.') || (mayEnter && !mayEnter(path))) {
                    walk.disable_recursion_pending();
                }
                continue;
            }
            if (path.extension() == ".desktop" && !name.starts_with('.')) {
                paths.push_back(path);
            }
        }
        std::ranges::sort(paths);
        for (const fs::path& path : paths) {
            // The desktop-file id: the path below the folder with "/" as "-", without ".desktop".
            std::string id = path.lexically_relative(folder).replace_extension().generic_string();
            std::ranges::replace(id, '/', '-');
            // The first folder that has an id decides, even when its file turns out unreadable or hidden:
            // that is how the desktop's menus hide an application.
            if (!seen.insert(id).second) {
                continue;
            }
            if (mayEnter && !mayEnter(path)) {
                continue;
            }
            found.push_back({std::move(id), path});
        }
    }
    return found;
}

std::optional<fs::path> DesktopEntries::file(std::string_view id, const std::vector<fs::path>& folders) {
    if (id.empty() || id.front() == '.' || id.find('/') != std::string_view::npos ||
        id.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // One "-" may stand for the subfolder: "kde-foo" is "kde-foo.desktop" or "kde/foo.desktop".
    std::vector<std::string> names{std::string(id) + ".desktop"};
    for (std::size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1)) {
        std::string name(id);
        name[dash] = '/';
        names.push_back(name + ".desktop");
    }
    for (const fs::path& folder : folders) {
        for (const std::string& name : names) {
            std::error_code error;
            const fs::path candidate = folder / name;
            if (fs::is_regular_file(candidate, error)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::read(const fs::path& file, std::string id) {
    const auto text = readRegularFile(file, largestEntry);
    DesktopEntry entry;
    if (!text || !parse(*text, std::move(id), entry)) {
        return std::nullopt;
    }
    return entry;
}

DesktopEntries DesktopEntries::load(const std::vector<std::string>& folders) {
    DesktopEntries index;
    std::vector<fs::path> paths(folders.begin(), folders.end());
    for (DesktopEntryFile& file : files(paths)) {
        const auto text = readRegularFile(file.path, largestEntry);
        DesktopEntry entry;
        if (text && parse(*text, std::move(file.id), entry)) {
            index.entries_.push_back(std::move(entry));
        }
    }
    return index;
}

const DesktopEntry* DesktopEntries::byID(std::string_view id) const {
    const auto found = std::ranges::find(entries_, id, &DesktopEntry::id);
    return found == entries_.end() ? nullptr : &*found;
}

const DesktopEntry* DesktopEntries::forWindow(std::string_view wmInstance, std::string_view wmClass,
                                              std::string_view programName) const {
    auto first = [&](auto&& matches) -> const DesktopEntry* {
        // Entries shown in menus win over hidden helpers of the same application.
        for (bool hidden : {false, true}) {
            for (const DesktopEntry& entry : entries_) {
                if (entry.hidden == hidden && matches(entry)) {
                    return &entry;
                }
            }
        }
        return nullptr;
    };
    if (auto* found = first([&](const DesktopEntry& e) {
            return sameWord(e.startupWMClass, wmClass) || sameWord(e.startupWMClass, wmInstance);
        })) {
        return found;
    }
    if (auto* found = first([&](const DesktopEntry& e) {
            const auto dot = e.id.rfind('.');
            const std::string_view last =
                dot == std::string::npos ? std::string_view(e.id) : std::string_view(e.id).substr(dot + 1);
            return sameWord(e.id, wmClass) || sameWord(e.id, wmInstance) || sameWord(last, wmClass) ||
                   sameWord(last, wmInstance);
        })) {
        return found;
    }
    return first([&](const DesktopEntry& e) { return sameWord(e.program(), programName); });
}

}  // namespace orvanta
