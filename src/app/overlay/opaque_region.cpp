#include "app/overlay/opaque_region.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orvanta {

namespace {

static_assert(shapeAlpha == 128, "a pixel is in the shape when the top bit of its alpha is set");

// In the shape: at least half opaque, which for a premultiplied pixel is its sign bit.
bool shaped(QRgb pixel) {
    return (pixel & 0x80000000u) != 0;
}

// The first pixel from `x` up to `end` (excluded) that is in the shape (`wanted`) or out of it.
int firstFrom(const QRgb* row, int x, int end, bool wanted) {
#ifdef __SSE2__
    // Four pixels a go: their sign bits.
    const int all = wanted ? 0 : 0xf;
    for (; x + 4 <= end; x += 4) {
        const int signs =
            _mm_movemask_ps(_mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x))));
        if (signs != all) {
            return x + __builtin_ctz(static_cast<unsigned>(wanted ? signs : ~signs & 0xf));
        }
    }
#endif
    while (x < end && shaped(row[x]) != wanted) {
        ++x;
    }
    return x;
}

}  // namespace

QRegion opaqueRegion(const QImage& picture, const QRect& area) {
    const QRect bounded = area.intersected(picture.rect());
    // Built as bands of rectangles and set in one go: adding the runs one by one redid the region's
    // bands for every run, and the shape is worked out for every frame's damage.
    std::vector<QRect> rects;
    std::size_t bandStart = 0;
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        const std::size_t rowStart = rects.size();
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const int end = bounded.right() + 1;
        int x = bounded.left();
        while (x < end) {
            const int start = firstFrom(row, x, end, true);
            x = firstFrom(row, start, end, false);
            if (x > start) {
                rects.emplace_back(start, y, x - start, 1);
            }
        }
        // A row with the runs of the band right above it makes that band one row taller.
        const std::size_t runs = rects.size() - rowStart;
        const std::size_t bandRuns = rowStart - bandStart;
        const bool continues =
            runs > 0 && runs == bandRuns && rects[bandStart].bottom() == y - 1 &&
            std::equal(rects.begin() + std::ptrdiff_t(rowStart), rects.end(),
                       rects.begin() + std::ptrdiff_t(bandStart), [](const QRect& a, const QRect& b) {
                           return a.left() == b.left() && a.right() == b.right();
                       });
        if (continues) {
            for (std::size_t i = bandStart; i < rowStart; ++i) {
                rects[i].setBottom(y);
            }
            rects.resize(rowStart);
        } else {
            bandStart = rowStart;
        }
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

bool allShaped(const QImage& picture, const QRegion& area) {
    for (const QRect& rect : area) {
        const QRect bounded = rect.intersected(picture.rect());
        for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            if (firstFrom(row, bounded.left(), bounded.right() + 1, false) <= bounded.right()) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace orvanta
