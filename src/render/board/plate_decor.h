#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include "core/theme/theme.h"

namespace orvanta {

// The plate's corners and outlines, from its theme style.
namespace PlateDecor {

// In the board's y-down space: the corners at (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY).
struct Radii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    bool operator==(const Radii&) const = default;
};

// Each corner (the style's own corners, else its radius) times the scale, between 0 and half the smaller
// side of the size.
Radii radii(const PlateStyle& plate, const QSizeF& size, double scale);
// The rounded outline; four equal radii give a plain rounded rectangle.
QPainterPath path(const QRectF& rect, const Radii& radii);
// The outline of a ring `width` wide around the rectangle: every rounded corner grows by the width, a
// square one stays square.
QPainterPath frameOutline(const QRectF& rect, const Radii& radii, double width);

}  // namespace PlateDecor
}  // namespace orvanta
