#pragma once
#include <QPainterPath>
#include <QPointF>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry/key_cap.h"
#include "core/keys/key_state.h"
#include "core/legends/legend_set.h"
#include "core/theme/fill.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"
#include "render/board/board_metrics.h"
#include "render/board/cap_model.h"
#include "render/legends/legend_typeface.h"
#include "render/legends/pixel_mask_source.h"

namespace orvanta {

// What a cap showing a cheatsheet face is painted with, and one opaque colour standing for that paint
// over the plate.
struct CheatSurface {
    Fill fill;
    ThemeColor on;
    bool operator==(const CheatSurface&) const = default;
};

// Turns one cap of the geometry, with the board's theme, legends and options, into the model its layers
// draw. Pure: nothing here touches a layer, and colours are worked out arithmetically in sRGB.
namespace CapLayout {

// What every cap of one board shares; the board makes it afresh from its own state.
struct Context {
    Theme theme;
    LegendSet legends;
    RenderOptions options;
    CharacterLayer layer = CharacterLayer::base;
    // The theme's legend look, its family kept only when it is installed.
    LegendTypeface typeface;
    // From cheatSurface for this theme and these options.
    CheatSurface cheat;
    // Where pixel-look legends get their masks; none draws them as text.
    std::shared_ptr<const PixelMaskSource> pixelMasks;

    bool operator==(const Context&) const = default;
};

CapModel model(const KeyCap& cap, const Context& context);

CheatSurface cheatSurface(const Theme& theme, const RenderOptions& options);
// One colour standing for the plate behind the caps. Under the material none it is the backdrop itself,
// its alpha included.
ThemeColor plateColour(const Theme& theme, const RenderOptions& options);
// Every opaque colour the plate can show.
std::vector<ThemeColor> plateSpan(const Theme& theme, const RenderOptions& options);
// Every judged colour of the fill over every colour below, once each, in order of first appearance.
std::vector<ThemeColor> span(const Fill& fill, std::span<const ThemeColor> under);
// A closed outline through the points whose corners are rounded, each radius kept to half of the shorter
// edge beside it. No points give an empty path.
QPainterPath roundedPolygon(std::span<const QPointF> points, double radius);

}  // namespace CapLayout
}  // namespace orvanta
