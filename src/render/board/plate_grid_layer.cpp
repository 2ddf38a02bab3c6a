#include "render/board/plate_grid_layer.h"

#include <QPainter>

namespace orvanta {

void PlateGridLayer::draw(QPainter& painter, const QRectF& bounds) const {
    ++drawCount_;
    if (!clip || !(spacing >= 0.5) || !(lineWidth > 0)) {
        return;
    }
    painter.save();
    QPainterPath area = *clip;
    area.setFillRule(Qt::WindingFill);
    painter.setClipPath(area, Qt::IntersectClip);
    const QColor ink = QColor::fromRgbF(static_cast<float>(colour.r), static_cast<float>(colour.g),
                                        static_cast<float>(colour.b), static_cast<float>(colour.a));
    const double w = bounds.width();
    const double h = bounds.height();
    // Positions come from the bar's index, not from adding steps, so that rounding never drifts.
    for (int k = 0;; ++k) {
        const double y = h - lineWidth - k * spacing;
        if (!(y > -lineWidth)) {
            break;
        }
        painter.fillRect(QRectF(bounds.left(), bounds.top() + y, w, lineWidth), ink);
    }
    for (int k = 0;; ++k) {
        const double x = k * spacing;
        if (!(x < w)) {
            break;
        }
        painter.fillRect(QRectF(bounds.left() + x, bounds.top(), lineWidth, h), ink);
    }
    painter.restore();
}

}  // namespace orvanta
