#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace orvanta {

// A document type the program reads and writes.
struct BrandFileType {
    std::string_view fileExtension;  // without the dot
    std::string_view identifier;
    std::string_view description;
    bool operator==(const BrandFileType&) const = default;
};

// Every name under which the product presents itself.
namespace Brand {
inline constexpr std::string_view name = "Orvanta";
inline constexpr std::string_view executable = "Orvanta";
inline constexpr std::string_view slug = "orvanta";
inline constexpr std::string_view urlScheme = "orvanta";
inline constexpr std::string_view commandLineTool = "orvanta";
inline constexpr std::string_view bundleIdentifier = "com.brindlewick.orvanta";
inline constexpr std::string_view notificationPrefix = "com.brindlewick.orvanta.";
inline constexpr std::string_view supportFolderName = "Orvanta";
inline constexpr std::string_view packExtension = "orvantapack";
inline constexpr BrandFileType theme{"orvantatheme", "com.brindlewick.orvanta.theme", "Orvanta Theme"};
inline constexpr BrandFileType sheet{"orvantasheet", "com.brindlewick.orvanta.sheet", "Orvanta Cheatsheet"};
inline constexpr BrandFileType layer{"orvantalayer", "com.brindlewick.orvanta.layer", "Orvanta Layers"};
inline constexpr std::string_view siteURL = "https://orvanta.brindlewick.com/";
inline constexpr std::string_view privacyURL = "https://orvanta.brindlewick.com/privacy.html";
inline constexpr std::string_view updateHost = "updates.brindlewick.com";
inline constexpr std::string_view appcastURL = "https://updates.brindlewick.com/orvanta/appcast.xml";
inline constexpr std::string_view supportEmail = "support@brindlewick.com";

// $XDG_DATA_HOME/Orvanta, or ~/.local/share/Orvanta; computed on each call and never created here.
std::filesystem::path supportFolder();
}  // namespace Brand

// The names the product had before, still read.
namespace LegacyNames {
inline constexpr std::string_view bundleIdentifier = "com.brindlewick.fennick";
inline constexpr std::string_view supportFolderName = "Fennick";
inline constexpr BrandFileType theme{"fennicktheme", "com.brindlewick.fennick.theme", "Fennick Theme"};
inline constexpr BrandFileType sheet{"fennicksheet", "com.brindlewick.fennick.sheet", "Fennick Cheatsheet"};
inline constexpr BrandFileType layer{"fennicklayer", "com.brindlewick.fennick.layer", "Fennick Layers"};

// Former window-frame autosave name to the current one.
const std::map<std::string, std::string>& frameAutosaveNames();
// $XDG_DATA_HOME/Fennick, or ~/.local/share/Fennick.
std::filesystem::path supportFolder();
}  // namespace LegacyNames

// The folder that holds the per-user data folders: $XDG_DATA_HOME when it is an absolute path (as the
// base directory rules require), else ~/.local/share.
std::filesystem::path userDataHome();

}  // namespace orvanta
