#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/overlay/own_windows.h"

namespace orvanta {

class Coordinator;
class OverlaySurface;
class PillOverlay;

// The program's own windows are never covered by the always-on-top board and pill: while a window of
// ours has the keyboard, or a popup of ours is open, and they would lie over it (a screen too small to
// keep both apart, a board made larger, a file dialog opened over the board's place), they stand aside,
// and come back as soon as the person turns to another program's window or closes ours. One rule for
// every window: what stands in front comes from one source, and every change (a window, the board's
// frame, the mode, a preview) asks for one look on a later turn of the main loop, so that hiding the
// board, which may move it, never asks again from inside the look. Main thread only.
class WindowAside final {
public:
    struct Parts {
        std::shared_ptr<Coordinator> coordinator;
        std::shared_ptr<OverlaySurface> board;
        std::shared_ptr<PillOverlay> pill;  // none: the program runs without a pill
        std::shared_ptr<OwnWindows> windows;
        // The windows over which a show by hand leaves the overlay aside (the Welcome, which shows the
        // keys typed on its own page); by the source's ids.
        std::function<bool(const void* window)> keepsAsideByHand;
        // Runs work on a later turn of the main loop; none: the toolkit's loop.
        std::function<void(std::function<void()>)> post;
    };

    explicit WindowAside(Parts parts);
    ~WindowAside();
    WindowAside(const WindowAside&) = delete;
    WindowAside& operator=(const WindowAside&) = delete;

    // Something the rule reads may have changed: one look follows, however often this is called first.
    void changed();
    // The board and the pill stand aside now.
    bool isAside() const;
    // The look itself, at once (what the posted look runs; for tests).
    void look();
    // Where a menu of `size` opened at `at` (all in Qt's global coordinates) goes so that it lies clear of
    // the board and the pill with the room they keep (`avoid`) within `screen`: at the point, or turned
    // up or to the left of it, or, for a point on the board or the pill (a grip), just above or below
    // that, as far as one of those fits; else the same clear of what they show (`shown`: the board
    // without the room it keeps for the docked pill), which the menu may then lie beside; where none
    // does, at the point, and the board stands aside for it.
    static QPoint menuPlace(QPoint at, QSize size, const std::vector<QRect>& avoid,
                            const std::vector<QRect>& shown, const QRect& screen);
    // The same for the board and the pill as they stand now.
    QPoint menuPlace(QPoint at, QSize size, const QRect& screen);
    // No look follows any more: the program stops.
    void stop() { stopped_ = true; }

private:
    class Rule;
    // Where the board and the pill stand while they show, Qt's coordinates; while they stand aside the
    // pill, which has no place then, is taken to be where it was. `kept`: with the room the board keeps
    // above itself (the docked pill's), which typing may fill; else what the board itself covers.
    std::vector<QRect> standingFrames(bool kept = true);
    // The window in front of ours that the board and the pill would lie over were they on screen now.
    const void* windowUnderOverlay();

    Parts parts_;
    std::shared_ptr<Rule> rule_;
    std::optional<QRect> lastPillFrame_;
    struct Seen {
        const void* first = nullptr;  // the window in front with the keyboard, or the menu's owner
        std::size_t inFront = 0;
        bool keyboard = false;
        bool aside = false;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> lastSeen_;
    bool pending_ = false;
    bool stopped_ = false;
    // What posted looks hold: the rule while it lives, nothing after.
    std::shared_ptr<WindowAside*> self_ = std::make_shared<WindowAside*>(this);
};

}  // namespace orvanta
