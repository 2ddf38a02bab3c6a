#pragma once
#include "core/keys/key_event.h"

namespace orvanta {

// Recognises three quick presses of Fn alone, the gesture that shows or hides the overlay.
struct FnTripleTap {
    // Command, option, control and shift, generic and side-specific: Fn pressed with any of them is part
    // of a shortcut, not a tap. Caps lock does not count.
    static constexpr uint64_t spoilingFlags = 0x1E207F;

    double window = 0.6;  // seconds within which the three presses fall, counted from the first
    int presses = 0;
    double firstPress = 0;

    explicit FnTripleTap(double window) : window(window) {}

    // True exactly when this event completes a triple tap; the count then starts over.
    bool feed(const KeyEvent& event, double now);
};

}  // namespace orvanta
