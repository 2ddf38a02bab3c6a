#include "render/board/cap_fill_drawing.h"
#include "render/gfx/kept_picture_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanta::CapFillDrawing {

namespace {

// Corners never overlap, and a negative radius is a square corner.
QPainterPath roundedRect(const QRectF& rect, double cornerRadius) {
    const double r = std::max(0.0, std::min({cornerRadius, rect.width() / 2, rect.height() / 2}));
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

void shapeFill(FillLayer& layer, const Fill& fill, double cornerRadius) {
    layer.setShape(roundedRect(layer.bounds(), cornerRadius));
    layer.setFill(fill);
    layer.setCutout(std::nullopt);
    layer.setRing(std::nullopt);
    layer.setRingWidth(1);
    layer.setHighlight(std::nullopt);
    layer.setHighlightWidth(1);
    layer.display();
}

// Halves round away from zero; none beyond what an image can hold.
std::optional<int> pixels(double points, double scale) {
    const double rounded = std::round(points * scale);
    if (rounded > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return std::max(1, static_cast<int>(rounded));
}

}  // namespace

std::shared_ptr<FillLayer> makeLayer() {
    return std::make_shared<FillLayer>();
}

void shape(gfx::Layer& layer, const Fill& fill, double cornerRadius) {
    if (auto* fillLayer = dynamic_cast<FillLayer*>(&layer)) {
        shapeFill(*fillLayer, fill, cornerRadius);
    }
}

std::optional<QImage> image(const Fill& fill, const QSizeF& size, double cornerRadius, double scale) {
    const double width = size.width();
    const double height = size.height();
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(scale) || scale <= 0 ||
        width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const auto pixelWidth = pixels(width, scale);
    const auto pixelHeight = pixels(height, scale);
    if (!pixelWidth || !pixelHeight) {
        return std::nullopt;
    }
    QImage bitmap(*pixelWidth, *pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        return std::nullopt;
    }
    bitmap.fill(Qt::transparent);

    FillLayer layer;
    layer.setBounds(QRectF(0, 0, width, height));
    shapeFill(layer, fill, cornerRadius);
    gfx::KeptPicturePainter painter(bitmap);
    painter.scale(scale, scale);
    layer.paint(painter);
    painter.end();
    return bitmap;
}

}  // namespace orvanta::CapFillDrawing
