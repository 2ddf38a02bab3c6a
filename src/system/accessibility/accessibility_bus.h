#pragma once
#include <atomic>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "system/scheduling/worker_thread.h"

struct _GMainContext;
struct _GDBusConnection;

namespace orvanta {

// The one thread that talks to the accessibility bus. The accessibility client library keeps
// process-wide state without locks, so every reader of other applications' accessibility trees (menus,
// focus, password fields) runs its calls here, and its event callbacks are dispatched here too.
class AccessibilityBus final {
public:
    // The thread of this process, made on first use; it ends when the last holder lets go.
    static std::shared_ptr<AccessibilityBus> shared();

    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Runs the work on the bus thread, behind what is queued. Once the thread is stopping (the program
    // ends), work is dropped.
    void post(std::function<void()> work);
    // Runs the work on the bus thread and waits for it; on the bus thread itself, runs it at once. Work
    // the stopping thread will not start any more is not run, and nothing waits for it.
    void run(const std::function<void()>& work);
    bool isBusThread() const { return thread_ && thread_->isCurrent(); }

    // Bus thread only. Connects on first use: the accessibility bus is asked of the session bus (which
    // starts it when needed), toolkits are told that an assistive program listens (Qt exposes its
    // widgets only then), and every call is given a reply time-out of half a second. False when there
    // is no accessibility bus, and from the moment it went away (the session ended): the client library
    // is asked nothing more then, since it would look for a bus again and abort when none is found.
    bool connect();
    // Any thread: tells toolkits that build their accessibility trees only for assistive programs (Qt,
    // GTK 4) that one listens. Uses the session bus only.
    static void announceListener();
    // Any thread: a connection of its own to the session bus, which a test may change under the shared
    // one; none when there is no session bus. The caller closes it and lets it go.
    static _GDBusConnection* openSessionBus();
    // Bus thread only: dispatches the bus's events for this long instead of sleeping.
    void pump(double seconds);
    // Bus thread only. The client library attaches each new direct connection to an application to the
    // process's default main context, whatever context it was given, where nothing dispatches it. This
    // puts every application's connection on the bus thread's context. Call it before calls to other
    // applications. Does nothing once the bus is gone.
    static void keepConnectionsHere();
    // A GUI thread that ran the default main context (Qt's GLib event dispatcher does) would take the
    // replies the bus thread waits for and run the library's callbacks beside it, with no lock between
    // them. This makes Qt use its own event dispatcher, which leaves that context alone. Call before the
    // Qt application object is made.
    static void leaveTheDefaultContextAlone() { setenv("QT_NO_GLIB", "1", 1); }
    // The bus thread's main context, on which event listeners are dispatched.
    _GMainContext* context() const { return context_; }

    static constexpr int replyTimeoutMs = 500;

private:
    struct Loop;
    void drain();
    void askToStop();
    // Bus thread only: hands the library a context for its connections, as long as its bus is there.
    static bool setLibraryContext(_GMainContext* context);

    _GMainContext* context_ = nullptr;
    std::unique_ptr<Loop> loop_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    // Bus thread only: work runs one item at a time, also while an item pumps events.
    bool running_ = false;
    int connected_ = -1;  // -1 not tried, 0 no bus, 1 connected
    std::atomic<bool> stopping_ = false;
    std::optional<WorkerThread> thread_;
};

}  // namespace orvanta
