#include "app/settings/pickers/layer_picture.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace orvanta {

LayerPicture::LayerPicture(QWidget* parent) : QWidget(parent) {}

void LayerPicture::setImage(QImage image) {
    const QSize before = sizeHint();
    image_ = std::move(image);
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QSize LayerPicture::sizeHint() const {
    if (image_.isNull())
        return {0, 0};
    const double ratio = image_.devicePixelRatio() > 0 ? image_.devicePixelRatio() : 1;
    return {static_cast<int>(std::ceil(image_.width() / ratio)),
            static_cast<int>(std::ceil(image_.height() / ratio))};
}

QPoint LayerPicture::pictureOrigin() const {
    const QSize picture = sizeHint();
    return {static_cast<int>(std::round((width() - picture.width()) * 0.5)),
            static_cast<int>(std::round((height() - picture.height()) * 0.5))};
}

void LayerPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (backdrop_) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(rounded, *backdrop_);
    }
    if (!image_.isNull())
        painter.drawImage(pictureOrigin(), image_);
}

}  // namespace orvanta
