#include "system/bundle/app_bundle.h"

#include <cstdlib>
#include <iterator>
#include <system_error>

#include "core/brand.h"
#include "core/json/json_object_reader.h"
#include "system/files/regular_file.h"

namespace orvanta {

AppBundle AppBundle::main() {
    if (const char* override = std::getenv("ORVANTA_BUNDLE"); override && override[0] != '\0')
        return AppBundle(override);
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return AppBundle(std::filesystem::current_path(error));
    return containing(executable);
}

AppBundle AppBundle::containing(const std::filesystem::path& executable) {
    std::filesystem::path folder = executable.parent_path();
    if (folder.filename() == helpersFolderName)
        folder = folder.parent_path();
    return AppBundle(folder);
}

std::filesystem::path AppBundle::application() const {
    return root_ / std::string(Brand::executable);
}

std::filesystem::path AppBundle::commandLineTool() const {
    return root_ / helpersFolderName / std::string(Brand::commandLineTool);
}

std::optional<std::filesystem::path> AppBundle::resources() const {
    std::filesystem::path folder = root_ / resourcesFolderName;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

JSONObject AppBundle::info() const {
    const std::filesystem::path file = root_ / infoFileName;
    const auto text = readRegularFile(file, maxInfoBytes);
    if (!text)
        return {};
    auto parsed = JSONValue::parse(*text);
    if (!parsed || !parsed->isObject())
        return {};
    return *parsed->asObject();
}

std::string AppBundle::string(const JSONObject& info, std::string_view key) {
    JSONObjectReader reader(info);
    const std::string* text = reader.text(key);
    return text ? *text : std::string();
}

}  // namespace orvanta
