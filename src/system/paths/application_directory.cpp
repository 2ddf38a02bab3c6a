#include "system/paths/application_directory.h"

#include <cstdlib>
#include <system_error>

#include "core/brand.h"

namespace orvanta {

namespace {
constexpr const char* helpersName = "Helpers";
}

std::optional<ApplicationDirectory> ApplicationDirectory::locate() {
    if (const char* bundle = std::getenv("ORVANTA_BUNDLE"); bundle != nullptr && bundle[0] != '\0') {
        std::error_code ignored;
        return ApplicationDirectory(std::filesystem::absolute(bundle, ignored));
    }
    std::error_code failed;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed || executable.empty()) {
        return std::nullopt;
    }
    return containing(executable);
}

ApplicationDirectory ApplicationDirectory::containing(const std::filesystem::path& executable) {
    auto folder = executable.parent_path();
    if (folder.filename() == helpersName) {
        folder = folder.parent_path();
    }
    return ApplicationDirectory(folder);
}

std::filesystem::path ApplicationDirectory::application() const {
    return root_ / std::string(Brand::executable);
}

std::filesystem::path ApplicationDirectory::infoFile() const {
    return root_ / "Info.json";
}

std::filesystem::path ApplicationDirectory::helpers() const {
    return root_ / helpersName;
}

std::filesystem::path ApplicationDirectory::commandLineTool() const {
    return helpers() / std::string(Brand::commandLineTool);
}

std::filesystem::path ApplicationDirectory::resources() const {
    return root_ / "Resources";
}

std::filesystem::path ApplicationDirectory::packs() const {
    return resources() / "Packs";
}

}  // namespace orvanta
