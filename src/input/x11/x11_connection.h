#pragma once
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "input/x11/x11_handles.h"
#include "input/x11/x11_session.h"
#include "system/loop/main_loop.h"

typedef union _XEvent XEvent;

namespace orvanta {

// Something on the main thread that reads the events of the shared connection.
class X11EventHandler {
public:
    virtual ~X11EventHandler() = default;
    // One event of the connection; an extension's generic event comes with its data. Every handler
    // sees every event and picks its own.
    virtual void handleEvent(XEvent& event) = 0;
    // The connection had no more events for now: time for the work a burst of events asks for once.
    virtual void eventsRead() {}
};

// The program's one X connection on the main thread, shared by the key listener, the live key state,
// the key posters, the keyboard watcher and the hot keys. It reads its events when the main loop says
// the socket is readable, and hands each to the handlers added.
class X11Connection final : public std::enable_shared_from_this<X11Connection> {
public:
    // A checked session as checkX11Session asks for. With a loop, its events are read on the loop's
    // thread; without one, nobody reads them (a tool that only posts keys).
    static std::expected<std::shared_ptr<X11Connection>, X11Error> open(MainLoop* loop,
                                                                        const char* displayName = nullptr);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return display_.get(); }
    // The loop its events are read on; null for a connection nobody reads.
    MainLoop* loop() const { return loop_; }
    xcb_connection_t* xcb() const;
    uint32_t rootWindow() const;
    // False once the server has gone away.
    bool isAlive() const;

    // A handler is not owned; it removes itself before it goes away. Either may happen while the
    // connection hands out events.
    void add(X11EventHandler& handler);
    void remove(X11EventHandler& handler);

    // XInput2 events chosen on the root window are one mask per client and device, so a second
    // selection would silently replace the first: each user states its own events here (an empty list
    // withdraws them) and the connection selects the union for that device.
    void selectRootEvents(const void* user, int deviceID, std::vector<int> xiEvents);
    // Property changes of the root window (where the window manager announces the active window and
    // workspace) reach the handlers from now on, added to the core events already selected there.
    void selectRootPropertyChanges();

    // Reads every event the connection has and hands each out.
    void dispatch();
    // While an event is handed out, the latest moment it can have come from the server (the monotonic
    // clock's nanoseconds): just after this dispatch's read, for the events in the queue then, or just
    // before it was taken from the queue, for one that a handler's round trip read since. 0 outside
    // dispatch().
    uint64_t readNs() const { return dispatching_ ? readNs_ : 0; }
    // A request that waited for a reply outside dispatch() may have read events into the queue, where
    // the socket no longer says so: wakes the loop for them. Safe from any thread.
    void afterRoundTrip();

private:
    X11Connection(DisplayHandle display, MainLoop* loop);
    bool isAdded(const X11EventHandler* handler) const;

    DisplayHandle display_;
    MainLoop* loop_ = nullptr;
    int wake_ = -1;  // an eventfd the loop watches beside the socket
    std::vector<X11EventHandler*> handlers_;
    std::vector<X11EventHandler*> snapshot_;  // the handlers of the event being handed out
    bool dispatching_ = false;
    uint64_t readNs_ = 0;
    std::map<std::pair<const void*, int>, std::vector<int>> rootSelections_;
    bool rootPropertiesSelected_ = false;
};

}  // namespace orvanta
