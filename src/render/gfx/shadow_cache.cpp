#include "render/gfx/shadow_cache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "render/gfx/blur.h"
#include "render/gfx/kept_picture_painter.h"

namespace orvanta::gfx::ShadowCache {

namespace {

struct Store {
    std::mutex lock;
    std::map<std::vector<double>, QImage> pictures;
    std::size_t blurs = 0;
};

Store& store() {
    static Store shared;
    return shared;
}

struct Point {
    double along;
    double across;
};

// The outline as segments in one axis: `along` is the axis stretched.
std::vector<std::vector<Point>> outlines(const QPainterPath& path, bool horizontal) {
    std::vector<std::vector<Point>> subpaths;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const Point p = horizontal ? Point{e.x, e.y} : Point{e.y, e.x};
        if (e.type == QPainterPath::MoveToElement || subpaths.empty()) {
            subpaths.emplace_back();
        }
        subpaths.back().push_back(p);
    }
    return subpaths;
}

QImage blurred(const QPainterPath& path, const QSize& size, double sigma, const QColor& colour) {
    QImage alpha = coverage(path, size);
    blurAlpha(alpha, sigma);
    return tint(alpha, colour);
}

}  // namespace

// Where the shape is straight across the axis: no point of the outline (control points included) lies
// strictly between `low` and `high`, and every edge that crosses that gap is a straight line at a constant
// `across`. The blur (reach pixels either way) keeps columns whose reach stays in the gap the same.
Stretch stretch(const QPainterPath& path, bool horizontal, int reach) {
    const QRectF bounds = path.controlPointRect();
    const double centre = horizontal ? bounds.center().x() : bounds.center().y();
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const double along = horizontal ? e.x : e.y;
        if (along <= centre) {
            low = std::max(low, along);
        } else {
            high = std::min(high, along);
        }
    }
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return {};
    }
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type != QPainterPath::CurveToElement) {
            continue;
        }
        // A curve whose points lie on both sides of the gap bends across it.
        bool left = false;
        bool right = false;
        for (int k = -1; k <= 2 && i + k < path.elementCount(); ++k) {
            const QPainterPath::Element p = path.elementAt(i + k);
            const double along = horizontal ? p.x : p.y;
            (along <= low ? left : right) = true;
        }
        if (left && right) {
            return {};
        }
    }
    for (const auto& points : outlines(path, horizontal)) {
        // Lines between consecutive points, and the closing one a fill adds.
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Point& a = points[k];
            const Point& b = points[(k + 1) % points.size()];
            const bool crosses = (a.along <= low && b.along >= high) || (b.along <= low && a.along >= high);
            if (crosses && a.across != b.across) {
                return {};
            }
        }
    }
    // A column of pixels wholly inside the gap, one more to spare for the antialiased edges, and the blur's
    // reach beyond that.
    const int first = static_cast<int>(std::ceil(low)) + 1 + reach;
    const int last = static_cast<int>(std::floor(high)) - 2 - reach;
    if (last <= first) {
        return {};
    }
    return {first, last};
}

QPainterPath squeezed(const QPainterPath& path, const Stretch& x, const Stretch& y) {
    QPainterPath out = path;
    for (int i = 0; i < out.elementCount(); ++i) {
        const QPainterPath::Element e = out.elementAt(i);
        const double nx = e.x > x.last ? e.x - x.dropped() : e.x;
        const double ny = e.y > y.last ? e.y - y.dropped() : e.y;
        out.setElementPositionAt(i, nx, ny);
    }
    return out;
}

QImage spread(const QImage& small, const QSize& size, const Stretch& x, const Stretch& y) {
    if (x.dropped() == 0 && y.dropped() == 0) {
        return small;
    }
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const int width = size.width();
    for (int row = 0; row < size.height(); ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(small.constScanLine(y.source(row)));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(row));
        if (x.dropped() == 0) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * sizeof(QRgb));
            continue;
        }
        std::memcpy(to, from, static_cast<std::size_t>(x.first) * sizeof(QRgb));
        std::fill(to + x.first, to + x.last + 1, from[x.first]);
        std::memcpy(to + x.last + 1, from + x.first + 1,
                    static_cast<std::size_t>(width - x.last - 1) * sizeof(QRgb));
    }
    return out;
}

QImage coverage(const QPainterPath& path, const QSize& size) {
    // The painter fills an alpha-only picture through its slow general path, handing rows to other threads
    // and waiting for them; black filled on a premultiplied picture leaves the same coverage in its alpha.
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(0);
    {
        KeptPicturePainter p(drawn);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, Qt::black);
    }
    return alphaChannel(drawn);
}

Parts parts(const QPainterPath& path, const QSize& size, double sigma, const QColor& colour) {
    if (size.isEmpty()) {
        return {};
    }
    const int reach = blurReach(sigma);
    Stretch x = stretch(path, true, reach);
    Stretch y = stretch(path, false, reach);
    if (x.last >= size.width() || x.first < 0) {
        x = {};
    }
    if (y.last >= size.height() || y.first < 0) {
        y = {};
    }
    const QPainterPath small = squeezed(path, x, y);
    const QSize smallSize(size.width() - x.dropped(), size.height() - y.dropped());

    std::vector<double> key{static_cast<double>(smallSize.width()), static_cast<double>(smallSize.height()),
                            sigma, static_cast<double>(colour.rgba()), static_cast<double>(small.fillRule())};
    key.reserve(key.size() + 3 * static_cast<std::size_t>(small.elementCount()));
    for (int i = 0; i < small.elementCount(); ++i) {
        const QPainterPath::Element e = small.elementAt(i);
        key.insert(key.end(), {static_cast<double>(e.type), e.x, e.y});
    }
    auto& shared = store();
    {
        std::lock_guard guard(shared.lock);
        if (const auto it = shared.pictures.find(key); it != shared.pictures.end()) {
            return {it->second, x, y};
        }
    }
    const QImage picture = blurred(small, smallSize, sigma, colour);
    {
        std::lock_guard guard(shared.lock);
        ++shared.blurs;
        if (shared.pictures.size() >= keptLimit) {
            shared.pictures.clear();
        }
        shared.pictures.insert_or_assign(std::move(key), picture);
    }
    return {picture, x, y};
}

QImage shadow(const QPainterPath& path, const QSize& size, double sigma, const QColor& colour) {
    const Parts made = parts(path, size, sigma, colour);
    return made.small.isNull() ? QImage() : spread(made.small, size, made.x, made.y);
}

void dropUnused() {
    std::lock_guard guard(store().lock);
    std::erase_if(store().pictures, [](const auto& entry) { return entry.second.isDetached(); });
}

std::size_t blurs() {
    std::lock_guard guard(store().lock);
    return store().blurs;
}

std::size_t kept() {
    std::lock_guard guard(store().lock);
    return store().pictures.size();
}

}  // namespace orvanta::gfx::ShadowCache
