#pragma once
#include <QRect>
#include <QSize>
#include <vector>

namespace orvanta::StudioPlacement {

// Where a window whose content is `size` opens in `area` (both in Qt's screen coordinates): centred when
// that keeps clear of every rectangle of `keep`, else the nearest place above, below, left or right of
// one of them that holds it whole, else a shorter window (not below `minimumHeight`) above or below
// them; centred when nothing fits. The answer is the frame's top left with the content's size: room for
// the window manager's title bar is kept above the content.
QRect clearOf(const QRect& area, const QSize& size, const std::vector<QRect>& keep, int minimumHeight = 0);

// Where a window of `size` goes in `area` beside `seen`, with its title bar, when no place clears it: the
// place beside one of its sides, moved onto the area, that leaves the most of it in sight.
QRect leastOver(const QRect& area, const QSize& size, const QRect& seen);

}  // namespace orvanta::StudioPlacement
