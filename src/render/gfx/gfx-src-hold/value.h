#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <variant>

namespace orvanta::gfx {

// What a layer stores under a key and what an animation carries from and to.
using Value = std::variant<std::monostate, bool, std::int64_t, double, QString, QPointF, QSizeF, QRectF, QColor,
                           QTransform, QImage>;

// A number held as either an integer or a double.
std::optional<double> number(const Value& value);

// A 2D affine transform taken apart into the pieces that blend on their own, so that a turn blends as
// a turn and not as a shrinking matrix.
struct TransformParts {
    double translateX = 0;
    double translateY = 0;
    double angle = 0;  // radians
    double scaleX = 1;
    double scaleY = 1;
    double skew = 0;

    bool operator==(const TransformParts&) const = default;
};

TransformParts decompose(const QTransform& transform);
QTransform compose(const TransformParts& parts);

// The value a fraction `t` of the way from one value to another. Numbers, points, sizes, rectangles,
// colours (sRGB components) and transforms blend; anything else steps to `to` at t = 1. Values of
// different kinds do not blend: the answer is none.
std::optional<Value> interpolate(const Value& from, const Value& to, double t);

}  // namespace orvanta::gfx
