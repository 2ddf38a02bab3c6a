#include "input/x11/evdev_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace orvanta {
namespace {

struct EvdevRow {
    uint16_t evdev;
    KeyID key;
};

// Rows earlier in the table win the reverse lookup, so each key's primary code comes first.
std::span<const EvdevRow> evdevRows() {
    using enum KeyID;
    static constexpr EvdevRow rows[] = {
        {1, escape},
        {2, digit1},
        {3, digit2},
        {4, digit3},
        {5, digit4},
        {6, digit5},
        {7, digit6},
        {8, digit7},
        {9, digit8},
        {10, digit9},
        {11, digit0},
        {12, minus},
        {13, equal},
        {14, backspace},
        {15, tab},
        {16, keyQ},
        {17, keyW},
        {18, keyE},
        {19, keyR},
        {20, keyT},
        {21, keyY},
        {22, keyU},
        {23, keyI},
        {24, keyO},
        {25, keyP},
        {26, bracketLeft},
        {27, bracketRight},
        {28, enter},
        {29, controlLeft},
        {30, keyA},
        {31, keyS},
        {32, keyD},
        {33, keyF},
        {34, keyG},
        {35, keyH},
        {36, keyJ},
        {37, keyK},
        {38, keyL},
        {39, semicolon},
        {40, quote},
        {41, backquote},
        {42, shiftLeft},
        {43, backslash},
        {44, keyZ},
        {45, keyX},
        {46, keyC},
        {47, keyV},
        {48, keyB},
        {49, keyN},
        {50, keyM},
        {51, comma},
        {52, period},
        {53, slash},
        {54, shiftRight},
        {55, numpadMultiply},
        {56, altLeft},
        {57, space},
        {58, capsLock},
        {59, f1},
        {60, f2},
        {61, f3},
        {62, f4},
        {63, f5},
        {64, f6},
        {65, f7},
        {66, f8},
        {67, f9},
        {68, f10},
        {69, numpadClear},
        {71, numpad7},
        {72, numpad8},
        {73, numpad9},
        {74, numpadSubtract},
        {75, numpad4},
        {76, numpad5},
        {77, numpad6},
        {78, numpadAdd},
        {79, numpad1},
        {80, numpad2},
        {81, numpad3},
        {82, numpad0},
        {83, numpadDecimal},
        {86, intlSection},
        {87, f11},
        {88, f12},
        {89, intlRo},
        {96, numpadEnter},
        {97, controlRight},
        {98, numpadDivide},
        {100, altRight},
        {102, home},
        {103, arrowUp},
        {104, pageUp},
        {105, arrowLeft},
        {106, arrowRight},
        {107, end},
        {108, arrowDown},
        {109, pageDown},
        {110, help},
        {111, forwardDelete},
        {117, numpadEqual},
        {121, numpadComma},
        {122, lang1Kana},  // Apple JIS keyboards send their Kana and Eisu keys as the Hangul pair
        {123, lang2Eisu},
        {124, intlYen},
        {125, metaLeft},
        {126, metaRight},
        {183, f13},
        {184, f14},
        {185, f15},
        {186, f16},
        {187, f17},
        {188, f18},
        {189, f19},
        // PC keys standing in the place of a drawn key.
        {99, f13},           // Print Screen
        {70, f14},           // Scroll Lock
        {119, f15},          // Pause
        {92, lang1Kana},     // Henkan
        {93, kanaMode},      // Katakana/Hiragana
        {94, lang2Eisu},     // Muhenkan
        {95, numpadComma},   // keypad JP comma
        {120, numpadClear},  // some keyboards' Clear
        {127, lockKey},      // Menu
    };
    return rows;
}

// Indexed by X keycode; -1 where no key.
const std::array<int16_t, 256>& keyByXKeycode() {
    static const auto table = [] {
        std::array<int16_t, 256> t;
        t.fill(-1);
        for (const EvdevRow& row : evdevRows()) {
            const unsigned x = row.evdev + EvdevKeys::xKeycodeOffset;
            if (x < t.size() && t[x] < 0)
                t[x] = static_cast<int16_t>(ordinal(row.key));
        }
        return t;
    }();
    return table;
}

const std::array<uint8_t, keyIDCount>& xKeycodeByKey() {
    static const auto table = [] {
        std::array<uint8_t, keyIDCount> t{};
        for (const EvdevRow& row : evdevRows()) {
            const unsigned x = row.evdev + EvdevKeys::xKeycodeOffset;
            if (x < 256 && t[ordinal(row.key)] == 0)
                t[ordinal(row.key)] = static_cast<uint8_t>(x);
        }
        return t;
    }();
    return table;
}

constexpr uint8_t topLeftXKeycode = 41 + EvdevKeys::xKeycodeOffset;
constexpr uint8_t besideShiftXKeycode = 86 + EvdevKeys::xKeycodeOffset;

struct MediaRow {
    uint32_t keysym;
    MediaKey key;
};

std::span<const MediaRow> mediaRows() {
    static constexpr MediaRow rows[] = {
        {XKB_KEY_XF86AudioRaiseVolume, MediaKey::soundUp},
        {XKB_KEY_XF86AudioLowerVolume, MediaKey::soundDown},
        {XKB_KEY_XF86MonBrightnessUp, MediaKey::brightnessUp},
        {XKB_KEY_XF86MonBrightnessDown, MediaKey::brightnessDown},
        {XKB_KEY_XF86AudioMute, MediaKey::mute},
        {XKB_KEY_XF86AudioPlay, MediaKey::play},
        {XKB_KEY_XF86AudioNext, MediaKey::next},
        {XKB_KEY_XF86AudioPrev, MediaKey::previous},
        {XKB_KEY_XF86AudioForward, MediaKey::fast},
        {XKB_KEY_XF86AudioRewind, MediaKey::rewind},
        {XKB_KEY_XF86KbdBrightnessUp, MediaKey::illuminationUp},
        {XKB_KEY_XF86KbdBrightnessDown, MediaKey::illuminationDown},
        // Keyboards with one play/pause key send Pause when something plays.
        {XKB_KEY_XF86AudioPause, MediaKey::play},
    };
    return rows;
}

}  // namespace

