#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/combos/key_cap_text.h"
#include "core/combos/key_modifiers.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"

namespace orvanta {

struct LegendSet;

// One keystroke: a set of modifiers and one physical key. The fn that the system adds by itself to
// F-keys, arrows and the other navigation keys is never part of what the person chose, so every way
// of making a combination drops it; two combinations that differ only by it are the same value.
struct Combo {
    KeyModifiers modifiers;
    KeyID key;

    Combo(KeyModifiers modifiers, KeyID key);
    // Reads only the generic modifier bits of a raw 64-bit event flag mask.
    static Combo fromEventFlags(uint64_t eventFlags, KeyID key);

    // The flags to post the combination with: each modifier with its left-hand device bit.
    uint64_t eventFlags() const;

    // Modifier labels first ("fn", then "⌃", "⌥", "⇧", "⌘"), the key's label last. With command, a key
    // that types something else on the current layout's command layer shows that character. `pc`:
    // the keys print as on a PC keyboard, where the board pictures one.
    std::vector<KeyCapText> keycaps(const LegendSet& legends, bool pc = false) const;
    // The label of one key: a fixed glyph, the current layout's legend, the US character, or the
    // key's printed label.
    static KeyCapText glyph(KeyID key, const LegendSet& legends, bool pc = false);

    // F1 to F19, in order.
    static std::span<const KeyID> functionKeys();
    static const std::unordered_set<KeyID>& fRow();
    static const std::unordered_map<KeyID, std::string>& namedGlyphs();

    bool operator==(const Combo&) const = default;
};

// {"modifiers": integer, "key": code name}. Reading goes through the constructor, so a stored fn on an
// F-key or arrow is dropped; a missing member, a wrong type or a name of no key fails.
JSONValue toJSON(const Combo& combo);
std::expected<Combo, DecodeError> comboFromJSON(const JSONValue& json);

}  // namespace orvanta

template <>
struct std::hash<orvanta::Combo> {
    std::size_t operator()(const orvanta::Combo& combo) const noexcept {
        return std::hash<int64_t>{}(combo.modifiers.rawValue) * 131 + orvanta::ordinal(combo.key);
    }
};
