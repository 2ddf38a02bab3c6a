#include "core/keys/key_event.h"

#include <array>

namespace orvanta {
namespace {

constexpr std::array<MediaKey, 12> mediaKeys{
    MediaKey::soundUp, MediaKey::soundDown, MediaKey::brightnessUp,   MediaKey::brightnessDown,
    MediaKey::mute,    MediaKey::play,      MediaKey::next,           MediaKey::previous,
    MediaKey::fast,    MediaKey::rewind,    MediaKey::illuminationUp, MediaKey::illuminationDown,
};

}  // namespace

namespace DeviceModifierBits {
std::optional<uint64_t> side(KeyID key) {
    switch (key) {
        case KeyID::controlLeft:
            return leftControl;
        case KeyID::shiftLeft:
            return leftShift;
        case KeyID::shiftRight:
            return rightShift;
        case KeyID::metaLeft:
            return leftCommand;
        case KeyID::metaRight:
            return rightCommand;
        case KeyID::altLeft:
            return leftOption;
        case KeyID::altRight:
            return rightOption;
        case KeyID::controlRight:
            return rightControl;
        default:
            return std::nullopt;
    }
}
}  // namespace DeviceModifierBits

std::optional<MediaKey> mediaKeyFromRawValue(int64_t raw) {
    for (MediaKey key : mediaKeys)
        if (static_cast<int64_t>(key) == raw)
            return key;
    return std::nullopt;
}

std::span<const MediaKey, 12> allMediaKeys() {
    return mediaKeys;
}

std::optional<KeyID> appleFRowKey(MediaKey key) {
    switch (key) {
        case MediaKey::soundUp:
            return KeyID::f12;
        case MediaKey::soundDown:
            return KeyID::f11;
        case MediaKey::brightnessUp:
            return KeyID::f2;
        case MediaKey::brightnessDown:
            return KeyID::f1;
        case MediaKey::mute:
            return KeyID::f10;
        case MediaKey::play:
            return KeyID::f8;
        case MediaKey::next:
        case MediaKey::fast:
            return KeyID::f9;
        case MediaKey::previous:
        case MediaKey::rewind:
            return KeyID::f7;
        case MediaKey::illuminationUp:
        case MediaKey::illuminationDown:
            return std::nullopt;
    }
    return std::nullopt;
}

std::string_view caseName(MediaKey key) {
    switch (key) {
        case MediaKey::soundUp:
            return "soundUp";
        case MediaKey::soundDown:
            return "soundDown";
        case MediaKey::brightnessUp:
            return "brightnessUp";
        case MediaKey::brightnessDown:
            return "brightnessDown";
        case MediaKey::mute:
            return "mute";
        case MediaKey::play:
            return "play";
        case MediaKey::next:
            return "next";
        case MediaKey::previous:
            return "previous";
        case MediaKey::fast:
            return "fast";
        case MediaKey::rewind:
            return "rewind";
        case MediaKey::illuminationUp:
            return "illuminationUp";
        case MediaKey::illuminationDown:
            return "illuminationDown";
    }
    return {};
}

std::optional<MediaKey> mediaKeyFromCaseName(std::string_view name) {
    for (MediaKey key : mediaKeys)
        if (caseName(key) == name)
            return key;
    return std::nullopt;
}

uint64_t timestampOf(const KeyEvent& event) {
    return std::visit([](const auto& e) { return e.timestamp; }, event);
}

uint64_t flagsOf(const KeyEvent& event) {
    return std::visit(
        [](const auto& e) -> uint64_t {
            if constexpr (requires { e.flags; })
                return e.flags;
            else
                return 0;
        },
        event);
}

}  // namespace orvanta
