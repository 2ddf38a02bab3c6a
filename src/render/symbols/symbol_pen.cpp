#include "render/symbols/symbol_pen.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanta {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

QPainterPath polylinePath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points) {
    QPainterPath path = polylinePath(points);
    path.closeSubpath();
    return path;
}

QPainterPath circlePath(double cx, double cy, double r) {
    return ellipsePath(cx, cy, r, r);
}

QPainterPath ellipsePath(double cx, double cy, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath roundedRectPath(double x, double y, double w, double h, double r) {
    QPainterPath path;
    if (r > 0) {
        path.addRoundedRect(QRectF(x, y, w, h), r, r);
    } else {
        path.addRect(QRectF(x, y, w, h));
    }
    return path;
}

QPointF onCircle(double cx, double cy, double r, double angle) {
    return {cx + r * std::cos(radians(angle)), cy + r * std::sin(radians(angle))};
}

QPainterPath arcPath(double cx, double cy, double r, double from, double to) {
    // Qt counts angles anticlockwise on screen; the artwork counts them clockwise.
    QPainterPath path;
    const QRectF square(cx - r, cy - r, 2 * r, 2 * r);
    path.arcMoveTo(square, -from);
    path.arcTo(square, -from, -(to - from));
    return path;
}

QPainterPath SymbolPen::outline(const QPainterPath& centreLine, double width) const {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(transform_.map(centreLine));
}

void SymbolPen::stroke(const QPainterPath& centreLine) {
    result_ = result_.united(outline(centreLine, width_));
}

void SymbolPen::dashed(const QPainterPath& centreLine, double dash, double gap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width_);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Round caps reach half a stroke past each end of a dash, so the pattern is shortened by that.
    const double reach = width_;
    stroker.setDashPattern({std::max(0.01, dash - reach) / width_, (gap + reach) / width_});
    result_ = result_.united(stroker.createStroke(transform_.map(centreLine)));
}

void SymbolPen::fill(const QPainterPath& shape) {
    result_ = result_.united(transform_.map(shape));
}

void SymbolPen::solid(const QPainterPath& shape) {
    fill(shape);
    stroke(shape);
}

void SymbolPen::knock(const QPainterPath& centreLine) {
    result_ = result_.subtracted(outline(centreLine, width_));
}

void SymbolPen::knockFill(const QPainterPath& shape) {
    result_ = result_.subtracted(transform_.map(shape));
}

void SymbolPen::clear(const QPainterPath& centreLine, double margin) {
    result_ = result_.subtracted(outline(centreLine, width_ + 2 * margin));
}

QPainterPath SymbolPen::dotPath(double cx, double cy) const {
    return circlePath(cx, cy, 0.72 * width_);
}

void SymbolPen::dot(double cx, double cy) {
    fill(dotPath(cx, cy));
}

void SymbolPen::head(double x, double y, double angle, double size) {
    stroke(polylinePath(
        {onCircle(x, y, size, angle + 180 - 45), {x, y}, onCircle(x, y, size, angle + 180 + 45)}));
}

void SymbolPen::arrow(double x1, double y1, double x2, double y2, double size) {
    line(x1, y1, x2, y2);
    head(x2, y2, std::atan2(y2 - y1, x2 - x1) * 180.0 / std::numbers::pi, size);
}

}  // namespace orvanta
