#pragma once
#include <QColor>
#include <QPointF>
#include <vector>

#include "render/gfx/layer.h"

namespace orvanta::gfx {

enum class GradientKind {
    axial,   // along the line from the start point to the end point
    radial,  // an ellipse centred on the start point, reaching the end point's x and y
};

// Fills its bounds with a gradient. Points are fractions of the bounds in the layer's coordinates;
// colours spread evenly when the locations do not match them one to one; both ends extend.
class GradientLayer final : public Layer {
public:
    GradientKind kind() const { return kind_; }
    void setKind(GradientKind kind);
    const std::vector<QColor>& colors() const { return colors_; }
    void setColors(std::vector<QColor> colors);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    const QPointF& startPoint() const { return startPoint_; }
    void setStartPoint(const QPointF& point);
    const QPointF& endPoint() const { return endPoint_; }
    void setEndPoint(const QPointF& point);

protected:
    bool drawsContent() const override { return !colors_.empty(); }
    void drawContent(QPainter& painter, const Animatables& state, const ContentSpace& space) const override;

private:
    GradientKind kind_ = GradientKind::axial;
    std::vector<QColor> colors_;
    std::vector<double> locations_;
    QPointF startPoint_{0.5, 0};
    QPointF endPoint_{0.5, 1};
};

}  // namespace orvanta::gfx
