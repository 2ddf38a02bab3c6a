#include "input/posting/xtest_key_poster.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>

#include "core/keys/key_event.h"
#include "input/x11/evdev_keys.h"

namespace orvanta {

namespace {

struct ModifierSides {
    uint64_t flag;
    uint64_t leftBit;
    uint64_t rightBit;
    KeyID left;
    KeyID right;
};

const std::array<ModifierSides, 4>& modifierSides() {
    static const std::array<ModifierSides, 4> sides{{
        {EventFlags::control, DeviceModifierBits::leftControl, DeviceModifierBits::rightControl,
         KeyID::controlLeft, KeyID::controlRight},
        {EventFlags::option, DeviceModifierBits::leftOption, DeviceModifierBits::rightOption, KeyID::altLeft,
         KeyID::altRight},
        {EventFlags::shift, DeviceModifierBits::leftShift, DeviceModifierBits::rightShift, KeyID::shiftLeft,
         KeyID::shiftRight},
        {EventFlags::command, DeviceModifierBits::leftCommand, DeviceModifierBits::rightCommand,
         KeyID::metaLeft, KeyID::metaRight},
    }};
    return sides;
}

}  // namespace

XTestKeyPoster::XTestKeyPoster(std::shared_ptr<XTestConnection> connection)
    : connection_(std::move(connection)) {}

std::vector<KeyID> XTestKeyPoster::modifierKeys(uint64_t flags) {
    std::vector<KeyID> keys;
    for (const ModifierSides& m : modifierSides()) {
        if ((flags & m.flag) == 0)
            continue;
        const bool right = (flags & m.rightBit) != 0;
        const bool left = (flags & m.leftBit) != 0;
        if (left || !right)
            keys.push_back(m.left);
        if (right)
            keys.push_back(m.right);
    }
    return keys;
}

std::optional<KeyID> XTestKeyPoster::keyForCode(uint16_t code) {
    if (auto key = keyIDFromMacKeyCode(code))
        return key;
    return KeyAliases::keyIDForAliasCode(code);
}

std::vector<KeyPost> XTestKeyPoster::post(std::span<const KeyPost> requests) {
    std::vector<KeyPost> failed;
    auto guard = connection_->lock();
    for (const KeyPost& request : requests) {
        const bool ok = std::visit(
            [this](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, KeyCodePost>)
                    return postKey(r);
                else if constexpr (std::is_same_v<R, MediaKeyPost>)
                    return postMedia(r);
                else
                    return toggleCapsLock();
            },
            request);
        if (!ok)
            failed.push_back(request);
    }
    connection_->flush();
    return failed;
}

bool XTestKeyPoster::postKey(const KeyCodePost& request) {
    const std::optional<KeyID> key = keyForCode(request.code);
    if (!key)
        return false;
    const std::optional<uint8_t> keycode = xKeycodeForKeyID(*key);
    if (!keycode)
        return false;

    if (!request.isDown) {
        connection_->release(*keycode);
        if (auto held = modifiersFor_.find(*keycode); held != modifiersFor_.end()) {
            for (auto it = held->second.rbegin(); it != held->second.rend(); ++it)
                connection_->release(*it);
            modifiersFor_.erase(held);
        }
        return true;
    }

    // A repeat, or a second down of a key we hold, only sends the key again.
    if (request.isRepeat || connection_->isDown(*keycode)) {
        connection_->press(*keycode);
        return true;
    }
    std::vector<uint8_t> pressed;
    for (KeyID modifier : modifierKeys(request.flags)) {
        const std::optional<uint8_t> modifierCode = xKeycodeForKeyID(modifier);
        if (!modifierCode || *modifierCode == *keycode || connection_->isDown(*modifierCode))
            continue;
        connection_->press(*modifierCode);
        pressed.push_back(*modifierCode);
    }
    connection_->press(*keycode);
    if (!pressed.empty())
        modifiersFor_[*keycode] = std::move(pressed);
    return true;
}

bool XTestKeyPoster::postMedia(const MediaKeyPost& request) {
    const KeySym keysym = keysymForMediaKey(request.key);
    if (keysym == NoSymbol)
        return false;
    const KeyCode keycode = XKeysymToKeycode(connection_->display(), keysym);
    if (keycode == 0)
        return false;
    if (request.isDown)
        connection_->press(keycode);
    else
        connection_->release(keycode);
    return true;
}

bool XTestKeyPoster::toggleCapsLock() {
    Display* display = connection_->display();
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    const bool locked = (state.locked_mods & LockMask) != 0;
    if (!XkbLockModifiers(display, XkbUseCoreKbd, LockMask, locked ? 0 : LockMask))
        return false;
    connection_->sync();
    return true;
}

}  // namespace orvanta
