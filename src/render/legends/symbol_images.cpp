#include "render/legends/symbol_images.h"

#include <fmt/format.h>
#include <QColor>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "render/symbols/symbol_set.h"
#include "render/symbols/theme_symbols.h"

namespace orvanta::SymbolImages {

namespace {

struct Images {
    std::mutex lock;
    std::map<std::string, QImage, std::less<>> images;
};

Images& images() {
    static Images shared;
    return shared;
}

// The program's own artwork, else the icon theme's for the catalogue names it has no artwork of.
std::optional<SymbolMetrics> symbolMetrics(const std::string& name, double pointSize) {
    if (auto own = SymbolSet::metrics(name, pointSize)) {
        return own;
    }
    return ThemeSymbols::metrics(name, pointSize);
}

}  // namespace

std::span<const std::string_view, 7> filledInCanvas() {
    static constexpr std::array<std::string_view, 7> names{
        "moon", "backward", "forward", "playpause", "speaker.slash", "speaker.wave.1", "speaker.wave.3"};
    return names;
}

std::string resolvedName(std::string_view name) {
    const auto filled = filledInCanvas();
    if (std::find(filled.begin(), filled.end(), name) != filled.end()) {
        std::string variant = std::string(name) + ".fill";
        if (SymbolSet::has(variant)) {
            return variant;
        }
    }
    return std::string(name);
}

std::optional<QSizeF> size(std::string_view name, double pointSize, int /*weight*/) {
    // Strokes grow with the weight inside the symbol's box; the box itself does not.
    const auto metrics = symbolMetrics(resolvedName(name), pointSize);
    if (!metrics) {
        return std::nullopt;
    }
    return metrics->size;
}

std::optional<QImage> image(std::string_view name, double pointSize, int weight, const ThemeColor& colour,
                            double scale) {
    const std::string key = fmt::format("{}|{}|{}|{}|{}", name, pointSize, weight, colour.hex(), scale);
    {
        std::lock_guard guard(images().lock);
        if (auto hit = images().images.find(key); hit != images().images.end()) {
            return hit->second;
        }
    }
    const std::string resolved = resolvedName(name);
    const auto metrics = symbolMetrics(resolved, pointSize);
    if (!metrics || !(scale > 0) || !std::isfinite(scale)) {
        return std::nullopt;
    }
    const double w = metrics->size.width();
    const double h = metrics->size.height();
    if (!(w > 0) || !(h > 0)) {
        return std::nullopt;
    }
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(w * scale))),
                       std::max(1, static_cast<int>(std::ceil(h * scale))));
    const QColor tint = QColor::fromRgbF(static_cast<float>(std::clamp(colour.r, 0.0, 1.0)),
                                         static_cast<float>(std::clamp(colour.g, 0.0, 1.0)),
                                         static_cast<float>(std::clamp(colour.b, 0.0, 1.0)),
                                         static_cast<float>(std::clamp(colour.a, 0.0, 1.0)));
    QImage made = SymbolSet::has(resolved) ? SymbolSet::image(resolved, pixels, tint, symbolWeight(weight))
                                           : ThemeSymbols::image(resolved, pixels, tint);
    if (made.isNull()) {
        return std::nullopt;
    }
    made.setDevicePixelRatio(scale);
    std::lock_guard guard(images().lock);
    if (images().images.size() >= imageLimit)
        images().images.clear();
    images().images.insert_or_assign(key, made);
    return made;
}

void dropUnused() {
    std::lock_guard guard(images().lock);
    std::erase_if(images().images, [](const auto& entry) { return entry.second.isDetached(); });
}

std::size_t kept() {
    std::lock_guard guard(images().lock);
    return images().images.size();
}

}  // namespace orvanta::SymbolImages
