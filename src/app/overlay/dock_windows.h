#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

namespace orvanta {

// Docks (`_NET_WM_WINDOW_TYPE_DOCK` windows: panels, docks, taskbars) that reserve no room at the screen's
// edges (no strut) leave the work area as it is; the overlay's places keep clear of them as they do of the
// work area's edges.
namespace DockWindows {

// The frames of the docks on screen, in the toolkit's coordinates (top left origin, y down).
std::vector<QRect> frames();

// The X screen's whole area as it is now, in the toolkit's coordinates; none without an X display. The
// toolkit's screens keep their size when the screen shrinks under them and the only output goes off
// (`xrandr --fb`): nothing of them past this area can be seen.
std::optional<QRect> rootArea();

// The available area of a screen with the docks along its edges taken off: a dock wider than tall takes
// the band from its edge to the top or bottom edge it lies nearer, one taller than wide the band to the
// left or right edge. Docks off the screen change nothing, nor does one the area is clear of already.
QRect clear(const QRect& screen, const QRect& available, const std::vector<QRect>& docks);

// Tells when the docks on screen change: one mapped, moved, shown or hidden after the start (a panel
// started later, an auto-hiding dock sliding in), which changes no work area and so no screen's
// available geometry; and when the X screen itself changes size, of which the toolkit tells nothing when
// no output is left on. Follows the root window, its children and the window manager's list of windows;
// `changed` runs on the main thread once the docks' frames or the screen's size differ from the last
// ones seen.
class Watch final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Watch(std::function<void()> changed);
    ~Watch() override;
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    void lookAgain();

    std::function<void()> changed_;
    std::vector<QRect> seen_;
    std::optional<QRect> seenRoot_;
    bool rootConfigured_ = false;
    unsigned root_ = 0;
    unsigned clientList_ = 0;
    QTimer settle_;
};

}  // namespace DockWindows
}  // namespace orvanta
