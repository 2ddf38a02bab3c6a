#pragma once
#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <optional>

#include "render/gfx/layer.h"

namespace orvanta::gfx {

// max(1, points × scale rounded half away from zero) each way. Sizes that are not finite count as
// nothing; none grows past 32767 pixels.
QSize pixelSize(const QSizeF& points, double scale);

// Renders a layer and its subtree into a premultiplied sRGB image of pixelSize(size, scale), as the
// tree will stand `after` seconds from its scene's now. The layer is drawn as if taken out of its tree: the
// top-left corner of its bounds (as seen) at the image's top-left, its own transform turning and
// scaling about that corner, its parent's opacity and transforms left out. The tree is not changed.
QImage renderImage(const Layer& layer, const QSizeF& size, double scale,
                   const std::optional<QColor>& background = std::nullopt, double after = 0);

// Paints the same picture through any painter whose device units are `scale` to the point, with each
// layer's drawing in vectors rather than through its cache (for PDF pages).
void paintTree(QPainter& painter, const Layer& layer, const QSizeF& size, double scale,
               const std::optional<QColor>& background, double time);

}  // namespace orvanta::gfx
