#include "render/board/cap_text_layer.h"

#include <QFontMetricsF>
#include <QPainter>

namespace orvanta {

void CapTextLayer::setString(const QString& string) {
    if (string == string_) {
        return;
    }
    string_ = string;
    changed(Change::content);
}

void CapTextLayer::setFont(const gfx::Font& font) {
    assign(font_, font, Change::content);
}

bool CapTextLayer::contentTintable() const {
    return string_.size() == 1 || (string_.size() == 2 && string_.at(0).isHighSurrogate());
}

void CapTextLayer::drawContent(QPainter& painter, const gfx::Animatables& state,
                               const gfx::ContentSpace& space) const {
    const QFont font = gfx::qtFont(font_, *painter.device());
    const QFontMetricsF metrics(font, painter.device());
    painter.setWorldTransform(space.uprightToLocal, true);
    painter.setClipRect(QRectF(QPointF(0, 0), space.bounds.size()), Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(state.foregroundColor);
    const double x = (space.bounds.width() - metrics.horizontalAdvance(string_)) / 2;
    painter.drawText(QPointF(x, metrics.ascent()), string_);
}

}  // namespace orvanta
