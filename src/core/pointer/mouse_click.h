#pragma once
#include <optional>
#include <string>

#include "core/combos/key_modifiers.h"
#include "core/pill/pill_input.h"
#include "core/pointer/mouse_colours.h"

namespace orvanta {

// The system's button number as a button: 0 left, 1 right, 2 middle, anything else (negative numbers
// too) another button by its number.
MouseButton mouseButton(int buttonNumber);

// One click, with the modifier keys held at it.
struct MouseClick {
    MouseButton button;
    KeyModifiers modifiers;

    // "Click", "Right Click", "Middle Click", or "Button N" counting from one.
    std::string name() const;
    // The pill entry of the click: "fn" first when the function key is held, then the modifiers'
    // glyphs, and the click's name.
    PillInput pillInput() const;

    bool operator==(const MouseClick&) const = default;
};

// Whether the pointer spotlight is on: the menu toggles it; on its hot key a hold shows it while held
// and a tap toggles it.
struct SpotlightRule {
    struct Press {
        double at = 0;
        bool wasOn = false;
        bool operator==(const Press&) const = default;
    };

    static constexpr double tapMax = 0.3;

    bool isOn = false;
    std::optional<Press> press;

    explicit SpotlightRule(bool isOn = false) : isOn(isOn) {}

    void menuToggled() { isOn = !isOn; }
    // Each answers whether `isOn` changed.
    bool pressed(double now);
    bool released(double now);
    void forgetPress() { press.reset(); }

    bool operator==(const SpotlightRule&) const = default;
};

}  // namespace orvanta
