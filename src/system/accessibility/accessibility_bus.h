#pragma once
#include <atomic>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "system/accessibility/accessibility_link.h"
#include "system/scheduling/worker_thread.h"

struct _GMainContext;

namespace orvanta {

// The one thread that talks to the accessibility bus for the readers of other applications' trees (menus,
// windows, password fields): its link is the thread's own, without locks, so every reader runs its calls
// here, and its event callbacks are dispatched here too.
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

    // Bus thread only. Connects on first use, and stays with the bus from then on (see AccessibilityLink):
    // false while there is no accessibility bus.
    bool connect();
    // Bus thread only: the thread's road to the bus, on which every reader listens and calls.
    AccessibilityLink& link();
    // Bus thread only: dispatches the bus's events for this long instead of sleeping.
    void pump(double seconds);
    // GLib work of the program runs on threads of its own, each on a context of its own; a GUI thread that
    // ran the process's default main context (Qt's GLib event dispatcher does) would run what a library
    // left there beside them. This makes Qt use its own event dispatcher, which leaves that context alone.
    // Call before the Qt application object is made.
    static void leaveTheDefaultContextAlone() { setenv("QT_NO_GLIB", "1", 1); }
    // The bus thread's main context, on which event listeners are dispatched.
    _GMainContext* context() const { return context_; }

    static constexpr int replyTimeoutMs = AccessibilityLink::replyTimeoutMs;

private:
    struct Loop;
    struct Pending;
    void askToStop();

    _GMainContext* context_ = nullptr;
    std::unique_ptr<Loop> loop_;
    // The work waiting for the thread, shared with it: an item that hangs (a bus that does not answer)
    // may keep the thread past this object's end.
    std::shared_ptr<Pending> pending_;
    std::optional<WorkerThread> thread_;
};

}  // namespace orvanta
