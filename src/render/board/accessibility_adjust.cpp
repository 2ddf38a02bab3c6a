#include "render/board/accessibility_adjust.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace orvanta::AccessibilityAdjust {

namespace {

// Kept apart from the colour so that a value a hair off the grid still lands on the intended step.
constexpr double gridSlack = 0.000000001;

double clamped(double value) {
    return std::clamp(value, 0.0, 1.0);
}

ThemeColor bestOf(std::span<const ThemeColor> candidates, std::span<const ThemeColor> surfaces) {
    const ThemeColor* best = &candidates.front();
    double bestRatio = worstContrast(*best, surfaces);
    for (const ThemeColor& candidate : candidates.subspan(1)) {
        const double ratio = worstContrast(candidate, surfaces);
        if (ratio > bestRatio) {
            best = &candidate;
            bestRatio = ratio;
        }
    }
    return *best;
}

// On every backdrop, black or white text on every colour laid over it reaches the minimum.
bool reaches(std::span<const ThemeColor> colours, std::span<const ThemeColor> backdrops, double minimum) {
    for (const ThemeColor& backdrop : backdrops) {
        for (const ThemeColor& colour : colours) {
            if (bestContrast(colour.composited(backdrop)) < minimum) {
                return false;
            }
        }
    }
    return true;
}

double linearLight(double x) {
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

double encoded(double m) {
    return m <= 0.0031308 ? m * 12.92 : 1.055 * std::pow(m, 1 / 2.4) - 0.055;
}

// Rounds towards the target, so that snapping to the grid never undoes part of the move.
double onGrid(double value, bool roundUp) {
    double bytes = 0;
    if (value > 1) {
        bytes = 255;
    } else if (value > 0) {
        bytes = value * 255;
    }
    bytes = roundUp ? std::ceil(bytes - gridSlack) : std::floor(bytes + gridSlack);
    return bytes / 255;
}

ThemeColor shifted(const ThemeColor& colour, const ThemeColor& target, double t) {
    const bool roundUp = target.relativeLuminance() > 0.5;
    const auto channel = [&](double c, double goal) {
        const double from = linearLight(c);
        return onGrid(encoded(from + (linearLight(goal) - from) * t), roundUp);
    };
    double alpha = 1;
    if (colour.a < 1) {
        const double moved = colour.a + (1 - colour.a) * t;
        if (moved > 1) {
            alpha = 1;
        } else if (moved <= 0) {
            alpha = 0;
        } else {
            alpha = std::ceil(moved * 255 - gridSlack) / 255;
        }
    }
    return {channel(colour.r, target.r), channel(colour.g, target.g), channel(colour.b, target.b), alpha};
}

template <typename Transform>
Fill mapped(const Fill& fill, Transform&& transform) {
    if (const auto* solid = std::get_if<Fill::Solid>(&fill.value)) {
        return Fill::solid(transform(solid->color));
    }
    if (const auto* linear = std::get_if<Fill::Linear>(&fill.value)) {
        return Fill::linear(transform(linear->top), transform(linear->bottom));
    }
    GradientFill gradient = std::get<GradientFill>(fill.value);
    gradient.from = transform(gradient.from);
    gradient.to = transform(gradient.to);
    return Fill::gradient(std::move(gradient));
}

// CIE 1976 L* of the fill's mean colour laid over the backdrop.
double referenceLightness(const Fill& fill, const ThemeColor& backdrop) {
    const auto [first, last] = fill.stops();
    const ThemeColor mean{(first.r + last.r) / 2, (first.g + last.g) / 2, (first.b + last.b) / 2,
                          clamped((first.a + last.a) / 2)};
    const double y = mean.composited(backdrop).relativeLuminance();
    return y <= 216.0 / 24389.0 ? y * 24389.0 / 27.0 : 116 * std::cbrt(y) - 16;
}

}  // namespace

double worstContrast(const ThemeColor& colour, std::span<const ThemeColor> surfaces) {
    double worst = 21.0;
    for (const ThemeColor& surface : surfaces) {
        worst = std::min(worst, ThemeColor::contrast(colour, surface));
    }
    return worst;
}

double bestContrast(const ThemeColor& surface) {
    return std::max(ThemeColor::contrast(black, surface), ThemeColor::contrast(white, surface));
}

ThemeColor legendColor(const ThemeColor& colour, const ThemeColor& surface, bool increaseContrast) {
    return legendColor(colour, std::span(&surface, 1), increaseContrast);
}

ThemeColor legendColor(const ThemeColor& colour, std::span<const ThemeColor> surfaces,
                       bool increaseContrast) {
    if (!increaseContrast || worstContrast(colour, surfaces) >= increasedContrastMinimum) {
        return colour;
    }
    static constexpr std::array candidates{black, white};
    return bestOf(candidates, surfaces);
}

ThemeColor readableLegend(const ThemeColor& preferred, const ThemeColor& own, const ThemeColor& surface,
                          double minimum) {
    return readableLegend(preferred, own, std::span(&surface, 1), minimum);
}

ThemeColor readableLegend(const ThemeColor& preferred, const ThemeColor& own,
                          std::span<const ThemeColor> surfaces, double minimum) {
    if (worstContrast(preferred, surfaces) >= minimum) {
        return preferred;
    }
    const std::array candidates{own, black, white};
    return bestOf(candidates, surfaces);
}

Fill reachableFill(const Fill& fill, const ThemeColor& backdrop, double minimum) {
    return reachableFill(fill, std::span(&backdrop, 1), minimum);
}

Fill reachableFill(const Fill& fill, std::span<const ThemeColor> backdrops, double minimum) {
    if (backdrops.empty() || reaches(fill.judgedColours(), backdrops, minimum)) {
        return fill;
    }
    const ThemeColor& first = backdrops.front();
    const double lightness = referenceLightness(fill, first);
    std::optional<std::pair<Fill, double>> answer;
    for (const ThemeColor& target : {white, black}) {
        std::optional<Fill> candidate;
        for (int k = 1; k <= 254 && !candidate; ++k) {
            Fill moved = mapped(fill, [&](const ThemeColor& c) { return shifted(c, target, k / 255.0); });
            if (reaches(moved.judgedColours(), backdrops, minimum)) {
                candidate = std::move(moved);
            }
        }
        if (!candidate) {
            candidate = Fill::solid(target);
        }
        const double move = std::abs(referenceLightness(*candidate, first) - lightness);
        if (!answer || move < answer->second) {
            answer.emplace(std::move(*candidate), move);
        }
    }
    return std::move(answer->first);
}

}  // namespace orvanta::AccessibilityAdjust
