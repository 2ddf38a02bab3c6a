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

}  // namespace orvanta::StudioPlacement
