#include "app/studio/studio_placement.h"

#include <algorithm>
#include <optional>

namespace orvanta::StudioPlacement {

QRect clearOf(const QRect& area, const QSize& size, const std::vector<QRect>& overlay, int minimumHeight) {
    // The answer is the frame's top left with the content's size: the window manager's title bar comes on
    // top of the content, and a gap keeps the frame's edge off the overlay.
    constexpr int gap = 16;
    constexpr int titleBar = 32;
    std::vector<QRect> kept;
    for (const QRect& frame : overlay)
        if (frame.isValid())
            kept.push_back(frame.adjusted(-gap, -gap, gap, gap));
    const auto clear = [&](const QRect& frame) {
        const QRect whole(frame.topLeft(), QSize(frame.width(), frame.height() + titleBar));
        return area.contains(whole) && std::none_of(kept.begin(), kept.end(), [&](const QRect& taken) {
                   return taken.intersects(whole);
               });
    };
    const QRect centred(area.center() - QPoint(size.width() / 2, (size.height() + titleBar) / 2), size);
    if (kept.empty() || clear(centred))
        return centred;
    const int x =
        std::clamp(centred.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(centred.y(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - size.height() - titleBar));
    std::vector<QRect> candidates;
    for (const QRect& taken : kept) {
        candidates.emplace_back(QPoint(x, taken.top() - size.height() - titleBar), size);
        candidates.emplace_back(QPoint(x, taken.bottom() + 1), size);
        candidates.emplace_back(QPoint(taken.left() - size.width(), y), size);
        candidates.emplace_back(QPoint(taken.right() + 1, y), size);
    }
    // Of the places that hold the whole window, the nearest to the centre.
    const auto distance = [&](const QRect& frame) {
        return (frame.center() - centred.center()).manhattanLength();
    };
    std::optional<QRect> best;
    for (const QRect& frame : candidates)
        if (clear(frame) && (!best || distance(frame) < distance(*best)))
            best = frame;
    if (best)
        return *best;
    // Shorter, above or below the overlay, but never below the window's minimum.
    if (minimumHeight <= 0 || minimumHeight >= size.height())
        return centred;
    for (const QRect& taken : kept) {
        const int above = taken.top() - area.top() - titleBar;
        const int below = area.bottom() - taken.bottom() - titleBar;
        const QRect shorter[] = {
            {QPoint(x, area.top()), QSize(size.width(), std::min(size.height(), above))},
            {QPoint(x, taken.bottom() + 1), QSize(size.width(), std::min(size.height(), below))},
        };
        for (const QRect& frame : shorter)
            if (frame.height() >= minimumHeight && clear(frame))
                return frame;
    }
    return centred;
}

QRect leastOver(const QRect& area, const QSize& size, const QRect& seen) {
    constexpr int gap = 16;
    constexpr int titleBar = 32;
    const QSize whole(size.width(), size.height() + titleBar);
    const QRect beside[] = {
        {QPoint(seen.right() + 1 + gap, seen.center().y() - whole.height() / 2), whole},
        {QPoint(seen.left() - gap - whole.width(), seen.center().y() - whole.height() / 2), whole},
        {QPoint(seen.center().x() - whole.width() / 2, seen.top() - gap - whole.height()), whole},
        {QPoint(seen.center().x() - whole.width() / 2, seen.bottom() + 1 + gap), whole},
    };
    const auto covered = [&](const QRect& frame) {
        const QRect over = frame.intersected(seen);
        return over.isEmpty() ? 0 : over.width() * over.height();
    };
    std::optional<QRect> best;
    for (QRect frame : beside) {
        frame.moveLeft(
            std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
        frame.moveTop(
            std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
        if (!best || covered(frame) < covered(*best))
            best = frame;
    }
    // The content's frame, below the title bar's room.
    return QRect(best->topLeft(), size);
}

}  // namespace orvanta::StudioPlacement
