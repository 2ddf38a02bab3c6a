#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>

namespace orvanta {

// Without a compositor a pixel is there or not: one less than half opaque (a soft shadow's fringe)
// would show as a dark smear, so it is left out of a window's shape.
constexpr int shapeAlpha = 128;

// The pixels of a premultiplied picture inside `area` that are at least shapeAlpha opaque, each row's
// runs merged and rows with the same runs one after another merged into one band.
QRegion opaqueRegion(const QImage& picture, const QRect& area);
// Whether every pixel of the picture inside `area` is at least shapeAlpha opaque.
bool allShaped(const QImage& picture, const QRegion& area);

}  // namespace orvanta
