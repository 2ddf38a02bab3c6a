#include "app/overlay/opaque_region.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace orvanta {

QRegion opaqueRegion(const QImage& picture, const QRect& area) {
    const QRect bounded = area.intersected(picture.rect());
    // Built as bands of rectangles and set in one go: adding the runs one by one redid the region's
    // bands for every run, and the shape is worked out for every frame's damage.
    std::vector<QRect> rects;
    std::size_t bandStart = 0;
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        const std::size_t rowStart = rects.size();
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int x = bounded.left();
        while (x <= bounded.right()) {
            while (x <= bounded.right() && qAlpha(row[x]) < shapeAlpha) {
                ++x;
            }
            const int start = x;
            while (x <= bounded.right() && qAlpha(row[x]) >= shapeAlpha) {
                ++x;
            }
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
            for (int x = bounded.left(); x <= bounded.right(); ++x) {
                if (qAlpha(row[x]) < shapeAlpha) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace orvanta
