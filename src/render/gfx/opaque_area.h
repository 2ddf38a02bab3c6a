#pragma once
#include <QImage>
#include <QRect>

namespace orvanta::gfx {

// A large rectangle of a premultiplied ARGB32 picture whose pixels are all opaque, in picture pixels:
// the longest run of its middle row, stretched up and down; empty when there is none. Found once a
// picture (kept by its cache key, on each thread apart). A picture blended pixel for pixel at full
// opacity hides whatever lies under this rectangle.
QRect opaqueArea(const QImage& image);

}  // namespace orvanta::gfx
