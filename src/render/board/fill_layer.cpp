#include "render/board/fill_layer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "render/board/color_conversion.h"

namespace orvanta {

namespace {

QBrush brush(const QGradientStops& stops, QGradient&& gradient) {
    gradient.setStops(stops);
    gradient.setSpread(QGradient::PadSpread);
    return QBrush(gradient);
}

// Everything the paint may cover. Path clipping is aliased in the raster engine, so the areas are cut
// as paths and filled with antialiasing instead of clipping the painter.
void paintFill(QPainter& painter, const QPainterPath& area, const QRectF& box, const Fill& fill) {
    const QGradientStops stops = ColorConversion::gradient(fill);
    if (const auto* solid = std::get_if<Fill::Solid>(&fill.value)) {
        painter.fillPath(area, ColorConversion::qColor(solid->color));
        return;
    }
    if (std::holds_alternative<Fill::Linear>(fill.value)) {
        painter.fillPath(
            area, brush(stops, QLinearGradient(box.center().x(), box.top(), box.center().x(), box.bottom())));
        return;
    }
    const auto& gradient = std::get<GradientFill>(fill.value);
    if (const auto* linear = std::get_if<GradientFill::Linear>(&gradient.shape)) {
        const double turn = linear->degrees / 180 * std::numbers::pi;
        const double s = std::sin(turn);
        const double c = std::cos(turn);
        const double length = std::abs(box.width() * s) + std::abs(box.height() * c);
        const QPointF mid = box.center();
        const QPointF start(mid.x() - s * length / 2, mid.y() + c * length / 2);
        const QPointF end(mid.x() + s * length / 2, mid.y() - c * length / 2);
        painter.fillPath(area, brush(stops, QLinearGradient(start, end)));
        return;
    }
    const auto& radial = std::get<GradientFill::Radial>(gradient.shape);
    const double rx = box.width() * radial.width;
    const double ry = box.height() * radial.height;
    if (!(rx > 0) || !(ry > 0)) {
        painter.fillPath(area, ColorConversion::qColor(gradient.to));
        return;
    }
    // A unit circle stretched to the ellipse: outside it the last stop carries on.
    QBrush ellipse = brush(stops, QRadialGradient(QPointF(0, 0), 1.0));
    ellipse.setTransform(QTransform::fromTranslate(box.left() + box.width() * radial.centreX,
                                                   box.top() + box.height() * radial.centreY)
                             .scale(rx, ry));
    painter.fillPath(area, ellipse);
}

}  // namespace

void FillLayer::draw(QPainter& painter, const QRectF&) const {
    paint(painter);
}

void FillLayer::paint(QPainter& painter) const {
    ++drawCount_;
    if (!shape_) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);

    QPainterPath shape = *shape_;
    shape.setFillRule(Qt::WindingFill);
    QPainterPath area = shape;
    if (cutout_) {
        // The shape and the cutout even-odd, inside the shape: the cutout becomes a hole.
        area = shape.subtracted(*cutout_);
    }
    const QRectF box = shape.controlPointRect();
    paintFill(painter, area, box, fill_);

    if (highlight_) {
        // What a lowered copy leaves uncovered is a band along the top edge, corners included.
        painter.fillPath(area.subtracted(shape.translated(0, highlightWidth_)),
                         ColorConversion::qColor(*highlight_));
    }
    if (ring_ && ringWidth_ > 0) {
        // A stroke centred on the outline, of which only the inner half stays.
        QPainterPathStroker stroker;
        stroker.setWidth(2 * ringWidth_);
        stroker.setJoinStyle(Qt::MiterJoin);
        painter.fillPath(area.intersected(stroker.createStroke(shape)), ColorConversion::qColor(*ring_));
    }
    painter.restore();
}

}  // namespace orvanta
