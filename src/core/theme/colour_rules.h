#pragma once
#include <optional>

#include "core/json/json_value.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// Colour judgements used when colours are generated. Alpha is ignored throughout.
namespace ColourRules {

// The amber, orange and cream hues, in degrees.
inline constexpr ClosedRange forbiddenHues{10.0, 68.0};
// Below this chroma a colour counts as a neutral grey.
inline constexpr double neutralChroma = 10.0 / 255.0;

// Degrees in [0, 360), rounded to 9 places; none for a grey.
std::optional<double> hue(const ThemeColor& color);
// Largest channel minus smallest, rounded to 9 places.
double chroma(const ThemeColor& color);
bool isAmberOrangeOrCream(const ThemeColor& color);

}  // namespace ColourRules
}  // namespace orvanta
