#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvanta {

// One physical key of the keyboard the board draws, in a fixed order that other code iterates.
// The text form (code name) is what files and settings store.
enum class KeyID : uint8_t {
    keyA,
    keyB,
    keyC,
    keyD,
    keyE,
    keyF,
    keyG,
    keyH,
    keyI,
    keyJ,
    keyK,
    keyL,
    keyM,
    keyN,
    keyO,
    keyP,
    keyQ,
    keyR,
    keyS,
    keyT,
    keyU,
    keyV,
    keyW,
    keyX,
    keyY,
    keyZ,
    digit0,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    digit8,
    digit9,
    backquote,
    minus,
    equal,
    bracketLeft,
    bracketRight,
    backslash,
    semicolon,
    quote,
    comma,
    period,
    slash,
    intlSection,
    intlYen,
    intlRo,
    lang2Eisu,
    lang1Kana,
    escape,
    tab,
    capsLock,
    enter,
    backspace,
    space,
    shiftLeft,
    shiftRight,
    controlLeft,
    controlRight,
    altLeft,
    altRight,
    metaLeft,
    metaRight,
    fn,
    arrowLeft,
    arrowRight,
    arrowUp,
    arrowDown,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    f13,
    f14,
    f15,
    f16,
    f17,
    f18,
    f19,
    touchID,
    lockKey,
    help,
    home,
    end,
    pageUp,
    pageDown,
    forwardDelete,
    numpad0,
    numpad1,
    numpad2,
    numpad3,
    numpad4,
    numpad5,
    numpad6,
    numpad7,
    numpad8,
    numpad9,
    numpadDecimal,
    numpadEnter,
    numpadAdd,
    numpadSubtract,
    numpadMultiply,
    numpadDivide,
    numpadEqual,
    numpadClear,
    numpadComma,
    // The Katakana/Hiragana key of Japanese PC keyboards; added last so that no stored ordinal moves.
    kanaMode,
};

inline constexpr std::size_t keyIDCount = 118;

enum class KeyKind : uint8_t { character, modifier, accent, function, navigation, numpad, inert };

// All keys in their fixed order.
std::span<const KeyID, keyIDCount> allKeyIDs();

// The code name ("KeyA", "Lang2", "Delete", "NumLock"...).
std::string_view rawValue(KeyID key);
// Exact, case-sensitive match against the code names.
std::optional<KeyID> keyIDFromName(std::string_view name);

// The virtual key code the key is reported under; none for TouchID.
std::optional<uint16_t> macKeyCode(KeyID key);
// The key whose primary code this is; alternative codes belong to KeyAliases.
std::optional<KeyID> keyIDFromMacKeyCode(uint16_t code);

KeyKind kind(KeyID key);
std::string_view rawValue(KeyKind kind);
std::optional<KeyKind> keyKindFromName(std::string_view name);

// Keys whose events carry the fn flag by themselves: F1-F19, navigation keys and the keypad clear key.
bool carriesImpliedFn(KeyID key);
bool isKeypad(KeyID key);

inline constexpr std::size_t ordinal(KeyID key) {
    return static_cast<std::size_t>(key);
}

// Extra virtual key codes under which a few keys also arrive.
namespace KeyAliases {
std::optional<KeyID> keyIDForAliasCode(uint16_t code);
std::vector<uint16_t> codes(KeyID key);
}  // namespace KeyAliases

}  // namespace orvanta
