// A second floor for the live benchmark: what the GUI toolkit itself costs a program shaped like ours.
// Two frameless windows the size of a board and a caption, above the others and transparent for input;
// on every raw key press each fills a small box with the other colour through the toolkit's own backing
// store, and nothing else happens. Keys come from an XInput2 connection of its own, watched by the
// toolkit's event loop, as the program's keys do. Started by orvanta-live-bench --qt-floor.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <algorithm>

// Xlib's macros (Status, Bool) break the toolkit's headers that come after them.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

class BoxWindow final : public QRasterWindow {
public:
    BoxWindow(const QRect& geometry, int boxSize) : boxSize_(boxSize) {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::WindowTransparentForInput);
        setGeometry(geometry);
    }

    void press(int count) {
        colour_ = count % 2 ? QColor(40, 90, 200) : QColor(40, 180, 90);
        const int across = std::max(1, width() / boxSize_ - 1);
        box_ = QRect(boxSize_ / 2 + (count % across) * boxSize_, boxSize_ / 4, boxSize_ - 4, boxSize_ - 4);
        update(box_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (box_.isNull())
            painter.fillRect(QRect(QPoint(), size()), QColor(30, 30, 34));
        else
            painter.fillRect(box_, colour_);
    }

private:
    const int boxSize_;
    QColor colour_;
    QRect box_;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Top left, clear of the program's board and caption at the bottom middle and of the plain floor's box.
    BoxWindow board(QRect(100, 100, 900, 300), 56);
    BoxWindow caption(QRect(1050, 100, 500, 60), 40);
    board.show();
    caption.show();

    Display* display = XOpenDisplay(nullptr);
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 2;
    if (!display || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return 2;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);

    int presses = 0;
    QSocketNotifier notifier(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.xcookie.type != GenericEvent || e.xcookie.extension != opcode ||
                !XGetEventData(display, &e.xcookie))
                continue;
            if (e.xcookie.evtype == XI_RawKeyPress) {
                ++presses;
                board.press(presses);
                caption.press(presses);
            }
            XFreeEventData(display, &e.xcookie);
        }
    });
    const int status = app.exec();
    XCloseDisplay(display);
    return status;
}
