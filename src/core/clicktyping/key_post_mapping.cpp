#include "core/clicktyping/key_post_mapping.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orvanta::KeyPostMapping {

std::optional<KeyID> fnNavigation(KeyID key) {
    switch (key) {
        case KeyID::arrowUp:
            return KeyID::pageUp;
        case KeyID::arrowDown:
            return KeyID::pageDown;
        case KeyID::arrowLeft:
            return KeyID::home;
        case KeyID::arrowRight:
            return KeyID::end;
        case KeyID::backspace:
            return KeyID::forwardDelete;
        default:
            return std::nullopt;
    }
}

std::optional<KeyTarget> printedFunction(KeyID key) {
    switch (key) {
        case KeyID::f1:
            return MediaKeyTarget{MediaKey::brightnessDown};
        case KeyID::f2:
            return MediaKeyTarget{MediaKey::brightnessUp};
        case KeyID::f3:
            return KeyCodeTarget{160};
        case KeyID::f4:
            return KeyCodeTarget{177};
        case KeyID::f5:
            return KeyCodeTarget{176};
        case KeyID::f6:
            return KeyCodeTarget{178};
        case KeyID::f7:
            return MediaKeyTarget{MediaKey::rewind};
        case KeyID::f8:
            return MediaKeyTarget{MediaKey::play};
        case KeyID::f9:
            return MediaKeyTarget{MediaKey::fast};
        case KeyID::f10:
            return MediaKeyTarget{MediaKey::mute};
        case KeyID::f11:
            return MediaKeyTarget{MediaKey::soundDown};
        case KeyID::f12:
            return MediaKeyTarget{MediaKey::soundUp};
        default:
            return std::nullopt;
    }
}

std::span<const uint16_t> topRowAliasCodes() {
    static constexpr std::array<uint16_t, 4> codes{160, 177, 176, 178};
    return codes;
}

bool isTopRowAliasCode(uint16_t code) {
    auto codes = topRowAliasCodes();
    return std::ranges::find(codes, code) != codes.end();
}

std::optional<KeyTarget> target(KeyID key, bool fn, bool fnKeysAreStandard, bool topRowPrintsMedia) {
    if (key == KeyID::capsLock)
        return CapsLockTarget{};
    if (auto navigated = fn ? fnNavigation(key) : std::nullopt) {
        key = *navigated;
    } else if (topRowPrintsMedia && fn == fnKeysAreStandard) {
        if (auto printed = printedFunction(key))
            return printed;
    }
    if (auto code = macKeyCode(key))
        return KeyCodeTarget{*code};
    return std::nullopt;
}

}  // namespace orvanta::KeyPostMapping
