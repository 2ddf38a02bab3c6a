#include "render/offscreen_renderer.h"

#include "render/gfx/offscreen.h"

namespace orvanta::OffscreenRenderer {

QImage image(const gfx::Layer& layer, const QSizeF& size, double scale,
             const std::optional<QColor>& background, double after) {
    return gfx::renderImage(layer, size, scale, background, after);
}

std::expected<void, gfx::ImageOutputError> writePNG(const QImage& image, const QString& path) {
    return gfx::writePNG(image, path);
}

}  // namespace orvanta::OffscreenRenderer
