#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/combos/key_modifiers.h"

namespace orvanta {

// A shortcut as the system or a keybinding file reports it: modifiers, and the virtual key code
// and/or the character shown for the key.
struct KeySignature {
    KeyModifiers modifiers;
    std::optional<uint16_t> keyCode;
    std::optional<std::string> character;  // lower-case and never empty when made here

    // An empty character is dropped and any other is lower-cased, so that sources that report
    // Q and q agree.
    KeySignature(KeyModifiers modifiers, std::optional<uint16_t> keyCode = std::nullopt,
                 std::optional<std::string_view> character = std::nullopt);

    // Same modifiers, and the same key code when both have one, else the same character.
    bool matches(const KeySignature& other) const;

    // "modifiers:keyCode:character" with "-" for an absent part, for instance 1:12:q.
    std::string storageKey() const;
    static std::optional<KeySignature> fromStorageKey(std::string_view key);

    // Modifier glyphs then the key's glyph.
    std::vector<std::string> keycaps() const;
    // Modifier glyphs with their words, then the key's label in words.
    std::vector<std::string> spelledOutKeycaps() const;
    std::vector<std::string> keycaps(bool spelledOut) const;
    // The keycaps run together, such as ⌘Q.
    std::string displayString() const;
    // Words for a screen reader, such as "shift left arrow".
    std::string spokenDescription() const;

    bool operator==(const KeySignature&) const = default;
};

// {"modifiers": integer, "keyCode": integer, "character": text}, the last two only when present.
// Reading takes the stored character as it stands, without lower-casing it.
JSONValue toJSON(const KeySignature& signature);
std::expected<KeySignature, DecodeError> keySignatureFromJSON(const JSONValue& json);

}  // namespace orvanta

template <>
struct std::hash<orvanta::KeySignature> {
    std::size_t operator()(const orvanta::KeySignature& s) const noexcept {
        std::size_t h = std::hash<orvanta::KeyModifiers>{}(s.modifiers);
        h = h * 31 + (s.keyCode ? 0x10000u + *s.keyCode : 0u);
        h = h * 31 + (s.character ? std::hash<std::string>{}(*s.character) + 1 : 0u);
        return h;
    }
};
