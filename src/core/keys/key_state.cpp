#include "core/keys/key_state.h"

#include <algorithm>
#include <type_traits>

#include "core/keys/time_rules.h"

namespace orvanta {
namespace {

struct SideKey {
    KeyID key;
    uint64_t bit;
};

// The modifiers whose held state the flags tell: the eight side keys by their device bits, Fn by its flag.
constexpr std::array<SideKey, 9> flaggedKeys{{
    {KeyID::controlLeft, DeviceModifierBits::leftControl},
    {KeyID::shiftLeft, DeviceModifierBits::leftShift},
    {KeyID::shiftRight, DeviceModifierBits::rightShift},
    {KeyID::metaLeft, DeviceModifierBits::leftCommand},
    {KeyID::metaRight, DeviceModifierBits::rightCommand},
    {KeyID::altLeft, DeviceModifierBits::leftOption},
    {KeyID::altRight, DeviceModifierBits::rightOption},
    {KeyID::controlRight, DeviceModifierBits::rightControl},
    {KeyID::fn, EventFlags::function},
}};

std::optional<uint64_t> flagOf(KeyID key) {
    for (const auto& side : flaggedKeys)
        if (side.key == key)
            return side.bit;
    return std::nullopt;
}

}  // namespace

KeyState::KeyState(double holdDelay, double sweepAfter) : holdDelay_(holdDelay), sweepAfter_(sweepAfter) {}

void KeyState::press(KeyID key, double now) {
    snapshot_.pressed.insert(key);
    seen_.insert(key);
    lastSeen_[ordinal(key)] = now;
}

void KeyState::release(KeyID key) {
    snapshot_.pressed.erase(key);
    seen_.erase(key);
}

void KeyState::endCapsFlash() {
    capsFlashEnd_.reset();
    snapshot_.pressed.erase(KeyID::capsLock);
}

bool KeyState::apply(const KeyEvent& event, double now) {
    if (const auto* media = std::get_if<MediaKeyEvent>(&event); media && !appleFRowKey(media->key))
        return false;
    if (std::holds_alternative<UnplacedKeyDown>(event))
        return false;
    const KeyStateSnapshot before = snapshot_;
    if (capsFlashEnd_)
        endCapsFlash();

    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, MediaKeyEvent>) {
                const KeyID key = *appleFRowKey(e.key);
                if (e.isDown)
                    press(key, now);
                else
                    release(key);
            } else {
                reconcile(e.flags);
                snapshot_.capsLockOn = (e.flags & EventFlags::capsLock) != 0;
                if constexpr (std::is_same_v<E, FlagsChanged>) {
                    if (e.key)
                        modifierChanged(*e.key, e.flags, now);
                } else if constexpr (std::is_same_v<E, KeyUp>) {
                    release(e.key);
                } else if constexpr (std::is_same_v<E, UnplacedKeyDown>) {
                } else if (e.isRepeat) {
                    // A repeat keeps a held key fresh but never brings back one the sweep dropped.
                    if (seen_.contains(e.key))
                        lastSeen_[ordinal(e.key)] = now;
                } else {
                    press(e.key, now);
                }
            }
        },
        event);

    updateLayer(now);
    return snapshot_ != before;
}

void KeyState::reconcile(uint64_t flags) {
    for (const auto& side : flaggedKeys)
        if ((flags & side.bit) == 0 && snapshot_.pressed.contains(side.key))
            release(side.key);
}

void KeyState::modifierChanged(KeyID key, uint64_t flags, double now) {
    const bool levelThree = (flags & DeviceModifierBits::rightOption) != 0;
    const auto bit = flagOf(key);
    if (levelThreeCap_ == key && !levelThree) {
        levelThreeCap_.reset();
        release(KeyID::altRight);
        return;
    }
    // A change that brings level three and not the key's own flag: the key shifts to level three.
    if (key != KeyID::altRight && levelThree && !(bit && (flags & *bit) != 0) &&
        !snapshot_.pressed.contains(KeyID::altRight)) {
        levelThreeCap_ = key;
        press(KeyID::altRight, now);
        return;
    }
    if (bit) {
        if ((flags & *bit) != 0)
            press(key, now);
        else
            release(key);
    } else if (key == KeyID::capsLock) {
        // Lit on every change of the lock, on and off, without a last-seen time: the flash ends it.
        snapshot_.pressed.insert(KeyID::capsLock);
        capsFlashEnd_ = now + capsFlash;
    }
}

void KeyState::updateLayer(double now) {
    const KeySet& pressed = snapshot_.pressed;
    if (pressed.empty() || !pressed.isSubsetOf(layerKeys)) {
        holdStart_.reset();
        snapshot_.layer = CharacterLayer::base;
        return;
    }
    if (!holdStart_)
        holdStart_ = now;
    if (!TimeRules::reached(*holdStart_ + holdDelay_, now)) {
        snapshot_.layer = CharacterLayer::base;
        return;
    }
    const bool shift = pressed.intersects(shiftKeys);
    const bool option = pressed.intersects(optionKeys);
    snapshot_.layer = shift && option ? CharacterLayer::optionShift
                      : shift         ? CharacterLayer::shift
                                      : CharacterLayer::option;
}

bool KeyState::tick(double now, const LiveKeyState& live) {
    const KeyStateSnapshot before = snapshot_;
    if (capsFlashEnd_ && TimeRules::reached(*capsFlashEnd_, now))
        endCapsFlash();

    KeySet stale;
    for (KeyID key : seen_)
        if (TimeRules::reached(lastSeen_[ordinal(key)] + sweepAfter_, now))
            stale.insert(key);
    for (KeyID key : stale) {
        if (live.isDown(key))
            lastSeen_[ordinal(key)] = now;
        else
            release(key);
    }

    updateLayer(now);
    return snapshot_ != before;
}

std::optional<double> KeyState::nextDeadline() const {
    std::optional<double> earliest;
    auto consider = [&](double t) { earliest = earliest ? std::min(*earliest, t) : t; };
    for (KeyID key : seen_)
        consider(lastSeen_[ordinal(key)] + sweepAfter_);
    if (capsFlashEnd_)
        consider(*capsFlashEnd_);
    if (holdStart_ && snapshot_.layer == CharacterLayer::base)
        consider(*holdStart_ + holdDelay_);
    return earliest;
}

void KeyState::reset(bool capsLockOn) {
    snapshot_ = KeyStateSnapshot{{}, capsLockOn, CharacterLayer::base, {}};
    seen_.clear();
    holdStart_.reset();
    capsFlashEnd_.reset();
    levelThreeCap_.reset();
}

}  // namespace orvanta
