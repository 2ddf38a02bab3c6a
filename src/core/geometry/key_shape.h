#pragma once
#include <variant>
#include <vector>

namespace orvanta {

// A rectangle in key units: one key unit is the width and height of a letter key's cell, the origin is
// the board's top left corner and y grows downwards.
struct UnitRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const UnitRect&) const = default;
};

struct UnitSize {
    double width = 0;
    double height = 0;
    bool operator==(const UnitSize&) const = default;
};

// The smallest rectangle holding both.
UnitRect unite(const UnitRect& a, const UnitRect& b);

struct RectShape {
    UnitRect rect;
    bool operator==(const RectShape&) const = default;
};

// The tall enter key of ISO and JIS boards, drawn as the union of its two parts.
struct IsoEnterShape {
    UnitRect top;
    UnitRect bottom;
    bool operator==(const IsoEnterShape&) const = default;
};

using KeyShape = std::variant<RectShape, IsoEnterShape>;

UnitRect bounds(const KeyShape& shape);
// One rectangle, or the enter key's top part then its bottom part.
std::vector<UnitRect> rects(const KeyShape& shape);

}  // namespace orvanta
