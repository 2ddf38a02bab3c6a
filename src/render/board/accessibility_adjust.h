#pragma once
#include <span>

#include "core/theme/fill.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// Keeps legends readable: repairs legend colours that would not read, and, when the person asks for more
// contrast, moves fills far enough towards white or black that black or white text on them reaches a
// ratio. Every ratio is the WCAG contrast ratio of ThemeColor::contrast.
namespace AccessibilityAdjust {

inline constexpr ThemeColor black{0, 0, 0, 1};
inline constexpr ThemeColor white{1, 1, 1, 1};
// What legends and fills must reach with increased contrast.
inline constexpr double increasedContrastMinimum = 7.0;

// The smallest ratio of the colour against any of the surfaces; 21 when there are none.
double worstContrast(const ThemeColor& colour, std::span<const ThemeColor> surfaces);
// The better of black and white on the surface.
double bestContrast(const ThemeColor& surface);

// The colour, unless increased contrast is asked for and it falls below the minimum on some surface;
// then whichever of black and white reads better (black on a tie).
ThemeColor legendColor(const ThemeColor& colour, const ThemeColor& surface, bool increaseContrast);
ThemeColor legendColor(const ThemeColor& colour, std::span<const ThemeColor> surfaces, bool increaseContrast);

// The preferred colour while it reaches the minimum on every surface; else the best of own, black and
// white, earlier ones winning ties.
ThemeColor readableLegend(const ThemeColor& preferred, const ThemeColor& own, const ThemeColor& surface,
                          double minimum);
ThemeColor readableLegend(const ThemeColor& preferred, const ThemeColor& own,
                          std::span<const ThemeColor> surfaces, double minimum);

// The fill itself when black or white text on it already reaches the minimum over every backdrop; else the
// fill moved towards white or towards black on the 1/255 grid just far enough, in the direction that changes
// its lightness less (white on a tie). A fill that cannot get there becomes plain white or black. A
// gradient keeps its shape and extra keys.
Fill reachableFill(const Fill& fill, const ThemeColor& backdrop, double minimum);
Fill reachableFill(const Fill& fill, std::span<const ThemeColor> backdrops, double minimum);

}  // namespace AccessibilityAdjust
}  // namespace orvanta
