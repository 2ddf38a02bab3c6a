#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/keys/key_id.h"
#include "core/layers/layer_gate.h"
#include "input/layertap/modifier_key_state.h"

namespace orvanta {

// The X modifier bits the keyboard's modifier keys sit on now, from the server's modifier map.
struct ModifierMasks {
    uint16_t controlLeft = 0x04, controlRight = 0x04;  // ControlMask
    uint16_t optionLeft = 0x08, optionRight = 0x08;    // Mod1; right option is often level three
    uint16_t shiftLeft = 0x01, shiftRight = 0x01;      // ShiftMask
    uint16_t commandLeft = 0x40, commandRight = 0x40;  // Mod4
    uint16_t capsLock = 0x02;                          // LockMask
    uint16_t numLock = 0x10;                           // Mod2
    // The bit of the keys that shift to level three (AltGr; on some layouts Caps Lock or the key left of
    // Enter), 0 when none does. The listener shows any of them as the right option key, so they arm
    // right-option triggers too.
    uint16_t levelThree = 0;
    bool operator==(const ModifierMasks&) const = default;
};

// One passive grab: a keycode with an exact modifier state.
struct KeyGrab {
    uint8_t xKeycode = 0;
    uint16_t modifiers = 0;
    bool operator==(const KeyGrab&) const = default;
    auto operator<=>(const KeyGrab&) const = default;
};

namespace LayerGrabs {

// Every grab the routes need: each layer key with every modifier state that may satisfy its trigger
// (either side of an "either" part, or both), each also with caps lock and num lock on. A trigger with
// fn cannot be grabbed (X never sees fn) and gives none. A key that several keycodes produce (F13 and
// Print Screen) is grabbed on each. Sorted, without repeats.
std::vector<KeyGrab> forRoutes(std::span<const LayerRoute> routes, const ModifierMasks& masks,
                               const std::function<std::vector<uint8_t>(KeyID)>& xKeycodesFor);

// The event flags of a grabbed press: the generic modifiers from the event's own modifier state, the
// sides from the listener's key state where it agrees. The listener may not have read the modifier's
// own press yet; then the modifier counts from now, so a hold delay never runs out early.
HeldModifiers flagsFor(uint16_t xState, const ModifierMasks& masks, const HeldModifiers& listener,
                       uint64_t nowNs);

}  // namespace LayerGrabs
}  // namespace orvanta
