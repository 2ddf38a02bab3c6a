#pragma once
#include <QColor>
#include <QGradientStops>
#include <optional>

#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "core/theme/theme_color.h"

namespace orvanta::gfx {
class Layer;
}

namespace orvanta {

// Theme values as drawing values. Every colour is sRGB, made from the theme colour's components as they
// stand.
namespace ColorConversion {

// The colour with its four components unclamped.
QColor qColor(const ThemeColor& colour);

// The fill's two end stops at 0 and 1: a solid colour twice, top then bottom, from then to.
QGradientStops gradient(const Fill& fill);

// No shadow only turns the layer's shadow off, so a shadow that comes back keeps its old shape until set.
// Theme radii read like blur radii, twice the sigma the engine blurs with, hence the half.
void applyShadow(const std::optional<Shadow>& shadow, gfx::Layer& layer, double scale);

}  // namespace ColorConversion
}  // namespace orvanta
