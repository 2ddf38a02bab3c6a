#include "app/shell/x11_active_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvanta {

namespace {

// One 32-bit item of a window property (X returns it in a long); nothing when the window has none.
std::optional<unsigned long> cardinal(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &after,
                           &data) != Success)
        return std::nullopt;
    std::optional<unsigned long> value;
    if (data && actualType == type && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

}  // namespace

X11ActiveWindowSource::X11ActiveWindowSource(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {
    Display* display = connection_->display();
    activeAtom_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    pidAtom_ = XInternAtom(display, "_NET_WM_PID", False);
    connection_->selectRootPropertyChanges();
    connection_->add(*this);
}

X11ActiveWindowSource::~X11ActiveWindowSource() {
    connection_->remove(*this);
}

std::optional<ActiveWindow> X11ActiveWindowSource::current() const {
    if (!connection_->isAlive())
        return std::nullopt;
    Display* display = connection_->display();
    const auto window = cardinal(display, DefaultRootWindow(display), activeAtom_, XA_WINDOW);
    std::optional<ActiveWindow> active;
    if (window && *window != 0) {
        // A window that went away meanwhile answers with an error (logged, see installX11ErrorLogging)
        // and reads as having nothing.
        ActiveWindow found;
        if (auto pid = cardinal(display, *window, pidAtom_, XA_CARDINAL); pid && *pid <= 0x7fffffffUL)
            found.pid = static_cast<int32_t>(*pid);
        XClassHint hint{};
        if (XGetClassHint(display, *window, &hint)) {
            if (hint.res_name) {
                found.wmInstance = hint.res_name;
                XFree(hint.res_name);
            }
            if (hint.res_class) {
                found.wmClass = hint.res_class;
                XFree(hint.res_class);
            }
        }
        active = found;
    }
    connection_->afterRoundTrip();
    return active;
}

void X11ActiveWindowSource::setOnChange(std::function<void(const std::optional<ActiveWindow>&)> onChange) {
    onChange_ = std::move(onChange);
}

void X11ActiveWindowSource::handleEvent(XEvent& event) {
    if (event.type != PropertyNotify || event.xproperty.atom != activeAtom_)
        return;
    if (event.xproperty.window != DefaultRootWindow(connection_->display()))
        return;
    if (onChange_)
        onChange_(current());
}

}  // namespace orvanta
