#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/keys/key_id.h"
#include "core/studio/key_group.h"
#include "core/theme/fill.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// One legibility warning worded for the Studio.
struct LegibilityWarning {
    // The group a theme-wide legend warning is about; none for per-key and cheatsheet warnings.
    std::optional<KeyGroup> group;
    // The keys a per-key warning is about, in key order; empty otherwise.
    std::vector<KeyID> keys;
    // The worst contrast ratio found.
    double ratio = 0;
    std::string text;
    bool operator==(const LegibilityWarning&) const = default;
};

// Judges from a theme's colours alone, without drawing, whether legends read on their caps and
// cheatsheet names on the cheatsheet tint (WCAG 2 contrast). The board is judged over fixed colours
// instead of whatever lies behind it. Every function is pure and usable from any thread.
namespace Legibility {

inline constexpr double legendMinimum = 3.0;
inline constexpr double cheatMinimum = 4.5;
// The colour assumed behind the board, and the colours frosted and smoked plates are judged as.
inline constexpr ThemeColor desktop = ThemeColor::rgb(0x7A8696);
inline constexpr ThemeColor frostedStandIn = ThemeColor::rgb(0xD8D8D7);
inline constexpr ThemeColor smokedStandIn = ThemeColor::rgb(0x3A3F47);

using KeyNaming = std::function<std::string(KeyID)>;

// Theme-wide warnings (letters, modifiers, Esc and Enter), then per-key ones, then the cheatsheet's.
std::vector<LegibilityWarning> warnings(const Theme& theme, const KeyNaming& keyName);
// The worst ratio of a legend on a cap paint in a theme.
double contrast(const ThemeColor& legend, const Fill& cap, const Theme& theme);
// The surface on which that legend reads worst.
ThemeColor capSurface(const Fill& cap, const ThemeColor& legend, const Theme& theme);
// The colours the cap can show over the theme's plate.
std::vector<ThemeColor> capSpan(const Fill& cap, const Theme& theme);
// The colours a fill shows over the colours beneath it, without repeats.
std::vector<ThemeColor> span(const Fill& fill, const std::vector<ThemeColor>& beneath);
std::vector<ThemeColor> plateSpan(const Theme& theme);
// One opaque colour standing for the plate.
ThemeColor plateColour(const Theme& theme);
// The opaque colour of the cheatsheet tint as it shows on the plate.
ThemeColor cheatSurface(const Theme& theme);
// "A key" for KeyA, "7 key" for Digit7, "Escape key".
std::string plainName(KeyID key);
// The ratio floored to one decimal between "(" and ":1)": 2.96 is "(2.9:1)". Written with digits and a
// full stop whatever the locale.
std::string ratioText(double ratio);

}  // namespace Legibility
}  // namespace orvanta
