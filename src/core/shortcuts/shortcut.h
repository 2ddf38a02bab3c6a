#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/combos/combo.h"
#include "core/json/json_value.h"

namespace orvanta {

// Where a shortcut comes from. The order matters: a later source is the person's more deliberate word
// (what they added by hand outranks what a menu says), so merges compare sources with <.
enum class ShortcutSource : uint8_t { menu = 0, pack = 1, keybindingFile = 2, system = 3, user = 4 };

std::span<const ShortcutSource, 5> allShortcutSources();
int rawValue(ShortcutSource source);
// Only 0 to 4 name a source.
std::optional<ShortcutSource> shortcutSourceFromRawValue(int64_t raw);
// "menu", "pack", "keybindingFile", "system", "user".
std::string_view caseName(ShortcutSource source);

// Stored as the bare integer raw value; anything else, or an integer that names no source, fails.
JSONValue toJSON(ShortcutSource source);
std::expected<ShortcutSource, DecodeError> shortcutSourceFromJSON(const JSONValue& json);

// One shortcut as lists, the merge and the sheet editor pass it around.
struct Shortcut {
    Combo combo;
    std::optional<Combo> then;  // the second step of a two-step chord
    std::string name;
    std::string group;
    ShortcutSource source;
    std::optional<std::string> command;  // the command a keybinding file or pack names

    // [combo], or [combo, then].
    std::vector<Combo> steps() const;
    // The keys and the source, never the name: the merge meets two records of the same keys from the
    // same source in one entry however differently they are named.
    std::string id() const;

    bool operator==(const Shortcut&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::Shortcut> {
    std::size_t operator()(const orvanta::Shortcut& shortcut) const noexcept;
};
