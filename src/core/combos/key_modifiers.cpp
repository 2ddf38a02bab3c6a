#include "core/combos/key_modifiers.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/keys/key_event.h"

namespace orvanta {
namespace {

struct ShownModifier {
    KeyModifiers member;
    std::string_view cap;  // as PC keyboards print it
};

// The order people read modifiers in on menus and keycaps.
constexpr std::array<ShownModifier, 4> shownOrder{{
    {KeyModifiers::control, "Ctrl"},
    {KeyModifiers::option, "Alt"},
    {KeyModifiers::shift, "Shift"},
    {KeyModifiers::command, "Super"},
}};

namespace MenuMaskBits {
constexpr int64_t shift = 0x1;
constexpr int64_t option = 0x2;
constexpr int64_t control = 0x4;
constexpr int64_t noCommand = 0x8;
constexpr int64_t function = 0x10;
}  // namespace MenuMaskBits

}  // namespace

JSONValue toJSON(KeyModifiers modifiers) {
    return JSONValue(modifiers.rawValue);
}

std::expected<KeyModifiers, DecodeError> keyModifiersFromJSON(const JSONValue& json) {
    const JSONNumber* number = json.asNumber();
    if (number == nullptr)
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, {}, "Expected the integer of a modifier set"});
    auto raw = number->int64();
    if (!raw) {
        return std::unexpected(
            DecodeError{DecodeError::Kind::dataCorrupted,
                        {},
                        "A modifier set must be a whole number, not " + json.compactText()});
    }
    return KeyModifiers{*raw};
}

uint64_t KeyModifiers::eventFlags() const {
    uint64_t flags = 0;
    if (contains(control))
        flags |= EventFlags::control | DeviceModifierBits::leftControl;
    if (contains(option))
        flags |= EventFlags::option | DeviceModifierBits::leftOption;
    if (contains(shift))
        flags |= EventFlags::shift | DeviceModifierBits::leftShift;
    if (contains(command))
        flags |= EventFlags::command | DeviceModifierBits::leftCommand;
    if (contains(function))
        flags |= EventFlags::function;
    return flags;
}

KeyModifiers KeyModifiers::fromEventFlags(uint64_t eventFlags) {
    KeyModifiers result;
    if (eventFlags & EventFlags::command)
        result |= command;
    if (eventFlags & EventFlags::shift)
        result |= shift;
    if (eventFlags & EventFlags::option)
        result |= option;
    if (eventFlags & EventFlags::control)
        result |= control;
    if (eventFlags & EventFlags::function)
        result |= function;
    return result;
}

KeyModifiers KeyModifiers::fromMenuMask(int64_t menuMask) {
    KeyModifiers result;
    if (menuMask & MenuMaskBits::shift)
        result |= shift;
    if (menuMask & MenuMaskBits::option)
        result |= option;
    if (menuMask & MenuMaskBits::control)
        result |= control;
    if (!(menuMask & MenuMaskBits::noCommand))
        result |= command;
    if (menuMask & MenuMaskBits::function)
        result |= function;
    return result;
}

int64_t KeyModifiers::menuMask() const {
    int64_t mask = 0;
    if (contains(shift))
        mask |= MenuMaskBits::shift;
    if (contains(option))
        mask |= MenuMaskBits::option;
    if (contains(control))
        mask |= MenuMaskBits::control;
    if (!contains(command))
        mask |= MenuMaskBits::noCommand;
    if (contains(function))
        mask |= MenuMaskBits::function;
    return mask;
}

std::vector<std::string> KeyModifiers::glyphs() const {
    std::vector<std::string> result;
    for (const auto& shown : shownOrder)
        if (contains(shown.member))
            result.emplace_back(shown.cap);
    return result;
}

std::string joinKeyNames(std::span<const std::string> names) {
    std::string text;
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        if (!text.empty())
            text += '+';
        text += name;
    }
    return text;
}

std::vector<std::string> KeyModifiers::words() const {
    // The caps already spell the modifiers out.
    return glyphs();
}

std::string KeyModifiers::title() const {
    static constexpr std::array<std::pair<KeyModifiers, std::string_view>, 5> titled{{
        {function, "Fn"},
        {control, "Ctrl"},
        {option, "Alt"},
        {shift, "Shift"},
        {command, "Super"},
    }};
    std::string result;
    for (const auto& [member, word] : titled) {
        if (!contains(member))
            continue;
        if (!result.empty())
            result += ' ';
        result += word;
    }
    return result;
}

}  // namespace orvanta
