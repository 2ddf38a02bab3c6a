#include "render/symbols/symbol_set.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "render/gfx/kept_picture_painter.h"
#include "render/symbols/symbol_art.h"

namespace orvanta {

namespace {

// Stroke widths in design units, one per weight step; regular sits near the stem of a regular
// system font at the same size.
double strokeWidth(SymbolWeight weight) {
    static constexpr std::array<double, 9> widths = {0.9, 1.2, 1.55, 1.9, 2.15, 2.4, 2.75, 3.1, 3.5};
    return widths[static_cast<std::size_t>(weight)];
}

}  // namespace

SymbolWeight symbolWeight(int weight) {
    const int step = (std::clamp(weight, 100, 900) + 50) / 100;
    return static_cast<SymbolWeight>(std::clamp(step, 1, 9) - 1);
}

bool SymbolSet::has(std::string_view name) {
    return findSymbolArt(name) != nullptr;
}

std::span<const std::string_view> SymbolSet::names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const SymbolArt& art : symbolArt()) {
            all.push_back(art.name);
        }
        return all;
    }();
    return names;
}

std::optional<QSizeF> SymbolSet::designSize(std::string_view name) {
    const SymbolArt* art = findSymbolArt(name);
    if (art == nullptr) {
        return std::nullopt;
    }
    return QSizeF(art->width, designHeight);
}

std::optional<SymbolMetrics> SymbolSet::metrics(std::string_view name, double pointSize) {
    const std::optional<QSizeF> design = designSize(name);
    if (!design) {
        return std::nullopt;
    }
    const double scale = pointSize / unitsPerPoint;
    return SymbolMetrics{*design * scale, designBaseline * scale};
}

QPainterPath SymbolSet::path(std::string_view name, SymbolWeight weight) {
    const SymbolArt* art = findSymbolArt(name);
    if (art == nullptr) {
        return {};
    }
    // Outlining unites the strokes one by one, which costs far more than filling the outline, and a
    // symbol is drawn at several sizes and tints: each symbol is outlined once per weight. The art is
    // fixed, so the outlines never go stale.
    struct Outlines {
        std::mutex lock;
        std::map<std::pair<const SymbolArt*, SymbolWeight>, QPainterPath> paths;
    };
    static Outlines outlines;
    const std::pair key(art, weight);
    {
        std::lock_guard guard(outlines.lock);
        if (auto found = outlines.paths.find(key); found != outlines.paths.end()) {
            return found->second;
        }
    }
    SymbolPen pen(strokeWidth(weight));
    art->draw(pen);
    QPainterPath outline = pen.result();
    std::lock_guard guard(outlines.lock);
    return outlines.paths.try_emplace(key, std::move(outline)).first->second;
}

void SymbolSet::draw(QPainter& painter, std::string_view name, const QRectF& box, const QColor& tint,
                     SymbolWeight weight) {
    const std::optional<QSizeF> design = designSize(name);
    if (!design || box.isEmpty()) {
        return;
    }
    const double scale = std::min(box.width() / design->width(), box.height() / design->height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-design->width() / 2, -design->height() / 2);
    painter.fillPath(path(name, weight), tint);
    painter.restore();
}

QImage SymbolSet::image(std::string_view name, QSize pixels, const QColor& tint, SymbolWeight weight) {
    if (!has(name) || pixels.isEmpty()) {
        return {};
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    gfx::KeptPicturePainter painter(image);
    draw(painter, name, QRectF(QPointF(0, 0), QSizeF(pixels)), tint, weight);
    painter.end();
    return image;
}

}  // namespace orvanta
