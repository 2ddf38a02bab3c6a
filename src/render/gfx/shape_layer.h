#pragma once
#include <QColor>
#include <QPainterPath>
#include <optional>

#include "render/gfx/layer.h"

namespace orvanta::gfx {

enum class FillRule { nonZero, evenOdd };

// Paints a path in the layer's coordinates: filled, stroked centred on the outline, or both. The path
// may reach beyond the bounds.
class ShapeLayer final : public Layer {
public:
    const QPainterPath& path() const { return path_; }
    void setPath(const QPainterPath& path);
    // None fills nothing.
    const std::optional<QColor>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<QColor> colour);
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule);
    // None strokes nothing.
    const std::optional<QColor>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<QColor> colour);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);

protected:
    bool drawsContent() const override { return true; }
    QRectF contentExtent(const Animatables& state) const override;
    void drawContent(QPainter& painter, const Animatables& state, const ContentSpace& space) const override;
    std::optional<FilledPath> onlyFill(const Animatables& state) const override;

private:
    // The path as it is filled: with the layer's fill rule.
    QPainterPath filledPath() const;

    QPainterPath path_;
    std::optional<QColor> fillColor_ = QColor(0, 0, 0);
    FillRule fillRule_ = FillRule::nonZero;
    std::optional<QColor> strokeColor_;
    double lineWidth_ = 1;
};

}  // namespace orvanta::gfx
