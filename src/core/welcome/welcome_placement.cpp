#include "core/welcome/welcome_placement.h"

#include <cmath>

namespace orvanta::WelcomePlacement {

namespace {

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    ScreenRect common;
    return intersect(a, b, common) && common.width > 0 && common.height > 0;
}

double overlapArea(const ScreenRect& a, const ScreenRect& b) {
    ScreenRect common;
    return intersect(a, b, common) ? common.width * common.height : 0;
}

}  // namespace

ScreenRect centred(ScreenSize size, const ScreenRect& area, const ScreenRect& across) {
    // std::round rounds halves away from zero; the last bound wins when the area is too small.
    double x = std::round(across.midX() - size.width / 2);
    x = std::max(x, std::ceil(area.minX()));
    x = std::min(x, std::floor(area.maxX() - size.width));
    double y = std::round(area.midY() - size.height / 2);
    y = std::max(y, std::ceil(area.minY()));
    y = std::min(y, std::floor(area.maxY() - size.height));
    return {x, y, size.width, size.height};
}

std::vector<ScreenRect> freeAreas(const ScreenRect& board, const ScreenRect& visible, double gap) {
    const ScreenRect candidates[] = {
        {visible.minX(), board.maxY() + gap, visible.width, visible.maxY() - board.maxY() - gap},
        {visible.minX(), visible.minY(), visible.width, board.minY() - gap - visible.minY()},
        {visible.minX(), visible.minY(), board.minX() - gap - visible.minX(), visible.height},
        {board.maxX() + gap, visible.minY(), visible.maxX() - board.maxX() - gap, visible.height},
    };
    std::vector<ScreenRect> areas;
    for (const ScreenRect& area : candidates)
        if (area.width > 0 && area.height > 0)
            areas.push_back(area);
    return areas;
}

Result placement(ScreenSize size, const ScreenRect& visible, const std::optional<ScreenRect>& occupied) {
    if (!occupied || !overlaps(*occupied, visible)) {
        const double height = std::min(std::max(visible.height, compactHeight), size.height);
        return {centred({size.width, height}, visible, visible), height < size.height};
    }
    const struct {
        double gap, least;
    } tries[] = {{boardGap, size.height}, {boardGap, compactHeight}, {compactGap, compactHeight}};
    for (const auto& attempt : tries) {
        std::optional<ScreenRect> best;
        for (const ScreenRect& area : freeAreas(*occupied, visible, attempt.gap)) {
            if (area.width < size.width || area.height < attempt.least)
                continue;
            if (!best || area.width * area.height > best->width * best->height)
                best = area;
        }
        if (best) {
            const double height = std::min(best->height, size.height);
            return {centred({size.width, height}, *best, visible), best->height < size.height};
        }
    }
    // No room anywhere: the short window hangs from the top edge, over the overlay if it must.
    return {{std::round(visible.midX() - size.width / 2), std::floor(visible.maxY() - compactHeight),
             size.width, compactHeight},
            true};
}

std::optional<ScreenRect> screenFor(const std::vector<Screen>& screens,
                                    const std::optional<ScreenRect>& rect) {
    if (screens.empty())
        return std::nullopt;
    if (rect) {
        const Screen* best = nullptr;
        double bestArea = 0;
        for (const Screen& screen : screens) {
            const double area = overlapArea(screen.frame, *rect);
            if (area > bestArea) {
                best = &screen;
                bestArea = area;
            }
        }
        if (best)
            return best->visible;
    }
    return screens.front().visible;
}

}  // namespace orvanta::WelcomePlacement
