#pragma once
#include <QRectF>
#include <functional>

#include "render/gfx/layer.h"

namespace orvanta::gfx {

// Draws itself through a callback, in the layer's coordinates, clipped to its bounds. The drawing is
// kept until the bounds or the contents scale change or the owner asks for a redraw. Kinds of layer
// with drawing of their own may derive from it and override draw().
class CustomLayer : public Layer {
public:
    using Drawer = std::function<void(QPainter& painter, const QRectF& bounds)>;

    void setDrawer(Drawer drawer);
    // Draw again at the next paint.
    void setNeedsDisplay();

protected:
    virtual void draw(QPainter& painter, const QRectF& bounds) const;
    bool drawsContent() const override { return true; }
    void drawContent(QPainter& painter, const Animatables& state, const ContentSpace& space) const override;

private:
    Drawer drawer_;
};

}  // namespace orvanta::gfx
