#pragma once
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <expected>
#include <optional>

#include "render/gfx/image_output.h"
#include "render/gfx/layer.h"

namespace orvanta {

// Any layer tree (a board, a pill, a cheatsheet page) as a bitmap, without a window. Keeps nothing between
// calls; a render runs on the thread that owns the tree and leaves the tree where it was.
namespace OffscreenRenderer {

// An image of max(1, points × scale rounded half away from zero) pixels each way, with the background
// painted behind the tree when given, drawn as the tree's animations will stand `after` seconds from now.
QImage image(const gfx::Layer& layer, const QSizeF& size, double scale,
             const std::optional<QColor>& background = std::nullopt, double after = 0);

std::expected<void, gfx::ImageOutputError> writePNG(const QImage& image, const QString& path);

}  // namespace OffscreenRenderer
}  // namespace orvanta
