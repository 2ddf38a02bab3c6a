#include "app/overlay/painted_panel.h"

#include <QPainter>
#include <QScreen>
#include <cmath>

namespace orvanta {

PaintedPanel::PaintedPanel(const QString& title, bool clickThrough) : window_(title, clickThrough) {}

void PaintedPanel::setFrame(const ScreenRect& frame) {
    const QSizeF size(frame.width, frame.height);
    const bool resized = size != size_;
    size_ = size;
    origin_ = {frame.x, frame.y};
    if (resized) {
        redraw();
    }
    window_.setFrame(frame);
}

void PaintedPanel::redraw() {
    const double scale = window_.screen() != nullptr ? window_.screen()->devicePixelRatio() : 1.0;
    const QSize pixels(std::max(1, int(std::ceil(size_.width() * scale))),
                       std::max(1, int(std::ceil(size_.height() * scale))));
    if (picture_.size() != pixels) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    picture_.fill(Qt::transparent);
    {
        QPainter painter(&picture_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter, size_);
    }
    ++paints_;
    window_.present(picture_, scale, {});
}

}  // namespace orvanta
