#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/json/json_value.h"

namespace orvanta {

// The modifiers of a shortcut as people read it. Bits this program does not know are carried
// through unchanged, so a value read from a newer settings file survives a round trip.
struct KeyModifiers {
    int64_t rawValue = 0;

    static const KeyModifiers command;
    static const KeyModifiers shift;
    static const KeyModifiers option;
    static const KeyModifiers control;
    static const KeyModifiers function;

    // From a raw 64-bit event flag mask; caps lock and the side-specific device bits are ignored.
    static KeyModifiers fromEventFlags(uint64_t eventFlags);
    // From a menu item's modifier mask (shift 0x1, option 0x2, control 0x4, no-command 0x8,
    // function 0x10): command is implied unless the mask says otherwise.
    static KeyModifiers fromMenuMask(int64_t menuMask);
    // The inverse of fromMenuMask.
    int64_t menuMask() const;
    // The generic flag and the left-hand device bit of each modifier, as a posted event carries them.
    uint64_t eventFlags() const;

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(KeyModifiers other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr KeyModifiers inserting(KeyModifiers other) const { return {rawValue | other.rawValue}; }
    constexpr KeyModifiers removing(KeyModifiers other) const { return {rawValue & ~other.rawValue}; }
    constexpr KeyModifiers operator|(KeyModifiers other) const { return inserting(other); }
    constexpr KeyModifiers operator&(KeyModifiers other) const { return {rawValue & other.rawValue}; }
    constexpr KeyModifiers& operator|=(KeyModifiers other) { return *this = inserting(other); }

    // The keycaps of the members present as PC keyboards print them: "Ctrl", "Alt", "Shift", "Super", in
    // that order; function shows nothing.
    std::vector<std::string> glyphs() const;
    // The same caps, spelled out where a cap would be a symbol; they already are words.
    std::vector<std::string> words() const;
    // "Fn Ctrl Alt Shift Super" of the members present; the empty set gives "".
    std::string title() const;

    bool operator==(const KeyModifiers&) const = default;
};

// Key names written as one shortcut, the way Linux writes them: joined by "+" ("fn+Ctrl", "Ctrl+Shift+K").
// An empty name is left out.
std::string joinKeyNames(std::span<const std::string> names);

inline constexpr KeyModifiers KeyModifiers::command{1};
inline constexpr KeyModifiers KeyModifiers::shift{2};
inline constexpr KeyModifiers KeyModifiers::option{4};
inline constexpr KeyModifiers KeyModifiers::control{8};
inline constexpr KeyModifiers KeyModifiers::function{16};

// The JSON form is the bare integer raw value. Anything but a whole number that fits fails to read.
JSONValue toJSON(KeyModifiers modifiers);
std::expected<KeyModifiers, DecodeError> keyModifiersFromJSON(const JSONValue& json);

}  // namespace orvanta

template <>
struct std::hash<orvanta::KeyModifiers> {
    std::size_t operator()(orvanta::KeyModifiers m) const noexcept {
        return std::hash<int64_t>{}(m.rawValue);
    }
};
