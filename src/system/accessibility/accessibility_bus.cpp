#include "system/accessibility/accessibility_bus.h"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <chrono>
#include <condition_variable>

#include "core/log/log.h"

namespace orvanta {

namespace {

// Once the accessibility bus went away, the client library is left alone: it keeps one bus for the
// process, and asking it again for one that is gone makes it abort.
std::atomic<bool> busGone = false;

}  // namespace

struct AccessibilityBus::Loop {
    GMainLoop* loop = nullptr;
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

AccessibilityBus::AccessibilityBus() : loop_(std::make_unique<Loop>()) {
    context_ = g_main_context_new();
    loop_->loop = g_main_loop_new(context_, FALSE);
    // The thread's loop and context are its own: the end of the program may leave it behind.
    GMainContext* context = g_main_context_ref(context_);
    GMainLoop* loop = g_main_loop_ref(loop_->loop);
    thread_.emplace(
        "ax-watcher",
        [context, loop] {
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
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
    stopping_ = true;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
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
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        queue_.push_back(std::move(work));
    }
    g_main_context_invoke(
        context_,
        [](gpointer data) -> gboolean {
            static_cast<AccessibilityBus*>(data)->drain();
            return G_SOURCE_REMOVE;
        },
        this);
}

void AccessibilityBus::drain() {
    // An item that pumps events may come back here; the outer loop runs what was queued meanwhile.
    if (running_)
        return;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        running_ = true;
        work();
        running_ = false;
    }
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
        if (stopping_ && !call->started) {
            call->abandoned = true;
            return;
        }
        call->changed.wait_for(lock, std::chrono::milliseconds(20));
    }
}

GDBusConnection* AccessibilityBus::openSessionBus() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) {
        g_clear_error(&error);
        return nullptr;
    }
    GDBusConnection* session = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    g_clear_error(&error);
    return session;
}

void AccessibilityBus::announceListener() {
    GDBusConnection* session = openSessionBus();
    if (session == nullptr) {
        return;
    }
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (reply != nullptr)
        g_variant_unref(reply);
    g_clear_error(&error);
    g_dbus_connection_close_sync(session, nullptr, nullptr);
    g_object_unref(session);
}

bool AccessibilityBus::connect() {
    if (busGone)
        return false;
    if (connected_ >= 0)
        return connected_ == 1;
    connected_ = 0;
    if (busGone || atspi_init() > 1 || !setLibraryContext(context_))
        return false;
    atspi_set_timeout(replyTimeoutMs, -1);
    announceListener();
    connected_ = 1;
    return true;
}

bool AccessibilityBus::setLibraryContext(GMainContext* context) {
    // The library attaches its bus to the context without looking whether it has one, and when its bus
    // is gone it looks for it again and passes on what it found, none. Asked first, on this thread, the
    // bus it answers is connected, and stays so until this thread reads from it.
    if (busGone)
        return false;
    if (atspi_get_a11y_bus() == nullptr) {
        // Said once, when a bus that was there went away (the session ended); no bus at all is not news.
        if (!busGone.exchange(true) && atspi_is_initialized()) {
            static const Logger log(LogCategory::shortcuts);
            log.notice("the accessibility bus went away: other programs' menus and focus are no longer read");
        }
        return false;
    }
    atspi_set_main_context(context);
    return true;
}

void AccessibilityBus::keepConnectionsHere() {
    GMainContext* here = g_main_context_get_thread_default();
    if (here == nullptr || busGone || !atspi_is_initialized())
        return;
    // Moving a connection while another thread dispatches it from the default context frees what that
    // thread is using. Nothing runs that context when the GUI thread keeps off it (see
    // leaveTheDefaultContextAlone); if something does, the connections stay where they are.
    GMainContext* shared = g_main_context_default();
    if (!g_main_context_acquire(shared))
        return;
    // Setting the context the library already has does nothing; going through another one makes it
    // attach the bus and every application's connection to ours again.
    GMainContext* elsewhere = g_main_context_new();
    if (setLibraryContext(elsewhere))
        setLibraryContext(here);
    g_main_context_unref(elsewhere);
    g_main_context_release(shared);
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
