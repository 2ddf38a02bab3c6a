#include "core/studio/popover_placement.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

namespace orvanta::PopoverPlacement {

namespace {

constexpr double coverTolerance = 0.01;
constexpr double fitTolerance = 0.001;

bool covers(const StageRect& frame, const StageRect& r) {
    return frame.minX() < r.maxX() - coverTolerance && r.minX() < frame.maxX() - coverTolerance &&
           frame.minY() < r.maxY() - coverTolerance && r.minY() < frame.maxY() - coverTolerance;
}

bool fits(const StageRect& frame, const StageRect& b) {
    return b.minX() - fitTolerance <= frame.minX() && frame.maxX() <= b.maxX() + fitTolerance &&
           b.minY() - fitTolerance <= frame.minY() && frame.maxY() <= b.maxY() + fitTolerance;
}

// Touching edges count as meeting.
bool meets(const StageRect& a, const StageRect& b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

StageRect joined(const StageRect& a, const StageRect& b) {
    const double left = std::min(a.minX(), b.minX());
    const double top = std::min(a.minY(), b.minY());
    return {left, top, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top};
}

StageRect inset(const StageRect& r, double by) {
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

bool crowds(const StageRect& frame, const StageRect& r, double gap, double sideGap) {
    const double dx = std::max({r.minX() - frame.maxX(), frame.minX() - r.maxX(), 0.0});
    const double dy = std::max(r.minY() - frame.maxY(), frame.minY() - r.maxY());
    const double s = sideGap - coverTolerance;
    const double g = gap - coverTolerance;
    if (dy <= 0) {
        return dx > 0 ? dx < s : (s > 0 && g > 0);
    }
    return dx == 0 ? dy < g : (dx < s && dy < g);
}

struct Measure {
    int covered = 0;
    bool crowding = false;
    int aside = 0;
    double distance = 0;

    bool betterThan(const Measure& other) const {
        if (covered != other.covered) {
            return covered < other.covered;
        }
        if (crowding != other.crowding) {
            return !crowding;
        }
        if (aside != other.aside) {
            return aside < other.aside;
        }
        return distance < other.distance;
    }
};

StageRect fewestCovered(StageSize popover, const StageRect& anchor, const std::vector<StageRect>& rects,
                        const StageRect& inner, double gap, double sideGap,
                        const std::vector<StageRect>& aside, double x0, double y0) {
    const double w = popover.width;
    const double h = popover.height;
    const double xMax = std::max(inner.minX(), inner.maxX() - w);
    const double yMax = std::max(inner.minY(), inner.maxY() - h);
    std::set<double> xs{inner.minX(), xMax, x0};
    std::set<double> ys{inner.minY(), yMax, y0};
    for (const StageRect& r : rects) {
        for (double x : {r.maxX(), r.maxX() + sideGap, r.minX() - w, r.minX() - sideGap - w}) {
            if (x >= inner.minX() && x <= xMax) {
                xs.insert(x);
            }
        }
        for (double y : {r.maxY(), r.maxY() + gap, r.minY() - h, r.minY() - gap - h}) {
            if (y >= inner.minY() && y <= yMax) {
                ys.insert(y);
            }
        }
    }
    std::optional<std::pair<StageRect, Measure>> kept;
    for (double x : xs) {
        for (double y : ys) {
            const StageRect frame{x, y, w, h};
            Measure measure;
            for (const StageRect& r : rects) {
                if (covers(frame, r)) {
                    ++measure.covered;
                } else if (crowds(frame, r, gap, sideGap)) {
                    measure.crowding = true;
                }
            }
            measure.aside = covered(frame, aside);
            measure.distance = std::hypot(frame.midX() - anchor.midX(), frame.midY() - anchor.midY());
            if (!kept || measure.betterThan(kept->second)) {
                kept.emplace(frame, measure);
            }
        }
    }
    return kept->first;
}

}  // namespace

int covered(const StageRect& frame, const std::vector<StageRect>& rects) {
    return static_cast<int>(
        std::count_if(rects.begin(), rects.end(), [&](const StageRect& r) { return covers(frame, r); }));
}

Placement place(StageSize popover, const StageRect& anchor, const std::vector<StageRect>& selection,
                const StageRect& bounds, const std::vector<StageRect>& aside, double gap, double sideGap,
                double margin) {
    const double w = popover.width;
    const double h = popover.height;
    const StageRect inner = inset(bounds, margin);
    const double x0 = std::max(inner.minX(), std::min(inner.maxX() - w, anchor.midX() - w / 2));
    const double y0 = std::max(inner.minY(), std::min(inner.maxY() - h, anchor.midY() - h / 2));

    StageRect target = anchor;
    for (const StageRect& r : selection) {
        if (meets(r, anchor)) {
            target = joined(target, r);
        }
    }

    const std::pair<Side, StageRect> candidates[] = {
        {Side::above, {x0, target.minY() - gap - h, w, h}},
        {Side::below, {x0, target.maxY() + gap, w, h}},
        {Side::right, {target.maxX() + sideGap, y0, w, h}},
        {Side::left, {target.minX() - sideGap - w, y0, w, h}},
    };
    for (auto [side, frame] : candidates) {
        for (std::size_t push = 0; push <= selection.size(); ++push) {
            std::vector<StageRect> hit;
            for (const StageRect& r : selection) {
                if (covers(frame, r)) {
                    hit.push_back(r);
                }
            }
            if (hit.empty()) {
                break;
            }
            switch (side) {
                case Side::above:
                    frame.y = std::ranges::min(hit, {}, &StageRect::minY).minY() - gap - h;
                    break;
                case Side::below:
                    frame.y = std::ranges::max(hit, {}, &StageRect::maxY).maxY() + gap;
                    break;
                case Side::right:
                    frame.x = std::ranges::max(hit, {}, &StageRect::maxX).maxX() + sideGap;
                    break;
                case Side::left:
                    frame.x = std::ranges::min(hit, {}, &StageRect::minX).minX() - sideGap - w;
                    break;
            }
        }
        if (fits(frame, inner) && covered(frame, selection) == 0) {
            return {frame, side};
        }
    }

    std::vector<StageRect> rects{anchor};
    rects.insert(rects.end(), selection.begin(), selection.end());
    const StageRect frame = fewestCovered(popover, anchor, rects, inner, gap, sideGap, aside, x0, y0);
    Side side = Side::left;
    if (frame.maxY() <= anchor.minY()) {
        side = Side::above;
    } else if (anchor.maxY() <= frame.minY()) {
        side = Side::below;
    } else if (anchor.midX() <= frame.midX()) {
        side = Side::right;
    }
    return {frame, side};
}

}  // namespace orvanta::PopoverPlacement
