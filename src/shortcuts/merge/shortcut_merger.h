#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/legends/command_key_map.h"
#include "core/shortcuts/app_shortcuts.h"
#include "core/shortcuts/file_binding.h"
#include "core/shortcuts/harvested_table.h"
#include "core/shortcuts/sheet_overrides.h"
#include "core/shortcuts/system_shortcut.h"
#include "shortcuts/packs/pack.h"

namespace orvanta {

// Turns the five sources of one application's shortcuts into its merged set. On equal keys the later
// source wins (the person's sheet above the desktop, above their keybinding files, above the pack,
// above the menus) and takes the end of the list; within one source the first entry stays. A pack entry
// that takes a menu item's keys takes the menu's name for them, unless the menu's key is suspect and the
// two names share no word; a suspect menu item whose command the pack names gives way to the pack.
namespace ShortcutMerger {

// The group of every shortcut read from a keybinding file.
inline constexpr std::string_view keybindingsGroup = "Your keybindings";

// A submenu's shown title and its last word in lower case.
struct Submenu {
    std::string name;
    std::string lastWord;

    explicit Submenu(std::string_view title);
};
using Submenus = std::unordered_map<std::string, Submenu>;

// Pure; never fails. Without a Latin-letter layout the ASCII map places the keys, and the set carries
// the map it used.
AppShortcuts merge(std::optional<std::string> bundleID, std::string_view appName, const ShortcutTable* menu,
                   const Pack* pack, std::span<const FileBinding> files,
                   std::span<const SystemShortcut> system, const SheetOverrides* overrides,
                   const CommandKeyMap& keyMap, const CommandKeyMap& asciiKeyMap);

// The name of a menu item: its title, with its submenu's title in front where the title alone would
// not say what it does ("Bold" in the submenu "Font" is "Font Bold"). Empty when the title is.
std::string menuName(const HarvestedItem& item, Submenus& submenus);

}  // namespace ShortcutMerger
}  // namespace orvanta
