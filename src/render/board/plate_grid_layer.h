#pragma once
#include <QPainterPath>
#include <optional>

#include "core/theme/theme_color.h"
#include "render/gfx/custom_layer.h"

namespace orvanta {

// The plate's grid pattern: bars `lineWidth` wide every `spacing` points, the horizontal ones aligned with
// the bottom edge and the vertical ones with the left, clipped to the plate's outline. The owner sets
// the four properties and then asks for a redraw.
class PlateGridLayer final : public gfx::CustomLayer {
public:
    std::optional<QPainterPath> clip;
    double spacing = 12;
    double lineWidth = 1;
    ThemeColor colour{0, 0, 0, 0};

    // How often the grid has been drawn.
    int drawCount() const { return drawCount_; }

protected:
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    mutable int drawCount_ = 0;
};

}  // namespace orvanta
