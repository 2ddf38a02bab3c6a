#include "render/gfx/fill_cache.h"

#include <QPainter>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "render/gfx/blend.h"
#include "render/gfx/kept_picture_painter.h"
#include "render/gfx/shadow_cache.h"

namespace orvanta::gfx::FillCache {

namespace {

// A pill's outline at twice the scale is under a megabyte narrow; a few of them cover every width the
// pill takes, each rounding of its corners' positions one more.
constexpr qsizetype narrowBytesLimit = 16 * 1024 * 1024;

struct NarrowPictures {
    std::mutex lock;
    std::map<std::vector<double>, QImage> pictures;
    qsizetype bytes = 0;
    std::size_t draws = 0;
};

NarrowPictures& narrowPictures() {
    static NarrowPictures shared;
    return shared;
}

bool finiteRect(const QRectF& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
           std::isfinite(r.bottom());
}

// Everything the narrow picture depends on: its size, where its squeeze lies, the colour, and the path as
// the painter places it (the squeezed path in pixels, and the scale it was curved at).
std::vector<double> keyOf(const QPainterPath& squeezed, const QTransform& toPixels, const QSize& size,
                          int first, const QColor& colour) {
    const std::uint64_t rgba = colour.rgba64();
    std::vector<double> key{static_cast<double>(size.width()),
                            static_cast<double>(size.height()),
                            static_cast<double>(first),
                            static_cast<double>(rgba >> 32),
                            static_cast<double>(rgba & 0xffffffffU),
                            static_cast<double>(squeezed.fillRule()),
                            toPixels.m11(),
                            toPixels.m22()};
    key.reserve(key.size() + 3 * static_cast<std::size_t>(squeezed.elementCount()));
    for (int i = 0; i < squeezed.elementCount(); ++i) {
        const QPainterPath::Element e = squeezed.elementAt(i);
        key.insert(key.end(), {static_cast<double>(e.type), e.x, e.y});
    }
    return key;
}

// The whole drawing's columns up to `x.first`, and those past `x.last` moved left by what is dropped. Both
// are drawn through the caller's own transform, the second with the move added in pixels after it: the
// painter cuts curves into lines before it maps them, finer the larger the scale, so a path mapped to
// pixels beforehand is cut otherwise (at a scale of 3 its edges differ). So the path is curved as for the
// whole picture and every point past the squeeze lands exactly that many pixels further left (see
// stretchedFill); the points before it only add the coverage they carry along their rows, whatever the
// columns they fall in.
QImage drawNarrow(const QPainterPath& path, const QTransform& toPixels, const QSize& size, const Stretch& x,
                  const QColor& colour) {
    QImage narrow(size, QImage::Format_ARGB32_Premultiplied);
    narrow.fill(Qt::transparent);
    KeptPicturePainter p(narrow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(QRect(0, 0, x.first + 1, size.height()));
    p.setWorldTransform(toPixels);
    p.fillPath(path, colour);
    // The clip is taken in the world transform's space.
    p.setWorldTransform(QTransform());
    p.setClipRect(QRect(x.first + 1, 0, size.width() - x.first - 1, size.height()));
    p.setWorldTransform(toPixels * QTransform::fromTranslate(-x.dropped(), 0));
    p.fillPath(path, colour);
    return narrow;
}

}  // namespace

std::optional<Narrow> narrowFill(const QPainterPath& path, const QTransform& toPixels, const QSize& size,
                                 const QColor& colour) {
    // The painter maps a point to s·x + dx. Past the squeeze that is a position p ≥ n (the pixels dropped):
    // with dx a whole number of pixels moving left (a raster's own origin, or the part of it drawn), both
    // s·x + dx and s·x + (dx − n) are exact subtractions from s·x, so the narrow drawing puts the point
    // exactly at p − n. A transform that turns, or moves right or by a fraction of a pixel, rounds apart.
    const double dx = toPixels.dx();
    if (size.isEmpty() || path.isEmpty() || toPixels.type() > QTransform::TxScale || !(dx <= 0) ||
        dx != std::floor(dx)) {
        return std::nullopt;
    }
    const QPainterPath pixels = toPixels.map(path);
    if (!finiteRect(pixels.controlPointRect())) {
        return std::nullopt;
    }
    const Stretch x = ShadowCache::stretch(pixels, true, 0);
    if (x.dropped() <= 0 || x.first < 0 || x.last >= size.width()) {
        return std::nullopt;
    }
    const QSize narrowSize(size.width() - x.dropped(), size.height());
    std::vector<double> key =
        keyOf(ShadowCache::squeezed(pixels, x, {}), toPixels, narrowSize, x.first, colour);

    auto& shared = narrowPictures();
    QImage narrow;
    {
        std::lock_guard guard(shared.lock);
        if (const auto it = shared.pictures.find(key); it != shared.pictures.end()) {
            narrow = it->second;
        }
    }
    if (!narrow.isNull()) {
        return Narrow{std::move(narrow), x};
    }
    narrow = drawNarrow(path, toPixels, narrowSize, x, colour);
    {
        std::lock_guard guard(shared.lock);
        ++shared.draws;
        if (shared.bytes + narrow.sizeInBytes() > narrowBytesLimit) {
            shared.pictures.clear();
            shared.bytes = 0;
        }
        const auto [it, added] = shared.pictures.try_emplace(std::move(key), narrow);
        if (added) {
            shared.bytes += narrow.sizeInBytes();
        }
    }
    return Narrow{std::move(narrow), x};
}

QImage stretchedFill(const QPainterPath& path, const QTransform& toPixels, const QSize& size,
                     const QColor& colour) {
    const std::optional<Narrow> narrow = narrowFill(path, toPixels, size, colour);
    return narrow ? ShadowCache::spread(narrow->picture, size, narrow->x, {}) : QImage();
}

void dropUnused() {
    NarrowPictures& shared = narrowPictures();
    std::lock_guard guard(shared.lock);
    std::erase_if(shared.pictures, [&](const auto& entry) {
        if (!entry.second.isDetached())
            return false;
        shared.bytes -= entry.second.sizeInBytes();
        return true;
    });
}

std::size_t draws() {
    std::lock_guard guard(narrowPictures().lock);
    return narrowPictures().draws;
}

std::size_t kept() {
    std::lock_guard guard(narrowPictures().lock);
    return narrowPictures().pictures.size();
}

}  // namespace orvanta::gfx::FillCache
