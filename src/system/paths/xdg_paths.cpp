#include "system/paths/xdg_paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/brand.h"
#include "system/files/regular_file.h"

namespace orvanta::XDGPaths {

namespace {

std::filesystem::path absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    return {};
}

std::filesystem::path home() {
    const char* value = std::getenv("HOME");
    return value != nullptr && value[0] != '\0' ? value : "/";
}

}  // namespace

std::filesystem::path configHome() {
    auto path = absoluteVariable("XDG_CONFIG_HOME");
    return path.empty() ? home() / ".config" : path;
}

std::filesystem::path dataHome() {
    return userDataHome();
}

std::vector<std::filesystem::path> dataDirs() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string_view list =
        value != nullptr && value[0] != '\0' ? value : "/usr/local/share:/usr/share";
    std::vector<std::filesystem::path> folders;
    std::size_t start = 0;
    while (start <= list.size()) {
        auto end = list.find(':', start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        const std::string_view folder = list.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') {
            folders.emplace_back(folder);
        }
        start = end + 1;
    }
    return folders;
}

std::filesystem::path runtimeDir() {
    if (auto path = absoluteVariable("XDG_RUNTIME_DIR"); !path.empty()) {
        return path;
    }
    const std::filesystem::path perUser = "/run/user/" + std::to_string(::getuid());
    std::error_code ignored;
    if (std::filesystem::is_directory(perUser, ignored)) {
        return perUser;
    }
    return std::filesystem::temp_directory_path(ignored);
}

std::vector<std::string> userDocumentFolders(std::string_view text) {
    struct Folder {
        std::string_view key;
        std::string_view english;
    };
    static constexpr Folder kinds[] = {{"XDG_DESKTOP_DIR", "Desktop"},
                                       {"XDG_DOCUMENTS_DIR", "Documents"},
                                       {"XDG_DOWNLOAD_DIR", "Downloads"}};
    std::vector<std::optional<std::string>> named(std::size(kinds));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
            value.remove_suffix(1);
        }
        // The file is written as shell assignments: a quoted "$HOME/..." path, with \ escapes.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
            continue;
        }
        value = value.substr(1, value.size() - 2);
        std::string path;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                ++i;
            }
            path += value[i];
        }
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            if (key != kinds[k].key) {
                continue;
            }
            constexpr std::string_view homePrefix = "$HOME";
            if (!path.starts_with(homePrefix) ||
                (path.size() > homePrefix.size() && path[homePrefix.size()] != '/')) {
                named[k] = std::string();  // absolute: outside what the home folder's rules cover
                break;
            }
            std::string below = path.substr(homePrefix.size());
            while (!below.empty() && below.front() == '/') {
                below.erase(0, 1);
            }
            while (!below.empty() && below.back() == '/') {
                below.pop_back();
            }
            // "$HOME/./Desktop" is Desktop; a folder above or at the home folder protects nothing in it.
            std::string normal = std::filesystem::path(below).lexically_normal().generic_string();
            while (!normal.empty() && normal.back() == '/') {
                normal.pop_back();
            }
            named[k] = normal == "." || normal == ".." || normal.starts_with("../") ? std::string() : normal;
        }
    }
    std::vector<std::string> folders;
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        std::string folder = named[k].value_or(std::string(kinds[k].english));
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

std::vector<std::string> userDocumentFolders() {
    // The file is a few lines; a huge one is not the desktop's.
    return userDocumentFolders(readRegularFile(configHome() / "user-dirs.dirs", 64 * 1024).value_or(""));
}

}  // namespace orvanta::XDGPaths
