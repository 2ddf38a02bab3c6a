#pragma once
#include <algorithm>

namespace orvanta {

// A point in global screen points (see ScreenRect).
struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A rectangle in global screen points: origin at the bottom left of the primary display, y growing
// upwards. Windows convert to the toolkit's top-left space only where they are moved.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    bool operator==(const ScreenRect&) const = default;

    // Edges count as inside on the left and bottom, outside on the right and top, so that two
    // rectangles side by side never both hold a point.
    bool contains(const ScreenPoint& p) const { return p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }
};

struct ScreenSize {
    double width = 0;
    double height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// The same rectangle with a positive width and height.
inline ScreenRect standardized(const ScreenRect& r) {
    ScreenRect out = r;
    if (out.width < 0) {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0) {
        out.y += out.height;
        out.height = -out.height;
    }
    return out;
}

// The common part of two rectangles, or nothing when they do not meet. Rectangles that only touch
// along an edge meet in a rectangle of no area.
inline bool intersect(const ScreenRect& a, const ScreenRect& b, ScreenRect& out) {
    const ScreenRect p = standardized(a);
    const ScreenRect q = standardized(b);
    const double left = std::max(p.minX(), q.minX());
    const double right = std::min(p.maxX(), q.maxX());
    const double bottom = std::max(p.minY(), q.minY());
    const double top = std::min(p.maxY(), q.maxY());
    if (right < left || top < bottom) {
        return false;
    }
    out = {left, bottom, right - left, top - bottom};
    return true;
}

}  // namespace orvanta
