#include "render/board/board_metrics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvanta::BoardMetrics {

namespace {

double padding(const Theme& theme, const RenderOptions& options) {
    return theme.plate.padding * scale(options);
}

// Blur reaches about one and a half radii; two more points keep its soft edge.
double blurReach(const Shadow& shadow, double s) {
    return 1.5 * s * shadow.radius + 2;
}

// The most of a blurred shape's shadow that falls on a point `distance` outside the shape (a negative
// distance: inside it): a convex shape lies within a half-plane through the point, whose blurred edge
// covers the Gaussian's share of it. The blur's sigma is a quarter of the theme's radius.
double coverageBeyond(double distance, double radius) {
    if (radius <= 0) {
        return distance < 0 ? 1 : 0;
    }
    return 0.5 * std::erfc(distance / (radius / 4) / std::sqrt(2.0));
}

// At most how opaque a shadow gets `padding` or more beyond the shape that casts it.
double alphaBeyond(const Shadow& shadow, double padding = 0) {
    return std::clamp(shadow.color.a, 0.0, 1.0) *
           coverageBeyond(padding - std::hypot(shadow.x, shadow.y), shadow.radius);
}

}  // namespace

double scale(const RenderOptions& options) {
    return options.unit / Theme::referenceUnit;
}

QSizeF boardSize(const KeyboardGeometry& geometry, const Theme& theme, const RenderOptions& options) {
    const double pad = padding(theme, options);
    return {options.unit * geometry.size.width + 2 * pad, options.unit * geometry.size.height + 2 * pad};
}

CornerRadii plateCorners(const KeyboardGeometry& geometry, const Theme& theme, const RenderOptions& options) {
    const PlateDecor::Radii radii =
        PlateDecor::radii(theme.plate, boardSize(geometry, theme, options), scale(options));
    return {radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft};
}

double plateFrameWidth(const Theme& theme, const RenderOptions& options) {
    const auto& frame = theme.plate.frame;
    if (!frame || frame->width <= 0 || theme.plate.material == PlateMaterial::none) {
        return 0;
    }
    return frame->width * scale(options);
}

ShadowRoom shadowRoom(const Theme& theme, const RenderOptions& options) {
    const double s = scale(options);
    ShadowRoom room;
    if (theme.plate.material != PlateMaterial::none) {
        const double fw = plateFrameWidth(theme, options);
        room = {fw, fw, fw, fw};
        const auto& shadow = theme.plate.shadow;
        if (shadow && shadow->color.a > 0) {
            const double e = blurReach(*shadow, s);
            const double dx = s * shadow->x;
            const double dy = s * shadow->y;
            room = {fw + std::max(e - dy, 0.0), fw + std::max(e - dx, 0.0), fw + std::max(e + dy, 0.0),
                    fw + std::max(e + dx, 0.0)};
        }
    }
    // Caps stand inside the plate's padding, so their lights need room only beyond it.
    const double pad = padding(theme, options);
    for (const Shadow& light : capLights(theme)) {
        if (light.color.a <= 0) {
            continue;
        }
        const double e = blurReach(light, s) - pad;
        const double dx = s * light.x;
        const double dy = s * light.y;
        room.top = std::max(room.top, e - dy);
        room.left = std::max(room.left, e - dx);
        room.bottom = std::max(room.bottom, e + dy);
        room.right = std::max(room.right, e + dx);
    }
    for (double* side : {&room.top, &room.left, &room.bottom, &room.right}) {
        *side = std::ceil(std::max(*side, 0.0));
    }
    return room;
}

bool plateShadowShowsUncomposited(const Theme& theme, const RenderOptions& options) {
    const auto& shadow = theme.plate.shadow;
    if (theme.plate.material == PlateMaterial::none || !shadow || shadow->color.a <= 0) {
        return false;
    }
    if (plateFrameWidth(theme, options) > 0 && theme.plate.frame->colour.a < 1) {
        return true;
    }
    // The caps' lights reach past the plate from inside its padding. Lengths here are all the theme's,
    // at any scale alike.
    double alpha = alphaBeyond(*shadow);
    for (const Shadow& light : capLights(theme)) {
        alpha += alphaBeyond(light, theme.plate.padding);
    }
    // Half opacity is 128 of 255. The painter blurs in three box passes, a few levels off the Gaussian's
    // bound: four levels short of half count as reaching it.
    return alpha * 255 >= 124;
}

Shadow lightShape(const Backlight& backlight) {
    if (backlight.mode == BacklightMode::underglow) {
        return {backlight.colour, 12, 0, 3, {}};
    }
    return {backlight.colour, 16, 0, 0, {}};
}

std::vector<Shadow> capLights(const Theme& theme) {
    std::vector<Shadow> lights;
    if (theme.backlight.mode != BacklightMode::off) {
        lights.push_back(lightShape(theme.backlight));
    }
    if (theme.press.effect == PressEffect::glow && theme.press.glow) {
        lights.push_back(*theme.press.glow);
    }
    return lights;
}

Fill opaque(const Fill& fill, const ThemeColor& over) {
    if (const auto* solid = std::get_if<Fill::Solid>(&fill.value)) {
        return Fill::solid(solid->color.composited(over));
    }
    if (const auto* linear = std::get_if<Fill::Linear>(&fill.value)) {
        return Fill::linear(linear->top.composited(over), linear->bottom.composited(over));
    }
    GradientFill gradient = std::get<GradientFill>(fill.value);
    gradient.from = gradient.from.composited(over);
    gradient.to = gradient.to.composited(over);
    return Fill::gradient(std::move(gradient));
}

bool isOpaque(const Fill& fill) {
    const auto [first, last] = fill.stops();
    return first.a >= 1 && last.a >= 1;
}

PlateLayout plateLayout(const KeyboardGeometry& geometry, const Theme& theme, const RenderOptions& options) {
    const PlateStyle& plate = theme.plate;
    const double s = scale(options);
    const QSizeF size = boardSize(geometry, theme, options);

    PlateLayout layout;
    layout.bounds = QRectF(QPointF(0, 0), size);
    layout.radii = PlateDecor::radii(plate, size, s);
    layout.hidden = plate.material == PlateMaterial::none;
    layout.fill = options.reduceTransparency
                      ? opaque(plate.fill, Backdrops::under(plate.material, options.backdrop))
                      : plate.fill;
    if (plate.shadow) {
        const Shadow& shadow = *plate.shadow;
        layout.shadowMaskMargin = 2 * s * (shadow.radius + std::abs(shadow.x) + std::abs(shadow.y)) + 4;
    }

    const double fw = plateFrameWidth(theme, options);
    if (plate.frame && fw > 0 && !layout.hidden) {
        const ThemeColor colour = options.reduceTransparency
                                      ? plate.frame->colour.composited(options.backdrop)
                                      : plate.frame->colour;
        layout.frame = PlateLayout::Frame{fw, colour, !isOpaque(layout.fill)};
    }
    if (plate.grid && !layout.hidden) {
        layout.grid =
            PlateLayout::Grid{plate.grid->spacing * s, plate.grid->lineWidth * s, plate.grid->colour};
    }
    return layout;
}

}  // namespace orvanta::BoardMetrics
