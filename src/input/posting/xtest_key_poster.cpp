#include "input/posting/xtest_key_poster.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <set>

#include "core/keys/key_event.h"
#include "input/x11/evdev_keys.h"
#include "input/x11/x11_session.h"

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

// The keycode whose first keysym is `keysym` in the server's mapping as it stands (this client's copy
// may not have caught up with a change just made), `usual` where that one does; 0 where none types it.
KeyCode serverKeycodeTyping(Display* display, KeySym keysym, uint8_t usual) {
    int lowest = 0, highest = 0;
    XDisplayKeycodes(display, &lowest, &highest);
    int perKeycode = 0;
    KeySym* syms =
        XGetKeyboardMapping(display, static_cast<KeyCode>(lowest), highest - lowest + 1, &perKeycode);
    if (syms == nullptr)
        return 0;
    KeyCode found = 0;
    for (int code = lowest; code <= highest && perKeycode > 0; ++code) {
        if (syms[(code - lowest) * perKeycode] != keysym)
            continue;
        if (found == 0 || code == usual)
            found = static_cast<KeyCode>(code);
    }
    XFree(syms);
    return found;
}

}  // namespace

XTestKeyPoster::XTestKeyPoster(std::shared_ptr<XTestConnection> connection, HeldModifiers held,
                               KeyboardGrabs grabs)
    : connection_(std::move(connection)), held_(held), grabs_(grabs) {}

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
    std::optional<XTestConnection::ServerHold> hold;
    if (grabs_ == KeyboardGrabs::wait) {
        hold.emplace(*connection_);
        if (!connection_->isKeyboardFree()) {
            hold.reset();
            connection_->flush();
            return std::vector<KeyPost>(requests.begin(), requests.end());
        }
    }
    // Asked once per call, and only when a key needs it: the person may switch layouts between calls.
    std::optional<PhysicalStandard> standard;
    const auto currentStandard = [&] {
        if (!standard) {
            Display* display = connection_->display();
            standard = currentPhysicalStandard(XGetXCBConnection(display), DefaultRootWindow(display));
        }
        return *standard;
    };
    for (const KeyPost& request : requests) {
        const bool ok = std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, KeyCodePost>)
                    return postKey(r, currentStandard());
                else if constexpr (std::is_same_v<R, MediaKeyPost>)
                    return postMedia(r);
                else
                    return toggleCapsLock();
            },
            request);
        if (!ok)
            failed.push_back(request);
    }
    hold.reset();
    connection_->flush();
    return failed;
}

bool XTestKeyPoster::postKey(const KeyCodePost& request, PhysicalStandard standard) {
    const std::optional<KeyID> key = keyForCode(request.code);
    if (!key)
        return false;
    std::optional<uint8_t> keycode = xKeycodeForKeyID(*key, standard);
    // F13 to F15 and the PC keys that share their names go out on the keycode that types the one the
    // flags mean, where the keymap has one.
    if (const auto shared = sharedFunctionKey(*key, (request.flags & EventFlags::ownFunctionKey) != 0)) {
        const KeyCode typing = serverKeycodeTyping(connection_->display(), shared->keysym, shared->xKeycode);
        keycode = typing != 0 ? static_cast<uint8_t>(typing) : shared->xKeycode;
    }
    if (!keycode)
        return false;

    if (!request.isDown) {
        // A key pressed before the layout changed to or from an ISO one is let go where it went down.
        if (!connection_->isDown(*keycode)) {
            for (PhysicalStandard other : allPhysicalStandards()) {
                const std::optional<uint8_t> code = xKeycodeForKeyID(*key, other);
                if (code && connection_->isDown(*code)) {
                    keycode = code;
                    break;
                }
            }
        }
        connection_->release(*keycode);
        if (auto held = modifiersFor_.find(*keycode); held != modifiersFor_.end()) {
            for (auto it = held->second.rbegin(); it != held->second.rend(); ++it)
                connection_->release(*it);
            modifiersFor_.erase(held);
        }
        if (auto lifted = liftedFor_.find(*keycode); lifted != liftedFor_.end()) {
            // The shortcut's down and up go out in one call, so the other client still holds them.
            for (uint8_t code : lifted->second)
                connection_->sendForOther(code, true);
            liftedFor_.erase(lifted);
        }
        return true;
    }

    // A repeat, or a second down of a key we hold, only sends the key again.
    if (request.isRepeat || connection_->isDown(*keycode)) {
        connection_->press(*keycode);
        return true;
    }
    const std::vector<KeyID> wanted = modifierKeys(request.flags);
    if (held_ == HeldModifiers::lift) {
        const std::set<uint8_t> down = connection_->downOnXTestDevice();
        std::vector<uint8_t> lifted;
        for (const ModifierSides& m : modifierSides()) {
            for (KeyID side : {m.left, m.right}) {
                const std::optional<uint8_t> code = xKeycodeForKeyID(side, standard);
                if (!code || !down.contains(*code) || connection_->isDown(*code) ||
                    std::find(wanted.begin(), wanted.end(), side) != wanted.end())
                    continue;
                connection_->sendForOther(*code, false);
                lifted.push_back(*code);
            }
        }
        if (!lifted.empty())
            liftedFor_[*keycode] = std::move(lifted);
    }
    std::vector<uint8_t> pressed;
    for (KeyID modifier : wanted) {
        const std::optional<uint8_t> modifierCode = xKeycodeForKeyID(modifier, standard);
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
