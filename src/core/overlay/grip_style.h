#pragma once
#include "core/theme/fill.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// How a grip tab and its Click to Type button are drawn: the opaque colour of the surface beneath,
// whether that counts as dark, and whether the grip shows the interaction mode.
struct GripStyle {
    ThemeColor plate = ThemeColor::rgb(0x222326);
    bool isDark = true;
    bool isActive = false;

    GripStyle() = default;
    GripStyle(ThemeColor plate, bool isDark, bool isActive)
        : plate(plate), isDark(isDark), isActive(isActive) {}
    // From a plate's paint: the mean of its two colours judged for darkness, then laid over black when
    // dark or white when light, so that a translucent plate still gives an opaque grip.
    GripStyle(const Fill& plate, bool isActive);

    bool operator==(const GripStyle&) const = default;
};

}  // namespace orvanta
