#include "system/accessibility/accessibility_bus.h"

#include <atspi/atspi.h>
#include <gio/gio.h>
#include <pthread.h>

#include <chrono>
#include <future>

namespace orvanta {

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
    std::promise<void> started;
    thread_ = std::thread([this, &started] {
        // Linux thread names are at most 15 bytes.
        pthread_setname_np(pthread_self(), "ax-watcher");
        g_main_context_push_thread_default(context_);
        started.set_value();
        g_main_loop_run(loop_->loop);
        g_main_context_pop_thread_default(context_);
    });
    started.get_future().wait();
}

AccessibilityBus::~AccessibilityBus() {
    g_main_context_invoke(
        context_,
        [](gpointer data) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop_->loop);
    if (thread_.joinable())
        thread_.join();
    g_main_loop_unref(loop_->loop);
    g_main_context_unref(context_);
}

void AccessibilityBus::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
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
    std::promise<void> done;
    post([&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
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
    if (connected_ >= 0)
        return connected_ == 1;
    connected_ = 0;
    if (atspi_init() > 1 || atspi_get_a11y_bus() == nullptr)
        return false;
    atspi_set_main_context(context_);
    atspi_set_timeout(replyTimeoutMs, -1);
    announceListener();
    connected_ = 1;
    return true;
}

void AccessibilityBus::keepConnectionsHere() {
    GMainContext* here = g_main_context_get_thread_default();
    if (here == nullptr || !atspi_is_initialized())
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
    atspi_set_main_context(elsewhere);
    atspi_set_main_context(here);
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
