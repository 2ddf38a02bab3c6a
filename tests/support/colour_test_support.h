#pragma once
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <cstring>

#include "core/theme/theme_color.h"

// Colour comparisons shared by every rendering test program.
namespace orvanta::testing {

// Whether two colours agree within `tolerance` on every 8-bit channel.
inline ::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 3) {
    const bool ok = std::abs(actual.red() - expected.red()) <= tolerance &&
                    std::abs(actual.green() - expected.green()) <= tolerance &&
                    std::abs(actual.blue() - expected.blue()) <= tolerance &&
                    std::abs(actual.alpha() - expected.alpha()) <= tolerance;
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got rgba(" << actual.red() << ", " << actual.green() << ", " << actual.blue() << ", "
           << actual.alpha() << "), wanted rgba(" << expected.red() << ", " << expected.green() << ", "
           << expected.blue() << ", " << expected.alpha() << ")";
}

// A theme colour as Qt paints it, its alpha kept.
inline QColor qcolour(const ThemeColor& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.r), static_cast<float>(colour.g),
                            static_cast<float>(colour.b), static_cast<float>(colour.a));
}

// A theme colour with its alpha dropped.
inline QColor opaqueColour(const ThemeColor& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.r), static_cast<float>(colour.g),
                            static_cast<float>(colour.b), 1.0f);
}

// Whether two images have the same size and agree within `tolerance` on every channel of every pixel
// (compared premultiplied, as painted); the failure names the first pixel that differs and how many do.
inline ::testing::AssertionResult sameImage(const QImage& actual, const QImage& expected, int tolerance = 1) {
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << "got " << actual.width() << "×" << actual.height()
                                             << ", wanted " << expected.width() << "×" << expected.height();
    }
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        // Most rows agree exactly; the tests compare whole boards many times, unoptimised.
        if (std::memcmp(rowA, rowB, sizeof(QRgb) * static_cast<std::size_t>(a.width())) == 0) {
            continue;
        }
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = rowA[x];
            const QRgb q = rowB[x];
            if (p == q) {
                continue;
            }
            int d = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                d = std::max(d, std::abs(static_cast<int>((p >> shift) & 0xff) -
                                         static_cast<int>((q >> shift) & 0xff)));
            }
            if (d > tolerance) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
                worst = std::max(worst, d);
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differing << " pixels differ by up to " << worst << ", first at ("
                                         << firstX << ", " << firstY << ")";
}

}  // namespace orvanta::testing
