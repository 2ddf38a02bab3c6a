#include "core/catalogue/theme_menu_content.h"

#include "core/catalogue/built_in_themes.h"

namespace orvanta {

std::vector<ThemeMenuGroup> ThemeMenuContent::groups() const {
    std::vector<ThemeMenuGroup> groups;
    groups.reserve(families.size() + 1);
    if (!mine.empty()) {
        groups.push_back({std::string(mineTitle), mine});
    }
    for (const ThemeMenuFamily& family : families) {
        groups.push_back({family.family, family.themes});
    }
    return groups;
}

ThemeMenuContent ThemeMenuContent::builtInsOnly() {
    ThemeMenuContent content;
    for (std::string_view name : familyOrder) {
        ThemeMenuFamily family{std::string(name), {}};
        for (const Theme& theme : BuiltInThemes::themes(name)) {
            family.themes.push_back({theme.id, theme.name});
        }
        content.families.push_back(std::move(family));
    }
    return content;
}

}  // namespace orvanta
