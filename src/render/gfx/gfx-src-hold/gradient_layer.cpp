#include "render/gfx/gradient_layer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <utility>

namespace orvanta::gfx {

void GradientLayer::setKind(GradientKind kind) { assign(kind_, kind, Change::content); }
void GradientLayer::setStartPoint(const QPointF& point) { assign(startPoint_, point, Change::content); }
void GradientLayer::setEndPoint(const QPointF& point) { assign(endPoint_, point, Change::content); }

void GradientLayer::setColors(std::vector<QColor> colors) {
    if (colors == colors_) {
        return;
    }
    colors_ = std::move(colors);
    changed(Change::content);
}

void GradientLayer::setLocations(std::vector<double> locations) {
    if (locations == locations_) {
        return;
    }
    locations_ = std::move(locations);
    changed(Change::content);
}

void GradientLayer::drawContent(QPainter& painter, const Animatables& state, const ContentSpace&) const {
    const QRectF& b = state.bounds;
    QGradientStops stops;
    const std::size_t n = colors_.size();
    for (std::size_t i = 0; i < n; ++i) {
        double at = locations_.size() == n ? locations_[i] : (n == 1 ? 0.0 : double(i) / double(n - 1));
        stops.append({std::clamp(at, 0.0, 1.0), colors_[i]});
    }
    auto point = [&](const QPointF& unit) {
        return QPointF(b.x() + unit.x() * b.width(), b.y() + unit.y() * b.height());
    };
    if (kind_ == GradientKind::axial) {
        QLinearGradient gradient(point(startPoint_), point(endPoint_));
        gradient.setStops(stops);
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(b, gradient);
        return;
    }
    const QPointF centre = point(startPoint_);
    const double rx = std::abs(endPoint_.x() - startPoint_.x()) * b.width();
    const double ry = std::abs(endPoint_.y() - startPoint_.y()) * b.height();
    if (!(rx > 0) || !(ry > 0)) {
        painter.fillRect(b, colors_.back());
        return;
    }
    // A unit circle stretched to the ellipse.
    const QTransform toEllipse = QTransform::fromScale(rx, ry) * QTransform::fromTranslate(centre.x(), centre.y());
    QRadialGradient gradient(QPointF(0, 0), 1);
    gradient.setStops(stops);
    gradient.setSpread(QGradient::PadSpread);
    painter.save();
    painter.setWorldTransform(toEllipse, true);
    painter.fillRect(toEllipse.inverted().mapRect(b), gradient);
    painter.restore();
}

}  // namespace orvanta::gfx
