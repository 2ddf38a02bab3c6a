#include "core/brand.h"

#include <cstdlib>

namespace orvanta {

std::filesystem::path userDataHome() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] != '\0' ? home : "/") / ".local" / "share";
}

namespace Brand {
std::filesystem::path supportFolder() {
    return userDataHome() / std::string(supportFolderName);
}
}  // namespace Brand

namespace LegacyNames {
const std::map<std::string, std::string>& frameAutosaveNames() {
    static const std::map<std::string, std::string> names{
        {"FennickSettings", "OrvantaSettings"},
        {"FennickThemeStudio", "OrvantaThemeStudio"},
    };
    return names;
}

std::filesystem::path supportFolder() {
    return userDataHome() / std::string(supportFolderName);
}
}  // namespace LegacyNames

}  // namespace orvanta
