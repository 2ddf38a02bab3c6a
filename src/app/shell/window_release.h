#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace orvanta {

// The program's own windows (Settings, the Theme Studio, the Cheatsheet List, the Welcome) are taken
// apart once they close and made afresh when they open again: a window kept hidden holds its widgets,
// its pictures (the board's previews, the Studio's stage, theme tiles) and the toolkit's store of its
// pixels, several megabytes each, for nobody. What must outlive the window (where it stood, the models
// behind it) stays with its controller; the controller hands the rest here as it closes. Main thread
// only.
class WindowRelease final {
public:
    using Trim = std::function<void()>;

    // `trim` gives back what the window left: in the program, the renderers' cached pictures no layer
    // holds any more and the toolkit's faces and style pixmaps, then the pages the heap holds free (the
    // default).
    explicit WindowRelease(Trim trim);
    WindowRelease();
    ~WindowRelease();
    WindowRelease(const WindowRelease&) = delete;
    WindowRelease& operator=(const WindowRelease&) = delete;

    // Runs `takeApart` (which deletes the window and forgets it) on the next pass of the main loop, once
    // the close's own events have reached the window, then trims the heap on the pass after, once what
    // the window's end left to the loop (its native window, children deleted later) has gone too. The
    // toolkit's gestures of the window's widgets (every scroll area's pan) go before the trim.
    // `takeApart` checks for itself that its controller is still there; nothing runs once this is gone.
    void afterClose(std::function<void()> takeApart);

    // For checks: the windows taken apart and the trims made since the start.
    int takenApart() const { return takenApart_; }
    int trims() const { return trims_; }

private:
    // The toolkit deletes the gestures of a deleted widget only as it next filters an event for a widget
    // that takes gestures, and once the windows are gone none comes until one opens again: this one
    // takes them, and an event sent to it lets them go. Made at the first close, where the toolkit's
    // widgets are.
    void dropDeletedWidgetsGestures();
    std::unique_ptr<QWidget> gestures_;
    Trim trim_;
    int takenApart_ = 0;
    int trims_ = 0;
    // Ends the queued calls with this.
    QObject context_;
};

}  // namespace orvanta
