#include "system/paths/xdg_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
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
