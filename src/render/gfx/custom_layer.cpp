#include "render/gfx/custom_layer.h"

#include <QPainter>
#include <utility>

namespace orvanta::gfx {

void CustomLayer::setDrawer(Drawer drawer) {
    drawer_ = std::move(drawer);
    changed(Change::content);
}

void CustomLayer::setNeedsDisplay() {
    changed(Change::content);
}

void CustomLayer::draw(QPainter& painter, const QRectF& bounds) const {
    if (drawer_) {
        drawer_(painter, bounds);
    }
}

void CustomLayer::drawContent(QPainter& painter, const Animatables& state, const ContentSpace&) const {
    painter.setClipRect(state.bounds, Qt::IntersectClip);
    draw(painter, state.bounds);
}

}  // namespace orvanta::gfx
