#include "system/accessibility/accessibility_bus.h"

#include <glib.h>

#include <chrono>
#include <condition_variable>

namespace orvanta {

struct AccessibilityBus::Loop {
    GMainLoop* loop = nullptr;
};

struct AccessibilityBus::Pending {
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    // Bus thread only: work runs one item at a time, also while an item pumps events.
    bool running = false;
    std::atomic<bool> stopping = false;
    // Bus thread only: made there on first use, ended there with the thread.
    std::unique_ptr<AccessibilityLink> link;

    void drain() {
        // An item that pumps events may come back here; the outer loop runs what was queued meanwhile.
        if (running)
            return;
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex);
                if (queue.empty())
                    return;
                work = std::move(queue.front());
                queue.pop_front();
            }
            running = true;
            work();
            running = false;
        }
    }
};

std::shared_ptr<AccessibilityBus> AccessibilityBus::shared() {
    static std::mutex mutex;
    static std::weak_ptr<AccessibilityBus> current;
    std::lock_guard lock(mutex);
    if (auto held = current.lock())
        return held;
    auto made = std::make_shared<AccessibilityBus>();
    current = made;
    return made;
}

AccessibilityBus::AccessibilityBus()
    : loop_(std::make_unique<Loop>()), pending_(std::make_shared<Pending>()) {
    context_ = g_main_context_new();
    loop_->loop = g_main_loop_new(context_, FALSE);
    // The thread's loop and context are its own: the end of the program may leave it behind.
    GMainContext* context = g_main_context_ref(context_);
    GMainLoop* loop = g_main_loop_ref(loop_->loop);
    thread_.emplace(
        "ax-watcher",
        [context, loop, pending = pending_] {
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            pending->link.reset();
            g_main_context_pop_thread_default(context);
            g_main_loop_unref(loop);
            g_main_context_unref(context);
        },
        [this] { askToStop(); });
}

AccessibilityBus::~AccessibilityBus() {
    thread_.reset();
    g_main_loop_unref(loop_->loop);
    g_main_context_unref(context_);
}

void AccessibilityBus::askToStop() {
    pending_->stopping = true;
    {
        std::lock_guard lock(pending_->mutex);
        pending_->queue.clear();
    }
    g_main_context_invoke(
        context_,
        [](gpointer data) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop_->loop);
}

void AccessibilityBus::post(std::function<void()> work) {
    {
        std::lock_guard lock(pending_->mutex);
        if (pending_->stopping)
            return;
        pending_->queue.push_back(std::move(work));
    }
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::shared_ptr<Pending>*>(data))->drain();
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Pending>(pending_),
        [](gpointer data) { delete static_cast<std::shared_ptr<Pending>*>(data); });
}

void AccessibilityBus::run(const std::function<void()>& work) {
    if (isBusThread()) {
        work();
        return;
    }
    // Whether the bus thread took the work, and whether it is done; a caller that gives up on work the
    // thread never started marks it so, and the thread then passes it over.
    struct Call {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool done = false;
        bool abandoned = false;
    };
    auto call = std::make_shared<Call>();
    post([call, &work] {
        {
            std::lock_guard lock(call->mutex);
            if (call->abandoned)
                return;
            call->started = true;
        }
        work();
        std::lock_guard lock(call->mutex);
        call->done = true;
        call->changed.notify_all();
    });
    std::unique_lock lock(call->mutex);
    while (!call->done) {
        if (pending_->stopping && !call->started) {
            call->abandoned = true;
            return;
        }
        call->changed.wait_for(lock, std::chrono::milliseconds(20));
    }
}

bool AccessibilityBus::connect() {
    return link().connect();
}

AccessibilityLink& AccessibilityBus::link() {
    if (!pending_->link)
        pending_->link = std::make_unique<AccessibilityLink>(context_);
    return *pending_->link;
}

void AccessibilityBus::pump(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool due = false;
    GSource* timer = g_timeout_source_new(static_cast<guint>(seconds * 1000));
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &due, nullptr);
    g_source_attach(timer, context_);
    while (!due && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(context_, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
}

}  // namespace orvanta