std::optional<KeyID> keyIDForXKeycode(uint8_t xKeycode) {
    const int16_t key = keyByXKeycode()[xKeycode];
    if (key < 0)
        return std::nullopt;
    return static_cast<KeyID>(key);
}

std::optional<KeyID> keyIDForXKeycode(uint8_t xKeycode, PhysicalStandard standard) {
    if (standard == PhysicalStandard::iso) {
        if (xKeycode == topLeftXKeycode)
            return KeyID::intlSection;
        if (xKeycode == besideShiftXKeycode)
            return KeyID::backquote;
    }
    return keyIDForXKeycode(xKeycode);
}

std::optional<uint8_t> xKeycodeForKeyID(KeyID key) {
    const uint8_t x = xKeycodeByKey()[ordinal(key)];
    if (x == 0)
        return std::nullopt;
    return x;
}

std::optional<uint8_t> xKeycodeForKeyID(KeyID key, PhysicalStandard standard) {
    if (standard == PhysicalStandard::iso) {
        if (key == KeyID::intlSection)
            return topLeftXKeycode;
        if (key == KeyID::backquote)
            return besideShiftXKeycode;
    }
    return xKeycodeForKeyID(key);
}

std::vector<uint8_t> xKeycodesForKeyID(KeyID key, PhysicalStandard standard) {
    std::vector<uint8_t> codes;
    if (const auto primary = xKeycodeForKeyID(key, standard))
        codes.push_back(*primary);
    for (unsigned x = 0; x < 256; ++x) {
        const auto code = static_cast<uint8_t>(x);
        if (keyIDForXKeycode(code, standard) == key && std::ranges::find(codes, code) == codes.end())
            codes.push_back(code);
    }
    return codes;
}

bool isOwnFunctionKey(uint8_t xKeycode, uint32_t keysym) {
    const std::optional<KeyID> key = keyIDForXKeycode(xKeycode);
    if (!key || *key < KeyID::f13 || *key > KeyID::f15)
        return false;
    switch (keysym) {
        case XKB_KEY_F13:
        case XKB_KEY_F14:
        case XKB_KEY_F15:
            return true;
        case XKB_KEY_Print:
        case XKB_KEY_Sys_Req:
        case XKB_KEY_Scroll_Lock:
        case XKB_KEY_Pause:
        case XKB_KEY_Break:
            return false;
        default:
            // The usual keymap gives the F-keys launcher keysyms (XF86Tools...): still the F-key.
            return xKeycodeForKeyID(*key) == xKeycode;
    }
}

std::optional<SharedFunctionKey> sharedFunctionKey(KeyID key, bool own) {
    switch (key) {
        case KeyID::f13:
            return own ? SharedFunctionKey{XKB_KEY_F13, 191} : SharedFunctionKey{XKB_KEY_Print, 107};
        case KeyID::f14:
            return own ? SharedFunctionKey{XKB_KEY_F14, 192} : SharedFunctionKey{XKB_KEY_Scroll_Lock, 78};
        case KeyID::f15:
            return own ? SharedFunctionKey{XKB_KEY_F15, 193} : SharedFunctionKey{XKB_KEY_Pause, 127};
        default:
            return std::nullopt;
    }
}

std::optional<MediaKey> mediaKeyForKeysym(uint32_t keysym) {
    for (const MediaRow& row : mediaRows())
        if (row.keysym == keysym)
            return row.key;
    return std::nullopt;
}

uint32_t keysymForMediaKey(MediaKey key) {
    for (const MediaRow& row : mediaRows())
        if (row.key == key)
            return row.keysym;
    return 0;
}

}  // namespace orvanta
