#include "core/geometry/key_shape.h"

#include <algorithm>

namespace orvanta {

UnitRect unite(const UnitRect& a, const UnitRect& b) {
    double x = std::min(a.x, b.x);
    double y = std::min(a.y, b.y);
    return UnitRect{x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
}

UnitRect bounds(const KeyShape& shape) {
    if (const auto* rect = std::get_if<RectShape>(&shape))
        return rect->rect;
    const auto& enter = std::get<IsoEnterShape>(shape);
    return unite(enter.top, enter.bottom);
}

std::vector<UnitRect> rects(const KeyShape& shape) {
    if (const auto* rect = std::get_if<RectShape>(&shape))
        return {rect->rect};
    const auto& enter = std::get<IsoEnterShape>(shape);
    return {enter.top, enter.bottom};
}

}  // namespace orvanta
