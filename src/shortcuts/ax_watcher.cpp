#include "shortcuts/ax_watcher.h"

#include <glib.h>

#include <string>
#include <vector>

#include "shortcuts/ax_bridge.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {

struct AXWatcher::Session {
    AXWatcher* watcher = nullptr;
    int32_t pid = 0;
    AXElement app;
    uint64_t bus = 0;  // the link's connection the application was found on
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
        const std::optional<int> count = atspiChildCount(watcher->bus_->link(), app);
        const std::optional<int> previous = baseline;
        baseline = count;
        if (count && previous && *count != *previous && watcher->onWindowsChanged_)
            watcher->onWindowsChanged_(pid);
    }
};

namespace {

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
        session_.reset();
        if (listener_)
            bus_->link().stopListening(*listener_);
        listener_.reset();
    });
}

void AXWatcher::startSession(int32_t pid) {
    AccessibilityLink& link = bus_->link();
    auto session = std::make_unique<Session>();
    session->watcher = this;
    session->pid = pid;
    session->bus = link.generation();
    session->app = atspiApplicationElement(link, pid);
    session->baseline = atspiChildCount(link, session->app);
    session_ = std::move(session);
}

void AXWatcher::watch(std::optional<int32_t> pid) {
    // The former application's answer is none for the new one, whose focus the reader reads at once.
    focus_.store(false);
    focusReader_.watch(pid);
    bus_->post([this, pid] {
        session_.reset();
        watched_ = pid;
        if (!pid)
            return;
        // Connected first, so that the listener joins the view it reads now; a bus that comes later
        // builds it.
        const bool connected = bus_->connect();
        if (!listener_) {
            std::vector<std::string> events(std::begin(watchedEvents), std::end(watchedEvents));
            listener_ = bus_->link().listen(
                {std::move(events),
                 [this](const AccessibilityLink::Event& event) {
                     if (session_ && bus_->link().processOf(event.source.name) == session_->pid)
                         session_->windowEvent();
                 },
                 [this] {
                     if (!watched_)
                         return;
                     // Found again on a new bus, whose menus are read again; a new registry changes
                     // neither. An application that stayed on the former bus has nothing to read.
                     const bool newBus = !session_ || session_->bus != bus_->link().generation();
                     startSession(*watched_);
                     if (newBus && session_->app && onWindowsChanged_)
                         onWindowsChanged_(*watched_);
                 }});
        }
        if (connected)
            startSession(*pid);
    });
}

}  // namespace orvanta
