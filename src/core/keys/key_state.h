#pragma once
#include <array>
#include <optional>

#include "core/keys/key_event.h"
#include "core/keys/key_set.h"
#include "core/keys/live_key_state.h"

namespace orvanta {

// Which characters the legends show.
enum class CharacterLayer { base, shift, option, optionShift };

// What the board draws.
struct KeyStateSnapshot {
    KeySet pressed;
    bool capsLockOn = false;
    CharacterLayer layer = CharacterLayer::base;
    // Keys that stay dark whatever else lights them (a click on the board's caps): what privacy hides.
    KeySet dark;

    bool operator==(const KeyStateSnapshot&) const = default;
};

// Turns the stream of key events into the keys shown held, the caps-lock light and the character layer.
// Key-ups and modifier releases can be lost (for one, while the system had disabled the tap), so every
// event's flags reconcile the held modifiers, keys not heard of for `sweepAfter` are put to the system,
// and the owner resets the state after the tap was re-enabled.
//
// Pressed keys and their last-seen times live in fixed arrays over the key ordinals: apply and tick
// run on every key event and timer firing and never allocate.
class KeyState {
public:
    static constexpr KeySet shiftKeys{KeyID::shiftLeft, KeyID::shiftRight};
    static constexpr KeySet optionKeys{KeyID::altLeft, KeyID::altRight};
    static constexpr KeySet layerKeys = shiftKeys | optionKeys;
    // Caps lock lights only briefly: its key event tells a change of the lock, not how long it is held.
    static constexpr double capsFlash = 0.15;

    KeyState(double holdDelay, double sweepAfter);

    // Both answer whether the snapshot changed.
    bool apply(const KeyEvent& event, double now);
    bool tick(double now, const LiveKeyState& live);

    // The earliest time at which a tick has something to do; it may lie in the past.
    std::optional<double> nextDeadline() const;
    void reset(bool capsLockOn);

    const KeyStateSnapshot& snapshot() const { return snapshot_; }
    // The key with a cap of its own that holds level three (Caps Lock made the level-three key), which
    // the snapshot holds as the right Alt, the key of level three; none while that is the right Alt.
    std::optional<KeyID> levelThreeCap() const { return levelThreeCap_; }
    double holdDelay() const { return holdDelay_; }
    double sweepAfter() const { return sweepAfter_; }

private:
    void press(KeyID key, double now);
    void release(KeyID key);
    void endCapsFlash();
    void reconcile(uint64_t flags);
    void modifierChanged(KeyID key, uint64_t flags, double now);
    void updateLayer(double now);

    KeyStateSnapshot snapshot_;
    double holdDelay_;
    double sweepAfter_;
    KeySet seen_;                                // keys with a last-seen time
    std::array<double, keyIDCount> lastSeen_{};  // by key ordinal; valid where seen_ holds the key
    std::optional<double> holdStart_;
    std::optional<double> capsFlashEnd_;
    std::optional<KeyID> levelThreeCap_;
};

}  // namespace orvanta
