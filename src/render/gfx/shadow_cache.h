#pragma once
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <cstddef>

#include "render/gfx/blend.h"

namespace orvanta::gfx {

// Blurred, tinted shadows of paths, drawn in device pixels. A shape whose middle is straight (a rounded
// rectangle, a cap's outline) is blurred once at the smallest size that keeps its corners and its straight
// middle apart; any larger one of the same corners is that picture with its middle rows and columns
// repeated, exactly what blurring the larger shape would give. The small pictures are shared by every
// layer and tree, behind a lock: caps of one shape blur once, and a pill that grows never blurs again.
namespace ShadowCache {

// The pictures kept are emptied whole when a new one would make them more than this: each is a shape's
// smallest blur, a few kilobytes, and a look has a few dozen shapes.
inline constexpr std::size_t keptLimit = 256;

// The shadow of `path` (in the pixels of an image `size` large, filled non-zero) blurred with `sigma`
// pixels and tinted with `colour`.
QImage shadow(const QPainterPath& path, const QSize& size, double sigma, const QColor& colour);

// The same shadow as the small picture it is spread from: its columns and rows `x` and `y` repeated
// make the whole (nothing repeated when the shape has no straight middle).
struct Parts {
    QImage small;
    Stretch x;
    Stretch y;
};
Parts parts(const QPainterPath& path, const QSize& size, double sigma, const QColor& colour);

// The coverage of `path` filled non-zero and antialiased, as an alpha picture `size` large: what the
// painter gives on an alpha picture, in a tenth of the time.
QImage coverage(const QPainterPath& path, const QSize& size);

// What a picture of a path (in its pixels) can drop across one axis, `horizontal` or not: the columns (or
// rows) from `first` to `last` of its antialiased fill are alike, and stay so under a blur reaching `reach`
// pixels either way. Nothing dropped when its middle bends or is too short.
Stretch stretch(const QPainterPath& path, bool horizontal, int reach);

// The path with what `x` and `y` drop taken out: its points past `last` moved back by `dropped()`.
QPainterPath squeezed(const QPainterPath& path, const Stretch& x, const Stretch& y);

// The whole picture `size` large that `small` (premultiplied ARGB32) stands for, its columns and rows
// repeated by `x` and `y`.
QImage spread(const QImage& small, const QSize& size, const Stretch& x, const Stretch& y);

// Lets go of every kept picture no one else holds: the next shadow of its shape blurs again.
void dropUnused();

// For checks: how many blurs have been made, and how many pictures are kept.
std::size_t blurs();
std::size_t kept();

}  // namespace ShadowCache
}  // namespace orvanta::gfx
