#pragma once
#include <QColor>
#include <QImage>

namespace orvanta::gfx {

// Blurs an alpha-only image in place, close to a Gaussian of `sigma` pixels (three box passes each
// way). Beyond the image everything counts as transparent.
void blurAlpha(QImage& alpha, double sigma);
// How many pixels either way one pixel's coverage spreads under blurAlpha.
int blurReach(double sigma);

// A premultiplied image of `colour` with `alpha`'s coverage.
QImage tint(const QImage& alpha, const QColor& colour);

// The alpha channel of a premultiplied picture as an alpha picture, as converting it gives, without the
// converter's hand-off of rows to other threads.
QImage alphaChannel(const QImage& premultiplied);

}  // namespace orvanta::gfx
