#pragma once
#include <QRect>
#include <vector>

namespace orvanta {

// Docks (`_NET_WM_WINDOW_TYPE_DOCK` windows: panels, docks, taskbars) that reserve no room at the screen's
// edges (no strut) leave the work area as it is; the overlay's places keep clear of them as they do of the
// work area's edges.
namespace DockWindows {

// The frames of the docks on screen, in the toolkit's coordinates (top left origin, y down).
std::vector<QRect> frames();

// The available area of a screen with the docks along its edges taken off: a dock wider than tall takes
// the band from its edge to the top or bottom edge it lies nearer, one taller than wide the band to the
// left or right edge. Docks off the screen change nothing, nor does one the area is clear of already.
QRect clear(const QRect& screen, const QRect& available, const std::vector<QRect>& docks);

}  // namespace DockWindows
}  // namespace orvanta
