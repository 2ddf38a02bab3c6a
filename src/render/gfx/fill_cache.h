#pragma once
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <cstddef>
#include <optional>

#include "render/gfx/blend.h"

namespace orvanta::gfx {

// Filled paths whose middle is straight across (a pill's outline cut out of a rectangle), drawn narrow and
// spread: the path is drawn once with its middle squeezed out by whole pixels, and a picture of any width
// of the same ends is that narrow one with its middle column repeated. The narrow pictures are shared by
// every layer and tree, behind a lock: a pill that only changes width draws no path.
namespace FillCache {

// What the painter gives filling `path` (its own fill rule) antialiased with `colour` through the world
// transform `toPixels`, on a clear premultiplied picture `size` large: pixel for pixel, spread from the
// narrow picture. Null where that cannot be made so (no straight middle across, a transform that turns or
// moves across, a picture narrower than the squeeze): the caller draws the path whole.
QImage stretchedFill(const QPainterPath& path, const QTransform& toPixels, const QSize& size,
                     const QColor& colour);

// The same fill as the narrow picture it is spread from: its column `x.first` repeated over `x` makes
// the picture stretchedFill answers. None where that answers null.
struct Narrow {
    QImage picture;
    Stretch x;
};
std::optional<Narrow> narrowFill(const QPainterPath& path, const QTransform& toPixels, const QSize& size,
                                 const QColor& colour);

// Lets go of every narrow picture no one else holds: the next fill of its path draws it again.
void dropUnused();

// For checks: how many narrow pictures have been drawn, and how many are kept.
std::size_t draws();
std::size_t kept();

}  // namespace FillCache
}  // namespace orvanta::gfx
