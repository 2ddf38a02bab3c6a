#include "core/catalogue/backlight_wave.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/key_shape.h"

namespace orvanta::BacklightWave {
namespace {

struct Point {
    double x;
    double y;
};

// The ISO enter key is measured from the middle of the rectangle holding both of its parts.
Point centre(const KeyCap& cap) {
    const UnitRect box = bounds(cap.shape);
    return {box.x + box.width / 2, box.y + box.height / 2};
}

}  // namespace

std::vector<Neighbour> neighbours(KeyID of, const KeyboardGeometry& in) {
    const KeyCap* pressed = in.cap(of);
    if (pressed == nullptr)
        return {};
    const Point origin = centre(*pressed);

    // The distance rides in `delay` until the end, so the result is the only allocation. Caps arrive in
    // the geometry's order and go in after every cap at most as far away, which keeps that order for ties.
    std::vector<Neighbour> result;
    for (const KeyCap& cap : in.caps) {
        if (cap.id == of)
            continue;
        const Point at = centre(cap);
        const double dx = at.x - origin.x;
        const double dy = at.y - origin.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (!(distance < reach))
            continue;
        auto place = std::ranges::upper_bound(result, distance, {}, &Neighbour::delay);
        result.insert(place, Neighbour{cap.id, distance});
    }
    for (Neighbour& neighbour : result)
        neighbour.delay *= stepDelay;
    return result;
}

}  // namespace orvanta::BacklightWave
