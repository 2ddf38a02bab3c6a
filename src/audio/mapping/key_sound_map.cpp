#include "audio/mapping/key_sound_map.h"

#include <algorithm>

#include "core/geometry/key_shape.h"

namespace orvanta {
namespace {

struct KeyAndStroke {
    KeyID key;
    KeyStroke stroke;
};

KeyStroke strokeIf(bool down) {
    return down ? KeyStroke::down : KeyStroke::up;
}

std::optional<KeyAndStroke> keyAndStroke(const KeyEvent& event) {
    if (const auto* down = std::get_if<KeyDown>(&event)) {
        if (down->isRepeat) {
            return std::nullopt;
        }
        return KeyAndStroke{down->key, KeyStroke::down};
    }
    if (const auto* up = std::get_if<KeyUp>(&event)) {
        return KeyAndStroke{up->key, KeyStroke::up};
    }
    if (const auto* flags = std::get_if<FlagsChanged>(&event)) {
        if (!flags->key) {
            return std::nullopt;
        }
        const KeyID key = *flags->key;
        if (key == KeyID::capsLock) {
            return KeyAndStroke{key, KeyStroke::down};  // each change of the lock sounds as a press
        }
        if (key == KeyID::fn) {
            return KeyAndStroke{key, strokeIf((flags->flags & EventFlags::function) != 0)};
        }
        if (const std::optional<uint64_t> bit = DeviceModifierBits::side(key)) {
            return KeyAndStroke{key, strokeIf((flags->flags & *bit) != 0)};
        }
        return std::nullopt;
    }
    const auto* media = std::get_if<MediaKeyEvent>(&event);
    if (media == nullptr) {
        return std::nullopt;  // a lent keycode's character: no key of the board to sound like
    }
    const std::optional<KeyID> key = appleFRowKey(media->key);
    if (!key) {
        return std::nullopt;
    }
    return KeyAndStroke{*key, strokeIf(media->isDown)};
}

std::optional<KeyID> keyOf(const KeyEvent& event) {
    if (const auto* down = std::get_if<KeyDown>(&event)) {
        return down->key;
    }
    if (const auto* up = std::get_if<KeyUp>(&event)) {
        return up->key;
    }
    return std::nullopt;
}

}  // namespace

bool KeySoundMap::isTyping(KeyID key) {
    switch (kind(key)) {
        case KeyKind::character:
            return true;
        case KeyKind::numpad:
            return key != KeyID::numpadEnter && key != KeyID::numpadClear;
        default:
            return false;
    }
}

std::optional<KeySound> KeySoundMap::sound(const KeyEvent& event, const PanTable& pans,
                                           TypingVisibility typing) {
    const std::optional<KeyAndStroke> pressed = keyAndStroke(event);
    if (!pressed || kind(pressed->key) == KeyKind::inert) {
        return std::nullopt;
    }
    if (typing != TypingVisibility::shown && isTyping(pressed->key)) {
        // Hidden or dotted typing: the sound tells neither which key it was nor where it sits.
        return KeySound{pressed->stroke, KeySoundVariant::normal, 0};
    }
    KeySoundVariant variant = KeySoundVariant::normal;
    switch (pressed->key) {
        case KeyID::enter:
        case KeyID::numpadEnter:
            variant = KeySoundVariant::enter;
            break;
        case KeyID::backspace:
        case KeyID::forwardDelete:
            variant = KeySoundVariant::delete_;
            break;
        case KeyID::space:
            variant = KeySoundVariant::space;
            break;
        default:
            break;
    }
    const auto pan = pans.find(pressed->key);
    return KeySound{pressed->stroke, variant, pan == pans.end() ? 0.0f : pan->second};
}

PanTable KeySoundMap::panTable(const KeyboardGeometry& geometry) {
    PanTable pans;
    const double width = geometry.size.width;
    if (!(width > 0)) {
        return pans;
    }
    for (const KeyCap& cap : geometry.caps) {
        const UnitRect frame = bounds(cap.shape);
        const double x = frame.x + frame.width / 2;
        const auto pan = static_cast<float>(x / width * 1.4 - 0.7);
        pans[cap.id] = std::clamp(pan, -maxPan, maxPan);
    }
    return pans;
}

TypingVisibility HeldTyping::typing(const KeyEvent& event, TypingVisibility now) {
    const std::optional<KeyID> key = keyOf(event);
    if (!key) {
        return now;
    }
    std::optional<TypingVisibility>& remembered = atDown_[ordinal(*key)];
    if (const auto* down = std::get_if<KeyDown>(&event)) {
        if (!down->isRepeat || !remembered) {
            remembered = now;
        }
        return *remembered;
    }
    const TypingVisibility atDown = remembered.value_or(TypingVisibility::hidden);
    remembered.reset();
    return atDown;
}

bool SoundRepeats::isRepeat(const KeyEvent& event, const std::optional<KeySet>& held) {
    const auto* media = std::get_if<MediaKeyEvent>(&event);
    if (media == nullptr) {
        return false;
    }
    if (held && !mediaDown_.empty()) {
        // A key whose release was missed must not silence its next press.
        std::erase_if(mediaDown_, [&](MediaKey key) {
            const std::optional<KeyID> fRow = appleFRowKey(key);
            return fRow && !held->contains(*fRow);
        });
    }
    // The server's repeat of a held key says so, whether or not the key lights a cap to be held by.
    if (media->isDown && media->isRepeat) {
        return true;
    }
    const auto found = std::find(mediaDown_.begin(), mediaDown_.end(), media->key);
    if (media->isDown) {
        if (found != mediaDown_.end()) {
            return true;
        }
        mediaDown_.push_back(media->key);
        return false;
    }
    if (found != mediaDown_.end()) {
        mediaDown_.erase(found);
    }
    return false;
}

}  // namespace orvanta
