#include "shortcuts/ax_watcher.h"

#include <atspi/atspi.h>

#include "shortcuts/ax_bridge.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {

struct AXWatcher::Session {
    AXWatcher* watcher = nullptr;
    int32_t pid = 0;
    AXElement app;
    // The window count last seen; none when no count is at hand.
    std::optional<int> baseline;
    GSource* timer = nullptr;  // the pending window-count check

    ~Session() { cancelCheck(); }

    void cancelCheck() {
        if (timer != nullptr) {
            g_source_destroy(timer);
            g_source_unref(timer);
            timer = nullptr;
        }
    }

    void windowEvent() {
        if (timer != nullptr)
            return;
        timer = g_timeout_source_new(static_cast<guint>(AXWatcher::checkDelay * 1000));
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
                static_cast<Session*>(data)->checkWindows();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(timer, watcher->bus_->context());
    }

    void checkWindows() {
        // Called from the timer itself: the source is finished with once this returns.
        g_source_unref(timer);
        timer = nullptr;
        const std::optional<int> count = atspiChildCount(app);
        const std::optional<int> previous = baseline;
        baseline = count;
        if (count && previous && *count != *previous && watcher->onWindowsChanged_)
            watcher->onWindowsChanged_(pid);
    }
};

namespace {

void onEvent(AtspiEvent* event, void* data) {
    auto* watcher = static_cast<AXWatcher::Session**>(data);
    AXWatcher::Session* session = *watcher;
    if (event == nullptr)
        return;
    if (session != nullptr && event->source != nullptr) {
        AccessibilityBus::keepConnectionsHere();
        GError* error = nullptr;
        const guint pid = atspi_accessible_get_process_id(event->source, &error);
        if (error == nullptr && static_cast<int32_t>(pid) == session->pid)
            session->windowEvent();
        g_clear_error(&error);
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

constexpr const char* watchedEvents[] = {"window:create", "window:destroy"};

}  // namespace

bool AXWatcher::isTextInput(FocusRole role, bool editable) {
    return editable || role == FocusRole::textField || role == FocusRole::textArea ||
           role == FocusRole::comboBox;
}

AXWatcher::AXWatcher(std::shared_ptr<AccessibilityBus> bus, std::function<void(int32_t)> onWindowsChanged)
    : bus_(std::move(bus)), onWindowsChanged_(std::move(onWindowsChanged)) {}

AXWatcher::~AXWatcher() {
    bus_->run([this] {
        current_ = nullptr;
        session_.reset();
        if (listener_ != nullptr) {
            auto* listener = static_cast<AtspiEventListener*>(listener_);
            for (const char* event : watchedEvents)
                atspi_event_listener_deregister(listener, event, nullptr);
            g_object_unref(listener);
            listener_ = nullptr;
        }
    });
}

void AXWatcher::watch(std::optional<int32_t> pid) {
    // The former application's answer is none for the new one, whose focus the reader reads at once.
    focus_.store(false);
    focusReader_.watch(pid);
    bus_->post([this, pid] {
        current_ = nullptr;
        session_.reset();
        if (!pid || !bus_->connect())
            return;
        if (listener_ == nullptr) {
            auto* listener = atspi_event_listener_new(onEvent, &current_, nullptr);
            if (listener == nullptr)
                return;
            for (const char* event : watchedEvents)
                atspi_event_listener_register(listener, event, nullptr);
            listener_ = listener;
        }
        auto session = std::make_unique<Session>();
        session->watcher = this;
        session->pid = *pid;
        session->app = atspiApplicationElement(*pid);
        AccessibilityBus::keepConnectionsHere();
        session->baseline = atspiChildCount(session->app);
        session_ = std::move(session);
        current_ = session_.get();
    });
}

}  // namespace orvanta
