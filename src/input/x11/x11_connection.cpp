#include "input/x11/x11_connection.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>

#include "input/posting/synthetic_ledger.h"
#include "input/x11/x11_request_buffer.h"
#include "system/ending/program_ending.h"

namespace orvanta {

namespace {

// Xlib's I/O error handler is one for the process and ends it unless the connection has an exit handler
// of its own that returns; ours tells the main loop, which ends the program its own way.
int lostServer(Display*) {
    static std::atomic<bool> told = false;
    if (!told.exchange(true))
        ProgramEnding::post(EndingCause::displayLost);
    return 0;
}

void stayAfterLoss(Display*, void*) {}

}  // namespace

void surviveLostServer(Display* display) {
    if (display == nullptr)
        return;
    XSetIOErrorHandler(lostServer);
    XSetIOErrorExitHandler(display, stayAfterLoss, nullptr);
}

DisplayHandle openDisplay(const char* displayName) {
    DisplayHandle display(XOpenDisplay(displayName));
    surviveLostServer(display.get());
    return display;
}

void DisplayCloser::operator()(Display* display) const {
    if (display == nullptr)
        return;
    // Xlib waits for the server's answer to what it sent before it lets go.
    const PeerCall call(EndingPeer::xServer);
    XCloseDisplay(display);
}

void XcbDisconnector::operator()(xcb_connection_t* connection) const {
    if (connection != nullptr)
        xcb_disconnect(connection);
}

std::expected<std::shared_ptr<X11Connection>, X11Error> X11Connection::open(MainLoop* loop,
                                                                            const char* displayName) {
    // The key posters may send from a worker thread.
    XInitThreads();
    auto display = openX11Session(displayName);
    if (!display)
        return std::unexpected(display.error());
    std::shared_ptr<X11Connection> connection(new X11Connection(std::move(*display), loop));
    if (loop != nullptr) {
        X11Connection* raw = connection.get();
        const int socket = ConnectionNumber(raw->display());
        loop->watch(socket, [raw] { raw->dispatch(); });
        // Any reply read on the loop's thread may bring events along, and not every caller can be
        // trusted to say so (afterRoundTrip): nothing waits in the queue while the loop sleeps.
        loop->watchPending(socket, [raw] { return XEventsQueued(raw->display(), QueuedAfterReading) > 0; });
        if (raw->wake_ >= 0)
            loop->watch(raw->wake_, [raw] {
                uint64_t count = 0;
                [[maybe_unused]] ssize_t n = read(raw->wake_, &count, sizeof count);
                raw->dispatch();
            });
    }
    return connection;
}

X11Connection::X11Connection(DisplayHandle display, MainLoop* loop)
    : display_(std::move(display)), loop_(loop), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

X11Connection::~X11Connection() {
    if (loop_ != nullptr) {
        loop_->unwatch(ConnectionNumber(display_.get()));
        if (wake_ >= 0)
            loop_->unwatch(wake_);
    }
    if (wake_ >= 0)
        close(wake_);
}

xcb_connection_t* X11Connection::xcb() const {
    return XGetXCBConnection(display_.get());
}

uint32_t X11Connection::rootWindow() const {
    return static_cast<uint32_t>(DefaultRootWindow(display_.get()));
}

bool X11Connection::isAlive() const {
    return xcb_connection_has_error(xcb()) == 0;
}

void X11Connection::add(X11EventHandler& handler) {
    if (!isAdded(&handler))
        handlers_.push_back(&handler);
}

void X11Connection::remove(X11EventHandler& handler) {
    std::erase(handlers_, &handler);
}

bool X11Connection::isAdded(const X11EventHandler* handler) const {
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

void X11Connection::dispatch() {
    // A handler's round trip inside the loop below: the loop picks up what it read.
    if (dispatching_)
        return;
    // A handler may let go of the last owner of this connection.
    const auto self = shared_from_this();
    dispatching_ = true;
    Display* display = display_.get();
    // A member, so that reading events allocates nothing once warm.
    std::vector<X11EventHandler*>& handlers = snapshot_;
    // One read takes what made the socket readable; whatever comes after makes it readable again. The
    // queue is emptied without reading again: a read that finds nothing is a system call for nothing.
    XEventsQueued(display, QueuedAfterFlush);
    readNs_ = monotonicNowNs();
    // The first this many of the queue came with that read; a handler's round trip queues more behind.
    int fromRead = XEventsQueued(display, QueuedAlready);
    do {
        // Once the server is gone no event is handed out: a handler would ask the server about it, and
        // Xlib's answers on a broken connection are not all safe to read (its keyboard map is gone).
        while (isAlive() && XEventsQueued(display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (fromRead > 0)
                --fromRead;
            else
                readNs_ = monotonicNowNs();
            const bool withData = XGetEventData(display, &event.xcookie);
            handlers = handlers_;
            for (X11EventHandler* handler : handlers) {
                // One handled before may have removed another.
                if (isAdded(handler))
                    handler->handleEvent(event);
            }
            if (withData)
                XFreeEventData(display, &event.xcookie);
        }
        if (!isAlive())
            break;
        handlers = handlers_;
        for (X11EventHandler* handler : handlers) {
            if (isAdded(handler))
                handler->eventsRead();
        }
        // What the handlers asked of the server goes now, not whenever the next request is flushed.
        if (hasUnsentRequests(display))
            XFlush(display);
        // Their round trips may have queued more.
    } while (isAlive() && XEventsQueued(display, QueuedAlready) > 0);
    dispatching_ = false;
}

void X11Connection::selectRootEvents(const void* user, int deviceID, std::vector<int> xiEvents) {
    if (xiEvents.empty())
        rootSelections_.erase({user, deviceID});
    else
        rootSelections_[{user, deviceID}] = std::move(xiEvents);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (const auto& [key, events] : rootSelections_) {
        if (key.second != deviceID)
            continue;
        for (int event : events)
            XISetMask(bits, event);
    }
    XIEventMask mask{deviceID, sizeof bits, bits};
    XISelectEvents(display_.get(), DefaultRootWindow(display_.get()), &mask, 1);
    XFlush(display_.get());
}

void X11Connection::selectRootPropertyChanges() {
    if (rootPropertiesSelected_)
        return;
    rootPropertiesSelected_ = true;
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XSelectInput(display, root, attributes.your_event_mask | PropertyChangeMask);
    XFlush(display);
    afterRoundTrip();
}

void X11Connection::afterRoundTrip() {
    if (wake_ < 0 || XEventsQueued(display_.get(), QueuedAfterReading) == 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
}

}  // namespace orvanta
