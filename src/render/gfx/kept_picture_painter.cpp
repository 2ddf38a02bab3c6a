#include "render/gfx/kept_picture_painter.h"

#include <QColorSpace>

namespace orvanta::gfx {

namespace {

QImage over(QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    QImage view(picture.bits(), picture.width(), picture.height(), picture.bytesPerLine(), picture.format());
    view.setDevicePixelRatio(picture.devicePixelRatio());
    view.setDotsPerMeterX(picture.dotsPerMeterX());
    view.setDotsPerMeterY(picture.dotsPerMeterY());
    if (picture.colorSpace().isValid()) {
        view.setColorSpace(picture.colorSpace());
    }
    if (picture.colorCount() > 0) {
        view.setColorTable(picture.colorTable());
    }
    return view;
}

}  // namespace

KeptPicturePainter::KeptPicturePainter(QImage& picture) : view_(over(picture)) {
    if (!view_.isNull()) {
        begin(&view_);
    }
}

KeptPicturePainter::~KeptPicturePainter() {
    if (isActive()) {
        end();
    }
}

}  // namespace orvanta::gfx
