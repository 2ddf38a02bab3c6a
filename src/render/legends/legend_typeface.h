#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/theme/theme.h"

namespace orvanta {

// The look legends are set in: one of the built-in looks, or an installed family the person chose,
// which wins whenever it can be found.
struct LegendTypeface {
    LegendFont font = LegendFont::system;
    std::optional<std::string> family;

    // The pixel look draws from glyph masks, but only while no installed family takes its place.
    bool isPixel() const;

    bool operator==(const LegendTypeface&) const = default;
};

// The typeface a theme's legend style asks for.
LegendTypeface typeface(const LegendStyle& style);

}  // namespace orvanta

template <>
struct std::hash<orvanta::LegendTypeface> {
    std::size_t operator()(const orvanta::LegendTypeface& typeface) const noexcept {
        const std::size_t family = typeface.family ? std::hash<std::string>{}(*typeface.family) + 1 : 0;
        return family * 31 + static_cast<std::size_t>(typeface.font);
    }
};
