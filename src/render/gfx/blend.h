#pragma once
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvanta::gfx {

// Pictures drawn source-over at an opacity, pixel for pixel as the raster engine draws them, without
// its per-call and per-row machinery: a fading cap is a handful of small pictures a frame, and the
// engine's set-up for each costs as much as its blending.

// The raster engine's constant alpha (0 to 255) for a painter opacity.
int constAlphaFor(double opacity);

// Whether `blendPicture` can draw `source` into `target`: both premultiplied ARGB32.
bool blendable(const QImage& target, const QImage& source);

// The ways this processor can blend, the fastest first: the one `blendPicture` takes unless told.
enum class BlendPath { avx2, sse2, plain };
std::vector<BlendPath> blendPaths();

// Draws `source` over `target` where `area` (target pixels) lies: the target pixel p takes the source
// pixel p - offset, where there is one, blended source-over at `constAlpha`. The target must not be
// shared with another image.
void blendPicture(QImage& target, const QRect& area, const QImage& source, const QPoint& offset,
                  int constAlpha, std::optional<BlendPath> path = std::nullopt);

// Into `into` (premultiplied ARGB32, unshared, its pixel `at` taking `area`'s top-left one), the pixels
// of `from` and `to` (premultiplied ARGB32 of one size) within `area` mixed, each channel `weight`
// 65536ths of the way from `from` to `to`, rounded: a picture that eases from one look to another by
// values the pixels follow in proportion, at any step of its way.
void mixPictures(const QImage& from, const QImage& to, int weight, const QRect& area, QImage& into,
                 const QPoint& at = {});

// How a picture of a shape whose middle is straight is kept small along one axis: the whole picture's
// columns (or rows) from `first` to `last` are alike, so the small one keeps only `first`, and what
// follows `last` in the whole lies `dropped()` earlier in the small one.
struct Stretch {
    int first = 0;
    int last = 0;  // equal to first: nothing dropped
    int dropped() const { return last - first; }
    int source(int at) const { return at < first ? at : (at <= last ? first : at - dropped()); }
};

// Draws the whole picture that `small` stands for, stretched by `x` and `y`, over `target` where `area`
// lies, its top-left pixel at `offset`, source-over at full opacity: what blendPicture draws of the whole
// picture spread out, without making it.
void blendStretched(QImage& target, const QRect& area, const QImage& small, const QPoint& offset,
                    const Stretch& x, const Stretch& y);

// Into a clear `target`, the whole picture `small` stands for, stretched by `x` and `y` with its
// top-left pixel at `offset`, blended at `constAlpha`, and kept only where `coverage` (its top-left pixel
// at `at`) covers it: pixel for pixel blendPicture of the spread picture and then maskPicture, without
// either picture made (a shadow cut out where its shape stands). The target must not be shared.
void cutStretched(QImage& target, const QImage& small, const QPoint& offset, const Stretch& x,
                  const Stretch& y, int constAlpha, const QImage& coverage, const QPoint& at,
                  std::optional<BlendPath> path = std::nullopt);

// Over `target` within `area`, source-over at `constAlpha`, what cutStretched makes of `small` at `offset`
// (`shadowAlpha` standing for its constAlpha) cut by the coverage of the picture `narrow` stands for with
// its column `narrowX.first` repeated over `narrowX` and its top-left pixel at `narrowAt`: pixel for
// pixel blendPicture of that cut picture, without it or the coverage made at their size.
void blendCutStretched(QImage& target, const QRect& area, const QImage& small, const QPoint& offset,
                       const Stretch& x, const Stretch& y, int shadowAlpha, const QImage& narrow,
                       const QPoint& narrowAt, const Stretch& narrowX, int constAlpha);

// Keeps of every pixel of `target` the share the alpha of the pixel of `coverage` over it gives it (both
// premultiplied ARGB32), as the painter's destination-in mode does with `coverage` drawn on a clear
// picture with its top-left pixel at `at`: what it does not cover is cleared. The target must not be
// shared with another image.
void maskPicture(QImage& target, const QImage& coverage, const QPoint& at = {});

// The alpha of `coverage` (premultiplied ARGB32) filled with `colour`, pixel for pixel as the painter's
// source-in fill of the colour over it gives: a legend drawn once in white, shown in any colour without
// a painter for each.
QImage fillWithin(const QImage& coverage, const QColor& colour);

// Copies `count` premultiplied pixels, each clear one as opaque black, for a window without alpha;
// answers false, having copied part of them, at the first that is neither clear nor opaque. The
// processor's widest way unless `path` names one.
bool copyOpaqueOrClear(const std::uint32_t* from, std::uint32_t* into, int count,
                       std::optional<BlendPath> path = std::nullopt);

// Copies `count` premultiplied pixels as a window without alpha shows them: each translucent one in its
// colour at full strength, as Qt's conversion to straight ARGB gives it, made opaque.
void straightenRow(const std::uint32_t* from, std::uint32_t* into, int count);

// Where the raster engine puts a picture drawn with a transform that only translates it by (dx, dy):
// the offset of `blendPicture`.
QPoint rasterOffset(double dx, double dy);

}  // namespace orvanta::gfx
