#include "core/keys/key_id.h"

#include <unordered_map>

namespace orvanta {
namespace {

constexpr uint16_t none = 0xFFFF;

struct KeyRow {
    std::string_view name;
    uint16_t code;
    KeyKind kind;
};

using K = KeyKind;
constexpr std::array<KeyRow, keyIDCount> rows{{
    {"KeyA", 0x00, K::character},
    {"KeyB", 0x0B, K::character},
    {"KeyC", 0x08, K::character},
    {"KeyD", 0x02, K::character},
    {"KeyE", 0x0E, K::character},
    {"KeyF", 0x03, K::character},
    {"KeyG", 0x05, K::character},
    {"KeyH", 0x04, K::character},
    {"KeyI", 0x22, K::character},
    {"KeyJ", 0x26, K::character},
    {"KeyK", 0x28, K::character},
    {"KeyL", 0x25, K::character},
    {"KeyM", 0x2E, K::character},
    {"KeyN", 0x2D, K::character},
    {"KeyO", 0x1F, K::character},
    {"KeyP", 0x23, K::character},
    {"KeyQ", 0x0C, K::character},
    {"KeyR", 0x0F, K::character},
    {"KeyS", 0x01, K::character},
    {"KeyT", 0x11, K::character},
    {"KeyU", 0x20, K::character},
    {"KeyV", 0x09, K::character},
    {"KeyW", 0x0D, K::character},
    {"KeyX", 0x07, K::character},
    {"KeyY", 0x10, K::character},
    {"KeyZ", 0x06, K::character},
    {"Digit0", 0x1D, K::character},
    {"Digit1", 0x12, K::character},
    {"Digit2", 0x13, K::character},
    {"Digit3", 0x14, K::character},
    {"Digit4", 0x15, K::character},
    {"Digit5", 0x17, K::character},
    {"Digit6", 0x16, K::character},
    {"Digit7", 0x1A, K::character},
    {"Digit8", 0x1C, K::character},
    {"Digit9", 0x19, K::character},
    {"Backquote", 0x32, K::character},
    {"Minus", 0x1B, K::character},
    {"Equal", 0x18, K::character},
    {"BracketLeft", 0x21, K::character},
    {"BracketRight", 0x1E, K::character},
    {"Backslash", 0x2A, K::character},
    {"Semicolon", 0x29, K::character},
    {"Quote", 0x27, K::character},
    {"Comma", 0x2B, K::character},
    {"Period", 0x2F, K::character},
    {"Slash", 0x2C, K::character},
    {"IntlSection", 0x0A, K::character},
    {"IntlYen", 0x5D, K::character},
    {"IntlRo", 0x5E, K::character},
    {"Lang2", 0x66, K::function},
    {"Lang1", 0x68, K::function},
    {"Escape", 0x35, K::accent},
    {"Tab", 0x30, K::function},
    {"CapsLock", 0x39, K::modifier},
    {"Enter", 0x24, K::accent},
    {"Backspace", 0x33, K::function},
    {"Space", 0x31, K::character},
    {"ShiftLeft", 0x38, K::modifier},
    {"ShiftRight", 0x3C, K::modifier},
    {"ControlLeft", 0x3B, K::modifier},
    {"ControlRight", 0x3E, K::modifier},
    {"AltLeft", 0x3A, K::modifier},
    {"AltRight", 0x3D, K::modifier},
    {"MetaLeft", 0x37, K::modifier},
    {"MetaRight", 0x36, K::modifier},
    {"Fn", 0x3F, K::modifier},
    {"ArrowLeft", 0x7B, K::navigation},
    {"ArrowRight", 0x7C, K::navigation},
    {"ArrowUp", 0x7E, K::navigation},
    {"ArrowDown", 0x7D, K::navigation},
    {"F1", 0x7A, K::function},
    {"F2", 0x78, K::function},
    {"F3", 0x63, K::function},
    {"F4", 0x76, K::function},
    {"F5", 0x60, K::function},
    {"F6", 0x61, K::function},
    {"F7", 0x62, K::function},
    {"F8", 0x64, K::function},
    {"F9", 0x65, K::function},
    {"F10", 0x6D, K::function},
    {"F11", 0x67, K::function},
    {"F12", 0x6F, K::function},
    {"F13", 0x69, K::function},
    {"F14", 0x6B, K::function},
    {"F15", 0x71, K::function},
    {"F16", 0x6A, K::function},
    {"F17", 0x40, K::function},
    {"F18", 0x4F, K::function},
    {"F19", 0x50, K::function},
    {"TouchID", none, K::inert},
    {"Lock", 0x6E, K::function},  // where the Menu key of PC keyboards arrives
    {"Help", 0x72, K::navigation},
    {"Home", 0x73, K::navigation},
    {"End", 0x77, K::navigation},
    {"PageUp", 0x74, K::navigation},
    {"PageDown", 0x79, K::navigation},
    {"Delete", 0x75, K::navigation},
    {"Numpad0", 0x52, K::numpad},
    {"Numpad1", 0x53, K::numpad},
    {"Numpad2", 0x54, K::numpad},
    {"Numpad3", 0x55, K::numpad},
    {"Numpad4", 0x56, K::numpad},
    {"Numpad5", 0x57, K::numpad},
    {"Numpad6", 0x58, K::numpad},
    {"Numpad7", 0x59, K::numpad},
    {"Numpad8", 0x5B, K::numpad},
    {"Numpad9", 0x5C, K::numpad},
    {"NumpadDecimal", 0x41, K::numpad},
    {"NumpadEnter", 0x4C, K::numpad},
    {"NumpadAdd", 0x45, K::numpad},
    {"NumpadSubtract", 0x4E, K::numpad},
    {"NumpadMultiply", 0x43, K::numpad},
    {"NumpadDivide", 0x4B, K::numpad},
    {"NumpadEqual", 0x51, K::numpad},
    {"NumLock", 0x47, K::numpad},
    {"NumpadComma", 0x5F, K::numpad},
    {"KanaMode", 0x6C, K::function},  // a code no other key uses
}};

constexpr std::array<KeyID, keyIDCount> makeAll() {
    std::array<KeyID, keyIDCount> all{};
    for (std::size_t i = 0; i < keyIDCount; ++i)
        all[i] = static_cast<KeyID>(i);
    return all;
}
constexpr std::array<KeyID, keyIDCount> allKeys = makeAll();

static_assert(rows[ordinal(KeyID::numpadComma)].name == "NumpadComma");
static_assert(rows[ordinal(KeyID::kanaMode)].name == "KanaMode");
static_assert(rows[ordinal(KeyID::lockKey)].name == "Lock");
static_assert(rows[ordinal(KeyID::forwardDelete)].name == "Delete");

constexpr std::array<std::string_view, 7> kindNames{"character",  "modifier", "accent", "function",
                                                    "navigation", "numpad",   "inert"};

}  // namespace

std::span<const KeyID, keyIDCount> allKeyIDs() {
    return allKeys;
}

std::string_view rawValue(KeyID key) {
    return rows[ordinal(key)].name;
}

std::optional<KeyID> keyIDFromName(std::string_view name) {
    static const auto byName = [] {
        std::unordered_map<std::string_view, KeyID> map;
        for (KeyID key : allKeys)
            map.emplace(rows[ordinal(key)].name, key);
        return map;
    }();
    auto it = byName.find(name);
    if (it == byName.end())
        return std::nullopt;
    return it->second;
}

std::optional<uint16_t> macKeyCode(KeyID key) {
    uint16_t code = rows[ordinal(key)].code;
    if (code == none)
        return std::nullopt;
    return code;
}

std::optional<KeyID> keyIDFromMacKeyCode(uint16_t code) {
    // Codes are below 0x80, so a flat table indexed by code serves as the reverse lookup.
    static const auto byCode = [] {
        std::array<int16_t, 256> table;
        table.fill(-1);
        for (KeyID key : allKeys) {
            uint16_t c = rows[ordinal(key)].code;
            if (c != none && c < table.size() && table[c] < 0)
                table[c] = static_cast<int16_t>(ordinal(key));
        }
        return table;
    }();
    if (code >= byCode.size() || byCode[code] < 0)
        return std::nullopt;
    return static_cast<KeyID>(byCode[code]);
}

KeyKind kind(KeyID key) {
    return rows[ordinal(key)].kind;
}

std::string_view rawValue(KeyKind kind) {
    return kindNames[static_cast<std::size_t>(kind)];
}

std::optional<KeyKind> keyKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kindNames.size(); ++i)
        if (kindNames[i] == name)
            return static_cast<KeyKind>(i);
    return std::nullopt;
}

bool carriesImpliedFn(KeyID key) {
    return (key >= KeyID::f1 && key <= KeyID::f19) || kind(key) == KeyKind::navigation ||
           key == KeyID::numpadClear;
}

bool isKeypad(KeyID key) {
    return kind(key) == KeyKind::numpad;
}

namespace KeyAliases {

std::optional<KeyID> keyIDForAliasCode(uint16_t code) {
    switch (code) {
        case 179:
            return KeyID::fn;
        case 160:
            return KeyID::f3;
        case 177:
        case 131:
            return KeyID::f4;
        case 176:
            return KeyID::f5;
        case 178:
            return KeyID::f6;
        default:
            return std::nullopt;
    }
}

std::vector<uint16_t> codes(KeyID key) {
    switch (key) {
        case KeyID::fn:
            return {179};
        case KeyID::f3:
            return {160};
        case KeyID::f4:
            return {177, 131};
        case KeyID::f5:
            return {176};
        case KeyID::f6:
            return {178};
        default:
            return {};
    }
}

}  // namespace KeyAliases
}  // namespace orvanta
