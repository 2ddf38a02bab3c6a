#pragma once
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

#include "core/geometry/keyboard_geometry.h"
#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"
#include "render/board/backdrops.h"
#include "render/board/plate_decor.h"

namespace orvanta {

// How one board is drawn. Theme lengths are given for a key Theme::referenceUnit points wide and drawn
// at unit ÷ referenceUnit of that.
struct RenderOptions {
    // Points per key unit of the geometry.
    double unit = Theme::referenceUnit;
    bool reduceMotion = false;
    bool increaseContrast = false;
    // Pixels per point of every layer that draws content.
    double contentsScale = 1;
    // Translucent plate, frame, tag and callout are made opaque over the backdrop.
    bool reduceTransparency = false;
    // What is assumed to lie behind the board.
    ThemeColor backdrop = Backdrops::desktop;

    bool operator==(const RenderOptions&) const = default;
};

// The margins a window needs around the board so that nothing the board casts is cut off.
struct ShadowRoom {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    static constexpr ShadowRoom zero() { return {}; }
    bool operator==(const ShadowRoom&) const = default;
};

// What the plate's layers are given: everything but the outlines, which come from the corner radii.
struct PlateLayout {
    struct Frame {
        // How far the ring reaches beyond the plate on every side.
        double width = 0;
        ThemeColor colour;
        // A translucent plate must not show the frame's paint through it, so the frame is cut out
        // along the plate's outline.
        bool cutout = false;
        bool operator==(const Frame&) const = default;
    };
    struct Grid {
        double spacing = 0;
        double lineWidth = 0;
        ThemeColor colour;
        bool operator==(const Grid&) const = default;
    };

    QRectF bounds;
    PlateDecor::Radii radii;
    // The plate, its shadow, frame and grid are all hidden under the material none.
    bool hidden = false;
    Fill fill;
    // How far the shadow's mask reaches beyond the plate, so that a blurred shadow is never clipped.
    double shadowMaskMargin = 0;
    std::optional<Frame> frame;
    std::optional<Grid> grid;

    bool operator==(const PlateLayout&) const = default;
};

// The board's measures, answered before the board is drawn so that windows and previews can be placed.
namespace BoardMetrics {

// The theme length scale.
double scale(const RenderOptions& options);

QSizeF boardSize(const KeyboardGeometry& geometry, const Theme& theme, const RenderOptions& options);
// Each corner (the theme's own corners, else its radius) scaled, kept between 0 and half the smaller side
// of the board.
CornerRadii plateCorners(const KeyboardGeometry& geometry, const Theme& theme, const RenderOptions& options);
// The frame ring's width beyond the plate; 0 without a frame and under the material none.
double plateFrameWidth(const Theme& theme, const RenderOptions& options);
ShadowRoom shadowRoom(const Theme& theme, const RenderOptions& options);
// Whether the plate's shadow changes what a window without a compositing manager shows. Such a window
// shows only pixels at least half opaque, in their own colour: outside the plate that is a shadow dark
// enough to reach half opacity there by itself or with the caps' lights, or one under a translucent frame.
bool plateShadowShowsUncomposited(const Theme& theme, const RenderOptions& options);

// The shadow a cap casts for its backlight.
Shadow lightShape(const Backlight& backlight);
// The shadows caps cast beyond their own frames: the backlight's, then the press glow.
std::vector<Shadow> capLights(const Theme& theme);

// Every colour of the fill laid over the colour, opaque; a gradient keeps its shape and extra keys.
Fill opaque(const Fill& fill, const ThemeColor& over);
// Both end stops fully opaque.
bool isOpaque(const Fill& fill);

PlateLayout plateLayout(const KeyboardGeometry& geometry, const Theme& theme, const RenderOptions& options);

}  // namespace BoardMetrics
}  // namespace orvanta
