#include "system/paths/xdg_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "core/brand.h"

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

}  // namespace orvanta::XDGPaths
