#include "render/gfx/shape_layer.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <utility>

namespace orvanta::gfx {

namespace {

bool paints(const std::optional<QColor>& colour) {
    return colour && colour->isValid() && colour->alpha() > 0;
}

QPen strokePen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

}  // namespace

void ShapeLayer::setPath(const QPainterPath& path) {
    if (path == path_) {
        return;
    }
    path_ = path;
    changed(Change::content);
}

void ShapeLayer::setFillColor(std::optional<QColor> colour) {
    if (colour == fillColor_) {
        return;
    }
    fillColor_ = std::move(colour);
    changed(Change::content);
}

void ShapeLayer::setFillRule(FillRule rule) {
    assign(fillRule_, rule, Change::content);
}

void ShapeLayer::setStrokeColor(std::optional<QColor> colour) {
    if (colour == strokeColor_) {
        return;
    }
    strokeColor_ = std::move(colour);
    changed(Change::content);
}

void ShapeLayer::setLineWidth(double width) {
    assign(lineWidth_, width, Change::content);
}

QRectF ShapeLayer::contentExtent(const Animatables&) const {
    if (path_.isEmpty()) {
        return {};
    }
    QRectF extent = paints(fillColor_) ? path_.boundingRect() : QRectF();
    if (paints(strokeColor_) && lineWidth_ > 0) {
        QPainterPathStroker stroker(strokePen(*strokeColor_, lineWidth_));
        extent |= stroker.createStroke(path_).boundingRect();
    }
    return extent;
}

QPainterPath ShapeLayer::filledPath() const {
    QPainterPath path = path_;
    path.setFillRule(fillRule_ == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return path;
}

void ShapeLayer::drawContent(QPainter& painter, const Animatables&, const ContentSpace&) const {
    if (path_.isEmpty()) {
        return;
    }
    const QPainterPath path = filledPath();
    if (paints(fillColor_)) {
        painter.fillPath(path, *fillColor_);
    }
    if (paints(strokeColor_) && lineWidth_ > 0) {
        painter.strokePath(path, strokePen(*strokeColor_, lineWidth_));
    }
}

std::optional<Layer::FilledPath> ShapeLayer::onlyFill(const Animatables&) const {
    if (path_.isEmpty() || !paints(fillColor_) || (paints(strokeColor_) && lineWidth_ > 0)) {
        return std::nullopt;
    }
    return FilledPath{filledPath(), *fillColor_};
}

}  // namespace orvanta::gfx
