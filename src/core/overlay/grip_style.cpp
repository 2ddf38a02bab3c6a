#include "core/overlay/grip_style.h"

#include <algorithm>

namespace orvanta {

GripStyle::GripStyle(const Fill& fill, bool isActive) : isActive(isActive) {
    const ThemeColor mean = fill.representative();
    const double a = std::clamp(mean.a, 0.0, 1.0);
    isDark = mean.relativeLuminance() < 0.18;
    const double under = isDark ? 0 : 1;
    auto over = [&](double channel) { return channel * a + under * (1 - a); };
    plate = {over(mean.r), over(mean.g), over(mean.b), 1};
}

}  // namespace orvanta
