#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/combos/combo.h"
#include "core/combos/key_signature.h"
#include "core/json/json_value.h"
#include "core/legends/command_key_map.h"
#include "core/shortcuts/shortcut.h"

namespace orvanta {

// One of the desktop's own global shortcuts. Ids order the list: a combination claimed twice goes to
// the lower id.
struct SystemShortcut {
    int64_t id = 0;
    std::string name;
    KeySignature signature;
    bool enabled = true;

    bool operator==(const SystemShortcut&) const = default;
};

// The desktop's stored hot keys in their dictionary form: each key an id as decimal text, each value
// {"enabled": bool, "value": {"parameters": [character code, key code, event flags]}}.
namespace SymbolicHotkeys {

// The key code 65535 is kept (it says that no key is assigned); a character code of 65535 is no
// character. Absent for a key code outside 16 bits or a negative flag mask.
std::optional<KeySignature> signature(int64_t ascii, int64_t keyCode, int64_t flags);
// The named entries that read, sorted by id; an entry without a true or false "enabled" is disabled.
std::vector<SystemShortcut> parse(const JSONObject& plist, const std::map<int64_t, std::string>& names);
// Every id with a true or false "enabled", named or not.
std::map<int64_t, bool> enabledFlags(const JSONObject& plist);

}  // namespace SymbolicHotkeys

namespace SystemShortcuts {

// The defaults overlaid with the stored enabled flags, then replaced by the stored entries of the same
// id; entries with no key assigned (key code 65535) left out; sorted by id; the fixed list after them.
std::vector<SystemShortcut> merge(std::span<const SystemShortcut> stored,
                                  const std::map<int64_t, bool>& enabled,
                                  std::span<const SystemShortcut> defaults,
                                  std::span<const SystemShortcut> fixed);

}  // namespace SystemShortcuts

// The enabled system shortcuts of one keyboard layout, by combination.
class SystemShortcutIndex {
public:
    // The group of every system shortcut, and the name of the set shown with no application in front.
    static constexpr std::string_view group = "Linux";

    SystemShortcutIndex() = default;
    // Disabled shortcuts and those the layout cannot reach are left out; the first of a combination
    // keeps it.
    SystemShortcutIndex(std::span<const SystemShortcut> list, const CommandKeyMap& keyMap);

    const Shortcut* shortcut(const Combo& combo) const;
    const std::vector<Shortcut>& entries() const { return entries_; }

    bool operator==(const SystemShortcutIndex& other) const { return entries_ == other.entries_; }

private:
    std::vector<Shortcut> entries_;
    std::unordered_map<Combo, std::size_t> byCombo_;
};

}  // namespace orvanta
