#include "render/legends/legend_item.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {

// An overflowing edge is moved this far past the boundary, so that rounding cannot leave it a hair out.
constexpr double inside = 1.0 / 256;

double move(double low, double high, double min, double max) {
    if (low < min) {
        return min - low + inside;
    }
    if (high > max) {
        // Never push the other edge out.
        return std::max(max - high - inside, min - low);
    }
    return 0;
}

QRectF tested(const LegendItem& item) {
    return std::visit(
        [](const auto& value) -> QRectF {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, LegendItem::Text>) {
                return value.ink;
            } else {
                return value.frame;
            }
        },
        item.value);
}

}  // namespace

LegendItem::Text LegendItem::Text::set(std::string string, const gfx::Font& font, const LegendLine& line,
                                       double x, double baseline) {
    const double pad = std::ceil(font.size * 0.25);
    const QRectF frame(x - pad, baseline - line.ascent, line.width + 2 * pad, line.ascent + line.descent);
    const QRectF& g = line.glyphBounds;
    return {std::move(string), font, frame, QRectF(x + g.left(), baseline + g.top(), g.width(), g.height())};
}

LegendItem LegendItem::kept(const QRectF& rect, double nudge) const {
    const QRectF r = tested(*this);
    const double dx = move(r.left(), r.right(), rect.left(), rect.right());
    const double dy = move(r.top(), r.bottom(), rect.top(), rect.bottom());
    if ((dx == 0 && dy == 0) || std::abs(dx) > nudge || std::abs(dy) > nudge) {
        return *this;
    }
    LegendItem moved = *this;
    std::visit(
        [&](auto& value) {
            value.frame.translate(dx, dy);
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Text>) {
                value.ink.translate(dx, dy);
            }
        },
        moved.value);
    return moved;
}

}  // namespace orvanta
