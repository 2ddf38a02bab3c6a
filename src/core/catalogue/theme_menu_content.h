#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// One theme the theme menus offer.
struct ThemeMenuEntry {
    std::string id;
    std::string name;
    bool operator==(const ThemeMenuEntry&) const = default;
};

// The themes of one built-in family, in display order.
struct ThemeMenuFamily {
    std::string family;
    std::vector<ThemeMenuEntry> themes;
    bool operator==(const ThemeMenuFamily&) const = default;
};

// A titled group of a theme menu.
struct ThemeMenuGroup {
    std::string title;
    std::vector<ThemeMenuEntry> themes;
    bool operator==(const ThemeMenuGroup&) const = default;
};

// The themes a person can pick: the built-in families and their own themes. The status menu's Theme
// submenu and the settings' theme picker group their lists with it.
struct ThemeMenuContent {
    static constexpr std::string_view mineTitle = "Mine";
    // The menus' own family order, which is not the catalogue's.
    static constexpr std::array<std::string_view, 7> familyOrder{"Laptop", "Minimal", "Mechanical", "Glass",
                                                                 "Colour", "Neon",    "Fun"};

    std::vector<ThemeMenuFamily> families;
    std::vector<ThemeMenuEntry> mine;

    // The person's own themes first under mineTitle (only when there are any), then one group per family.
    std::vector<ThemeMenuGroup> groups() const;

    // Every family of familyOrder with its built-in themes in catalogue order, empty families included,
    // and no own themes.
    static ThemeMenuContent builtInsOnly();

    bool operator==(const ThemeMenuContent&) const = default;
};

}  // namespace orvanta
