#include "render/gfx/offscreen.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "render/gfx/kept_picture_painter.h"
#include "render/gfx/media_clock.h"
#include "render/gfx/tree_painter.h"

namespace orvanta::gfx {

namespace {

constexpr double largestSide = 32767;

int pixels(double points, double scale) {
    const double exact = points * scale;
    if (!std::isfinite(exact)) {
        return 1;
    }
    return static_cast<int>(std::clamp(std::round(exact), 1.0, largestSide));
}

// The layer's own coordinates on a device `scale` units a point, its top-left corner (as seen) at the
// device's origin; above it the space is y-up like a host's.
QTransform placement(const Layer& layer, const Animatables& state, double scale) {
    const QRectF& b = state.bounds;
    QTransform m;
    if (layer.isGeometryFlipped()) {
        m = QTransform(1, 0, 0, -1, 0, 2 * b.y() + b.height());
    }
    m *= QTransform::fromTranslate(-b.x(), -(b.y() + b.height()));
    if (!state.transform.isIdentity()) {
        m *= state.transform;
    }
    return m * QTransform(scale, 0, 0, -scale, 0, 0);
}

void paintPlaced(QPainter& painter, const Layer& layer, double scale, const QSize& device,
                 const std::optional<QColor>& background, double time, bool cached) {
    if (background) {
        painter.fillRect(QRect(QPoint(0, 0), device), *background);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TreePainter::Options options;
    options.time = time;
    options.cached = cached;
    const Animatables state = layer.stateAt(time);
    TreePainter(painter, std::move(options)).paintPlaced(layer, placement(layer, state, scale), false);
}

}  // namespace

QSize pixelSize(const QSizeF& points, double scale) {
    return {pixels(points.width(), scale), pixels(points.height(), scale)};
}

QImage renderImage(const Layer& layer, const QSizeF& size, double scale,
                   const std::optional<QColor>& background, double after) {
    QImage image(pixelSize(size, scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    KeptPicturePainter painter(image);
    paintPlaced(painter, layer, scale, image.size(), background, layer.mediaTime() + after, true);
    return image;
}

void paintTree(QPainter& painter, const Layer& layer, const QSizeF& size, double scale,
               const std::optional<QColor>& background, double time) {
    const QSize device(static_cast<int>(std::ceil(size.width() * scale)),
                       static_cast<int>(std::ceil(size.height() * scale)));
    paintPlaced(painter, layer, scale, device, background, time, false);
}

}  // namespace orvanta::gfx
