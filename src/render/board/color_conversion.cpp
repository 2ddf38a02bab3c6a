#include "render/board/color_conversion.h"

#include <variant>

#include "render/gfx/layer.h"

namespace orvanta::ColorConversion {

QColor qColor(const ThemeColor& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.r), static_cast<float>(colour.g),
                            static_cast<float>(colour.b), static_cast<float>(colour.a));
}

QGradientStops gradient(const Fill& fill) {
    const auto [from, to] = std::visit(
        [](const auto& value) -> std::pair<ThemeColor, ThemeColor> {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, Fill::Solid>) {
                return {value.color, value.color};
            } else if constexpr (std::is_same_v<Case, Fill::Linear>) {
                return {value.top, value.bottom};
            } else {
                return {value.from, value.to};
            }
        },
        fill.value);
    return {{0.0, qColor(from)}, {1.0, qColor(to)}};
}

void applyShadow(const std::optional<Shadow>& shadow, gfx::Layer& layer, double scale) {
    if (!shadow) {
        layer.setShadowOpacity(0);
        return;
    }
    layer.setShadowColor(qColor({shadow->color.r, shadow->color.g, shadow->color.b, 1}));
    layer.setShadowOpacity(static_cast<float>(shadow->color.a));
    layer.setShadowRadius(shadow->radius * scale * 0.5);
    layer.setShadowOffset({shadow->x * scale, shadow->y * scale});
}

}  // namespace orvanta::ColorConversion
