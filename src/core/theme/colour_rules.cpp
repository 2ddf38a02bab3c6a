#include "core/theme/colour_rules.h"

#include <algorithm>
#include <cmath>

namespace orvanta::ColourRules {

namespace {

double roundedToNinePlaces(double value) {
    return std::round(value * 1e9) / 1e9;
}

}  // namespace

std::optional<double> hue(const ThemeColor& color) {
    const double max = std::max({color.r, color.g, color.b});
    const double min = std::min({color.r, color.g, color.b});
    const double d = max - min;
    if (!(d > 0)) {
        return std::nullopt;
    }
    double h = 0;
    if (max == color.r) {
        h = std::fmod((color.g - color.b) / d, 6.0);
    } else if (max == color.g) {
        h = (color.b - color.r) / d + 2;
    } else {
        h = (color.r - color.g) / d + 4;
    }
    h *= 60;
    if (h < 0) {
        h += 360;
    }
    h = roundedToNinePlaces(h);
    if (h >= 360) {
        h -= 360;
    }
    return h;
}

double chroma(const ThemeColor& color) {
    return roundedToNinePlaces(std::max({color.r, color.g, color.b}) - std::min({color.r, color.g, color.b}));
}

bool isAmberOrangeOrCream(const ThemeColor& color) {
    const std::optional<double> degrees = hue(color);
    return degrees && *degrees >= forbiddenHues.lower && *degrees <= forbiddenHues.upper &&
           chroma(color) >= roundedToNinePlaces(neutralChroma);
}

}  // namespace orvanta::ColourRules
