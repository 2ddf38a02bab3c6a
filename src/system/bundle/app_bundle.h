#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

// The application directory the program runs from: the executable, Info.json (name, identifier,
// version, build) and Resources/ beside it.
class AppBundle {
public:
    explicit AppBundle(std::filesystem::path root) : root_(std::move(root)) {}

    // $ORVANTA_BUNDLE when set (tests), else the folder of the running executable.
    static AppBundle main();

    const std::filesystem::path& root() const { return root_; }
    // Resources/, when it is a folder.
    std::optional<std::filesystem::path> resources() const;
    // The top-level object of Info.json; empty when the file is missing, unreadable or not an object.
    JSONObject info() const;
    // A string member of info(), or "" when absent or of another kind.
    static std::string string(const JSONObject& info, std::string_view key);

    static constexpr std::string_view infoFileName = "Info.json";
    static constexpr std::string_view resourcesFolderName = "Resources";
    // Info.json never comes near this size; a larger file is not read.
    static constexpr std::uintmax_t maxInfoBytes = 65'536;

private:
    std::filesystem::path root_;
};

}  // namespace orvanta
