#include "input/x11/x11_pointer_events.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <vector>

namespace orvanta {

std::expected<std::unique_ptr<X11PointerEvents>, X11Error> X11PointerEvents::open(
    std::shared_ptr<X11Connection> connection) {
    if (!connection || !connection->isAlive())
        return std::unexpected(X11Error::noDisplay);
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(connection->display(), "XInputExtension", &opcode, &event, &error))
        return std::unexpected(X11Error::missingExtension);
    std::unique_ptr<X11PointerEvents> made(new X11PointerEvents(std::move(connection), opcode));
    made->connection_->add(*made);
    return made;
}

X11PointerEvents::X11PointerEvents(std::shared_ptr<X11Connection> connection, int xiOpcode)
    : connection_(std::move(connection)), xiOpcode_(xiOpcode) {}

X11PointerEvents::~X11PointerEvents() {
    connection_->remove(*this);
    if (connection_->isAlive())
        connection_->selectRootEvents(this, XIAllMasterDevices, {});
}

void X11PointerEvents::select(bool buttons, bool motion) {
    if (buttons == buttons_ && motion == motion_)
        return;
    buttons_ = buttons;
    motion_ = motion;
    moved_ = false;
    std::vector<int> events;
    if (buttons) {
        events.push_back(XI_RawButtonPress);
        events.push_back(XI_RawButtonRelease);
    }
    if (motion) {
        events.push_back(XI_RawMotion);
        // A pointer that is set somewhere (a warp, as xdotool's mousemove does) sends no raw motion; its
        // motion event reaches the root window wherever no window under the pointer takes it first.
        events.push_back(XI_Motion);
    }
    if (connection_->isAlive())
        connection_->selectRootEvents(this, XIAllMasterDevices, std::move(events));
}

std::optional<X11PointerState> X11PointerEvents::query() const {
    Display* display = connection_->display();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    const bool ok =
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask) != 0;
    // The reply may have brought events in with it.
    connection_->afterRoundTrip();
    if (!ok)
        return std::nullopt;
    return X11PointerState{rootX, rootY, static_cast<uint32_t>(child), mask};
}

void X11PointerEvents::handleEvent(XEvent& event) {
    if (event.xcookie.type != GenericEvent || event.xcookie.extension != xiOpcode_ ||
        event.xcookie.data == nullptr)
        return;
    const int type = event.xcookie.evtype;
    if (type == XI_RawMotion || type == XI_Motion) {
        moved_ = moved_ || motion_;
        return;
    }
    if ((type != XI_RawButtonPress && type != XI_RawButtonRelease) || !buttons_)
        return;
    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
    if (raw->detail >= 4 && raw->detail <= 7)
        return;
    // A motion read before this button belongs before it.
    if (moved_) {
        moved_ = false;
        if (onEvent)
            onEvent({X11PointerEvent::Kind::motion, 0});
    }
    if (onEvent)
        onEvent({type == XI_RawButtonPress ? X11PointerEvent::Kind::down : X11PointerEvent::Kind::up,
                 raw->detail});
}

void X11PointerEvents::eventsRead() {
    if (!moved_)
        return;
    moved_ = false;
    if (onEvent)
        onEvent({X11PointerEvent::Kind::motion, 0});
}

}  // namespace orvanta
