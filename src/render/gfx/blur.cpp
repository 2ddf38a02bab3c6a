#include "render/gfx/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orvanta::gfx {

namespace {

std::array<int, 3> boxRadii(double sigma) {
    // Box widths whose three passes add up to the Gaussian's variance.
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double split =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int m = static_cast<int>(std::lround(split));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i) {
        radii[static_cast<std::size_t>(i)] = ((i < m ? lower : upper) - 1) / 2;
    }
    return radii;
}

// One box pass over `n` samples `stride` apart, through `line` as scratch.
void boxPass(uchar* data, int n, std::ptrdiff_t stride, int radius, std::vector<int>& line) {
    if (radius <= 0 || n <= 0) {
        return;
    }
    line.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        line[static_cast<std::size_t>(i)] = data[i * stride];
    }
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int k = 0; k <= radius && k < n; ++k) {
        sum += line[static_cast<std::size_t>(k)];
    }
    for (int i = 0; i < n; ++i) {
        data[i * stride] = static_cast<uchar>((sum + width / 2) / width);
        if (const int enter = i + radius + 1; enter < n) {
            sum += line[static_cast<std::size_t>(enter)];
        }
        if (const int leave = i - radius; leave >= 0) {
            sum -= line[static_cast<std::size_t>(leave)];
        }
    }
}

}  // namespace

int blurReach(double sigma) {
    if (!(sigma >= 0.5)) {
        return 0;
    }
    const auto radii = boxRadii(sigma);
    return radii[0] + radii[1] + radii[2];
}

void blurAlpha(QImage& alpha, double sigma) {
    if (!(sigma >= 0.5) || alpha.isNull() || alpha.format() != QImage::Format_Alpha8) {
        return;
    }
    const auto radii = boxRadii(sigma);
    const int w = alpha.width();
    const int h = alpha.height();
    const std::ptrdiff_t stride = alpha.bytesPerLine();
    uchar* bits = alpha.bits();
    std::vector<int> line;
    for (const int radius : radii) {
        for (int y = 0; y < h; ++y) {
            boxPass(bits + y * stride, w, 1, radius, line);
        }
        for (int x = 0; x < w; ++x) {
            boxPass(bits + x, h, stride, radius, line);
        }
    }
}

QImage tint(const QImage& alpha, const QColor& colour) {
    QImage out(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const QColor rgb = colour.toRgb();
    const int r = rgb.red();
    const int g = rgb.green();
    const int b = rgb.blue();
    const int a = rgb.alpha();
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* src = alpha.constScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const int coverage = (src[x] * a + 127) / 255;
            dst[x] = qRgba((r * coverage + 127) / 255, (g * coverage + 127) / 255, (b * coverage + 127) / 255,
                           coverage);
        }
    }
    return out;
}

QImage alphaChannel(const QImage& premultiplied) {
    if (premultiplied.format() != QImage::Format_ARGB32_Premultiplied) {
        return premultiplied.convertToFormat(QImage::Format_Alpha8);
    }
    QImage alpha(premultiplied.size(), QImage::Format_Alpha8);
    for (int row = 0; row < premultiplied.height(); ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(row));
        uchar* to = alpha.scanLine(row);
        for (int column = 0; column < premultiplied.width(); ++column) {
            to[column] = static_cast<uchar>(qAlpha(from[column]));
        }
    }
    return alpha;
}

}  // namespace orvanta::gfx
