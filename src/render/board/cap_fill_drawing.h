#pragma once
#include <QImage>
#include <QSizeF>
#include <memory>
#include <optional>

#include "core/theme/fill.h"
#include "render/board/fill_layer.h"
#include "render/gfx/layer.h"

namespace orvanta {

// A theme fill painted on a cap-shaped rounded rectangle, live or into an image, for the Theme Studio's
// miniature caps and fill swatches.
namespace CapFillDrawing {

std::shared_ptr<FillLayer> makeLayer();
// Gives a fill layer a rounded rectangle over its current bounds and the fill, and redraws it; any other
// kind of layer is left alone.
void shape(gfx::Layer& layer, const Fill& fill, double cornerRadius);
// The fill on a rounded rectangle of `size` points at `scale` pixels per point, top of the fill at the
// top of the image; none for a size with an empty side or a size or scale that is not a number.
std::optional<QImage> image(const Fill& fill, const QSizeF& size, double cornerRadius, double scale);

}  // namespace CapFillDrawing
}  // namespace orvanta
