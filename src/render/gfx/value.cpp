#include "render/gfx/value.h"

#include <cmath>
#include <numbers>

namespace orvanta::gfx {

namespace {

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

QColor blend(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    return QColor::fromRgbF(static_cast<float>(lerp(x.redF(), y.redF(), t)),
                            static_cast<float>(lerp(x.greenF(), y.greenF(), t)),
                            static_cast<float>(lerp(x.blueF(), y.blueF(), t)),
                            static_cast<float>(lerp(x.alphaF(), y.alphaF(), t)));
}

QTransform blend(const QTransform& a, const QTransform& b, double t) {
    const TransformParts x = decompose(a);
    const TransformParts y = decompose(b);
    double turn = y.angle - x.angle;
    // The short way round.
    while (turn > std::numbers::pi) {
        turn -= 2 * std::numbers::pi;
    }
    while (turn < -std::numbers::pi) {
        turn += 2 * std::numbers::pi;
    }
    return compose({lerp(x.translateX, y.translateX, t), lerp(x.translateY, y.translateY, t),
                    x.angle + turn * t, lerp(x.scaleX, y.scaleX, t), lerp(x.scaleY, y.scaleY, t),
                    lerp(x.skew, y.skew, t)});
}

}  // namespace

std::optional<double> number(const Value& value) {
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    return std::nullopt;
}

TransformParts decompose(const QTransform& m) {
    // Qt maps x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy; the matrix is rotation × skew × scale.
    TransformParts parts;
    parts.translateX = m.dx();
    parts.translateY = m.dy();
    const double sx = std::hypot(m.m11(), m.m12());
    if (sx == 0) {
        parts.scaleX = 0;
        parts.scaleY = m.m22();
        parts.skew = parts.scaleY != 0 ? m.m21() / parts.scaleY : 0;
        return parts;
    }
    const double angle = std::atan2(m.m12(), m.m11());
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    parts.angle = angle;
    parts.scaleX = sx;
    parts.scaleY = -s * m.m21() + c * m.m22();
    parts.skew = parts.scaleY != 0 ? (c * m.m21() + s * m.m22()) / parts.scaleY : 0;
    return parts;
}

QTransform compose(const TransformParts& p) {
    const double c = std::cos(p.angle);
    const double s = std::sin(p.angle);
    return QTransform(c * p.scaleX, s * p.scaleX, p.scaleY * (c * p.skew - s), p.scaleY * (s * p.skew + c),
                      p.translateX, p.translateY);
}

std::optional<Value> interpolate(const Value& from, const Value& to, double t) {
    if (const auto a = number(from), b = number(to); a && b) {
        return lerp(*a, *b, t);
    }
    if (from.index() != to.index()) {
        return std::nullopt;
    }
    if (const auto* a = std::get_if<QPointF>(&from)) {
        const auto& b = std::get<QPointF>(to);
        return QPointF(lerp(a->x(), b.x(), t), lerp(a->y(), b.y(), t));
    }
    if (const auto* a = std::get_if<QSizeF>(&from)) {
        const auto& b = std::get<QSizeF>(to);
        return QSizeF(lerp(a->width(), b.width(), t), lerp(a->height(), b.height(), t));
    }
    if (const auto* a = std::get_if<QRectF>(&from)) {
        const auto& b = std::get<QRectF>(to);
        return QRectF(lerp(a->x(), b.x(), t), lerp(a->y(), b.y(), t), lerp(a->width(), b.width(), t),
                      lerp(a->height(), b.height(), t));
    }
    if (const auto* a = std::get_if<QColor>(&from)) {
        return blend(*a, std::get<QColor>(to), t);
    }
    if (const auto* a = std::get_if<QTransform>(&from)) {
        return blend(*a, std::get<QTransform>(to), t);
    }
    return t >= 1 ? to : from;
}

}  // namespace orvanta::gfx
