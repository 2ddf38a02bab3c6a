#include "render/board/plate_decor.h"

#include <algorithm>
#include <cmath>

namespace orvanta::PlateDecor {
namespace {

// The point on the way from `from` to `to` at `distance` from `from`.
QPointF toward(const QPointF& from, const QPointF& to, double distance) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 0) {
        return from;
    }
    return from + d * (distance / length);
}

// A tangent arc through `corner` from the edge coming in to the edge going out to `next`, for a
// rectangle's right-angled corners: a quarter circle of `radius`.
void cornerArc(QPainterPath& path, const QPointF& corner, const QPointF& next, double radius) {
    if (radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF start = toward(corner, path.currentPosition(), radius);
    const QPointF end = toward(corner, next, radius);
    path.lineTo(start);
    // The arc's centre sits `radius` in from both edges.
    const QPointF centre = start + (end - corner);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const double startAngle = std::atan2(-(start.y() - centre.y()), start.x() - centre.x()) * 180 / M_PI;
    double sweep = std::atan2(-(end.y() - centre.y()), end.x() - centre.x()) * 180 / M_PI - startAngle;
    while (sweep > 180) {
        sweep -= 360;
    }
    while (sweep < -180) {
        sweep += 360;
    }
    path.arcTo(box, startAngle, sweep);
}

}  // namespace

Radii radii(const PlateStyle& plate, const QSizeF& size, double scale) {
    const double limit = std::max(std::min(size.width(), size.height()) / 2, 0.0);
    const auto clamp = [&](double value) { return std::min(limit, std::max(value * scale, 0.0)); };
    if (!plate.corners) {
        const double r = clamp(plate.radius);
        return {r, r, r, r};
    }
    return {clamp(plate.corners->topLeft), clamp(plate.corners->topRight), clamp(plate.corners->bottomRight),
            clamp(plate.corners->bottomLeft)};
}

QPainterPath path(const QRectF& rect, const Radii& radii) {
    QPainterPath outline;
    if (radii.topLeft == radii.topRight && radii.topLeft == radii.bottomRight &&
        radii.topLeft == radii.bottomLeft) {
        outline.addRoundedRect(rect, radii.topLeft, radii.topLeft);
        return outline;
    }
    const QPointF tl = rect.topLeft();
    const QPointF tr(rect.right(), rect.top());
    const QPointF br = rect.bottomRight();
    const QPointF bl(rect.left(), rect.bottom());
    outline.moveTo(rect.left() + radii.topLeft, rect.top());
    cornerArc(outline, tr, br, radii.topRight);
    cornerArc(outline, br, bl, radii.bottomRight);
    cornerArc(outline, bl, tl, radii.bottomLeft);
    cornerArc(outline, tl, tr, radii.topLeft);
    outline.closeSubpath();
    return outline;
}

QPainterPath frameOutline(const QRectF& rect, const Radii& radii, double width) {
    const auto grow = [&](double r) { return r > 0 ? r + width : 0.0; };
    return path(rect.adjusted(-width, -width, width, width),
                {grow(radii.topLeft), grow(radii.topRight), grow(radii.bottomRight), grow(radii.bottomLeft)});
}

}  // namespace orvanta::PlateDecor
