#include "core/keys/event_decoder.h"

#include "core/keys/synthetic_events.h"

namespace orvanta::EventDecoder {
namespace {

constexpr uint64_t keyStateDown = 0x0A;
constexpr uint64_t keyStateUp = 0x0B;

std::optional<KeyID> keyWithAlias(uint16_t code) {
    if (auto key = keyIDFromMacKeyCode(code))
        return key;
    return KeyAliases::keyIDForAliasCode(code);
}

}  // namespace

std::optional<KeyEvent> decode(const RawEvent& event) {
    if (event.userData == SyntheticEvents::marker)
        return std::nullopt;
    switch (event.type) {
        case keyDown: {
            auto key = keyWithAlias(event.keyCode);
            if (!key)
                return std::nullopt;
            return KeyDown{*key, event.isRepeat, event.flags, event.timestamp};
        }
        case keyUp: {
            auto key = keyWithAlias(event.keyCode);
            if (!key)
                return std::nullopt;
            return KeyUp{*key, event.flags, event.timestamp};
        }
        case flagsChanged:
            // A modifier change still tells the new flags even when its code names no key.
            return FlagsChanged{keyIDFromMacKeyCode(event.keyCode), event.flags, event.timestamp};
        case systemDefined:
            return media(event);
        case unplacedKeyDown:
            if (event.data1 <= 0 || event.data1 > 0x10FFFF)
                return std::nullopt;
            return UnplacedKeyDown{static_cast<char32_t>(event.data1), event.isRepeat, event.flags,
                                   event.timestamp};
        default:
            return std::nullopt;
    }
}

std::optional<KeyEvent> media(const RawEvent& event) {
    if (event.subtype != auxControlButtons)
        return std::nullopt;
    const auto data = static_cast<uint64_t>(event.data1);
    const uint64_t state = (data >> 8) & 0xFF;
    if (state != keyStateDown && state != keyStateUp)
        return std::nullopt;
    auto key = mediaKeyFromRawValue(static_cast<int64_t>((data >> 16) & 0xFFFF));
    if (!key)
        return std::nullopt;
    return MediaKeyEvent{*key, state == keyStateDown, event.timestamp,
                         state == keyStateDown && (data & 1) != 0};
}

}  // namespace orvanta::EventDecoder
