#include "render/gfx/opaque_area.h"

#include <cstdint>
#include <unordered_map>

namespace orvanta::gfx {

namespace {

// Pictures come from caches that keep them for many frames; past this many, the answers start over
// rather than follow pictures long gone.
constexpr std::size_t keptPictures = 4096;

bool opaque(const std::uint32_t* row, int first, int last) {
    for (int x = first; x < last; ++x) {
        if (row[x] < 0xff000000u) {
            return false;
        }
    }
    return true;
}

// The longest opaque run of the middle row, stretched up and down as far as every row is opaque under
// it: for the shapes that hide much (a cap's face, a plate) nearly the largest opaque rectangle, in
// one look at each pixel rather than the many of a search for the largest.
QRect middleOpaque(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull()) {
        return {};
    }
    const auto row = [&](int y) { return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)); };
    const int middle = image.height() / 2;
    const std::uint32_t* pixels = row(middle);
    int first = 0;
    int last = 0;
    for (int x = 0; x < image.width();) {
        if (pixels[x] < 0xff000000u) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < image.width() && pixels[x] >= 0xff000000u) {
            ++x;
        }
        if (x - start > last - first) {
            first = start;
            last = x;
        }
    }
    if (first >= last) {
        return {};
    }
    int top = middle;
    while (top > 0 && opaque(row(top - 1), first, last)) {
        --top;
    }
    int bottom = middle;
    while (bottom + 1 < image.height() && opaque(row(bottom + 1), first, last)) {
        ++bottom;
    }
    return QRect(QPoint(first, top), QPoint(last - 1, bottom));
}

}  // namespace

QRect opaqueArea(const QImage& image) {
    thread_local std::unordered_map<qint64, QRect> found;
    const qint64 key = image.cacheKey();
    if (const auto it = found.find(key); it != found.end()) {
        return it->second;
    }
    if (found.size() >= keptPictures) {
        found.clear();
    }
    return found.emplace(key, middleOpaque(image)).first->second;
}

}  // namespace orvanta::gfx
