#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

// The application directory the program runs from (in the build build/bundle/Orvanta, installed
// <prefix>/lib/orvanta): the application, Info.json (name, identifier, version, build), Helpers/ with
// the command-line tool, and Resources/.
class AppBundle {
public:
    explicit AppBundle(std::filesystem::path root) : root_(std::move(root)) {}

    // $ORVANTA_BUNDLE when set (tests), else the directory of the running executable.
    static AppBundle main();
    // The directory an executable at `executable` belongs to: its own folder, or the one above when
    // it is a helper in Helpers/.
    static AppBundle containing(const std::filesystem::path& executable);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path application() const;
    std::filesystem::path commandLineTool() const;
    // Resources/, when it is a folder.
    std::optional<std::filesystem::path> resources() const;
    // The top-level object of Info.json; empty when the file is missing, unreadable or not an object.
    JSONObject info() const;
    // A string member of info(), or "" when absent or of another kind.
    static std::string string(const JSONObject& info, std::string_view key);

    static constexpr std::string_view infoFileName = "Info.json";
    static constexpr std::string_view resourcesFolderName = "Resources";
    static constexpr std::string_view helpersFolderName = "Helpers";
    // Info.json never comes near this size; a larger file is not read.
    static constexpr std::uintmax_t maxInfoBytes = 65'536;

    bool operator==(const AppBundle&) const = default;

private:
    std::filesystem::path root_;
};

}  // namespace orvanta
