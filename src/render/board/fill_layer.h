#pragma once
#include <QPainterPath>
#include <optional>

#include "core/theme/fill.h"
#include "core/theme/theme_color.h"
#include "render/gfx/custom_layer.h"

namespace orvanta {

// Paints one outline with a theme fill, optionally leaving a hole, with an inner ring and a light band
// along the top edge (y grows downwards, so the top is the smallest y). Setting a property does not
// redraw: the owner sets what it needs and then asks for display, so an unchanged look costs no drawing.
class FillLayer final : public gfx::CustomLayer {
public:
    const std::optional<QPainterPath>& shape() const { return shape_; }
    void setShape(std::optional<QPainterPath> shape) { shape_ = std::move(shape); }
    const Fill& fill() const { return fill_; }
    void setFill(Fill fill) { fill_ = std::move(fill); }
    const std::optional<QPainterPath>& cutout() const { return cutout_; }
    void setCutout(std::optional<QPainterPath> cutout) { cutout_ = std::move(cutout); }
    const std::optional<ThemeColor>& ring() const { return ring_; }
    void setRing(std::optional<ThemeColor> ring) { ring_ = ring; }
    double ringWidth() const { return ringWidth_; }
    void setRingWidth(double width) { ringWidth_ = width; }
    const std::optional<ThemeColor>& highlight() const { return highlight_; }
    void setHighlight(std::optional<ThemeColor> highlight) { highlight_ = highlight; }
    double highlightWidth() const { return highlightWidth_; }
    void setHighlightWidth(double width) { highlightWidth_ = width; }

    // Draw again with the current properties at the next paint.
    void display() { setNeedsDisplay(); }
    // Passes through the drawing so far, an empty shape included.
    int drawCount() const { return drawCount_; }

    // The drawing itself, into any painter whose coordinates are the layer's.
    void paint(QPainter& painter) const;

protected:
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    std::optional<QPainterPath> shape_;
    Fill fill_ = Fill::solid({0, 0, 0, 1});
    std::optional<QPainterPath> cutout_;
    std::optional<ThemeColor> ring_;
    double ringWidth_ = 1;
    std::optional<ThemeColor> highlight_;
    double highlightWidth_ = 1;
    mutable int drawCount_ = 0;
};

}  // namespace orvanta
