#pragma once
#include <variant>

#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// A pointer button.
struct MouseButton {
    struct Left {
        bool operator==(const Left&) const = default;
    };
    struct Right {
        bool operator==(const Right&) const = default;
    };
    struct Middle {
        bool operator==(const Middle&) const = default;
    };
    // Any further button, by the system's button number.
    struct Other {
        int number = 0;
        bool operator==(const Other&) const = default;
    };

    std::variant<Left, Right, Middle, Other> value;

    static MouseButton left() { return {Left{}}; }
    static MouseButton right() { return {Right{}}; }
    static MouseButton middle() { return {Middle{}}; }
    static MouseButton other(int number) { return {Other{number}}; }

    bool operator==(const MouseButton&) const = default;
};

// The outline a click ripple draws.
enum class RippleShape { circle, roundedSquare, diamond };

// The colours of the pointer aids.
struct MouseColours {
    ThemeColor left;    // left-button ripples and trail
    ThemeColor right;   // right-button ripples and trail
    ThemeColor middle;  // middle and every other button
    ThemeColor halo;

    // What a theme that names no pointer colours gets.
    static MouseColours canvas();
    // The theme's own colours where it gives them, the canvas ones elsewhere.
    static MouseColours of(const Theme& theme);

    const ThemeColor& colour(const MouseButton& button) const;
    static RippleShape shape(const MouseButton& button);
    // White or black, whichever stands out more against the colour taken as opaque (white on a tie),
    // so that an effect shows on any backdrop.
    static ThemeColor keyline(const ThemeColor& colour, bool increaseContrast);

    bool operator==(const MouseColours&) const = default;
};

}  // namespace orvanta
