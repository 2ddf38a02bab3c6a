#include "shortcuts/ax_watcher.h"

#include <atspi/atspi.h>

#include "core/log/log.h"
#include "shortcuts/ax_bridge.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {

struct AXWatcher::Session {
    AXWatcher* watcher = nullptr;
    int32_t pid = 0;
    AXElement app;
    // The window count last seen; none when no count is at hand.
    std::optional<int> baseline;
    // The top menus of the application's menu bar: some toolkits put a menu's items on the bus only
    // when it first opens, and say so with a children-changed event of the menu.
    std::vector<AXElement> topMenus;

    // Reads the top menus again; those events are listened to only while one of them has no items, as
    // every application on the bus sends them for every change of its trees while anyone listens.
    void readTopMenus() {
        topMenus = atspiTopMenus(app);
        bool waiting = false;
        for (const AXElement& menu : topMenus)
            waiting = waiting || atspiChildCount(menu) == std::optional<int>(0);
        watcher->listenForMenuFill(waiting);
    }
    GSource* timer = nullptr;      // the pending window-count check
    GSource* menuTimer = nullptr;  // the pending report of menus that filled

    ~Session() {
        cancel(timer);
        cancel(menuTimer);
    }

    static void cancel(GSource*& source) {
        if (source != nullptr) {
            g_source_destroy(source);
            g_source_unref(source);
            source = nullptr;
        }
    }

    void schedule(GSource*& source, void (*check)(Session&)) {
        if (source != nullptr)
            return;
        source = g_timeout_source_new(static_cast<guint>(AXWatcher::checkDelay * 1000));
        struct Call {
            Session* session;
            void (*check)(Session&);
        };
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                const auto* call = static_cast<Call*>(data);
                call->check(*call->session);
                return G_SOURCE_REMOVE;
            },
            new Call{this, check}, [](gpointer data) { delete static_cast<Call*>(data); });
        g_source_attach(source, watcher->bus_->context());
    }

    void windowEvent() {
        schedule(timer, [](Session& session) { session.checkWindows(); });
    }
    void menuEvent() {
        schedule(menuTimer, [](Session& session) { session.menusFilled(); });
    }

    bool isTopMenu(const void* object) const {
        for (const AXElement& menu : topMenus)
            if (isSameElement(menu, object))
                return true;
        return false;
    }

    void checkWindows() {
        // Called from the timer itself: the source is finished with once this returns.
        g_source_unref(timer);
        timer = nullptr;
        const std::optional<int> count = atspiChildCount(app);
        const std::optional<int> previous = baseline;
        baseline = count;
        if (count && previous && *count != *previous) {
            readTopMenus();
            if (watcher->onWindowsChanged_)
                watcher->onWindowsChanged_(pid);
        }
    }

    void menusFilled() {
        g_source_unref(menuTimer);
        menuTimer = nullptr;
        readTopMenus();
        if (watcher->onWindowsChanged_)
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
        if (event->type != nullptr && g_str_has_prefix(event->type, "object:children-changed")) {
            // Every application's trees change all the time: only the front application's top menus,
            // known without asking the bus, count.
            if (session->isTopMenu(event->source))
                session->menuEvent();
        } else {
            GError* error = nullptr;
            const guint pid = atspi_accessible_get_process_id(event->source, &error);
            if (error == nullptr && static_cast<int32_t>(pid) == session->pid)
                session->windowEvent();
            g_clear_error(&error);
        }
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// Every event the watcher's one listener is registered for, on the accessibility bus thread: the
// window events always, the menu events while a top menu of the front application waits for its items.
constexpr const char* watchedEvents[] = {"window:create", "window:destroy"};
constexpr const char* menuFillEvents[] = {"object:children-changed"};

}  // namespace

void AXWatcher::focusRead(bool textInput) {
    if (focus_.exchange(textInput) == textInput)
        return;
    static const Logger log(LogCategory::shortcuts);
    if (textInput)
        log.debug("the focus is in a text field");
    else
        log.debug("the focus left the text field");
}

void AXWatcher::listenForMenuFill(bool listen) {
    if (listen == listeningForMenuFill_ || listener_ == nullptr)
        return;
    auto* listener = static_cast<AtspiEventListener*>(listener_);
    for (const char* event : menuFillEvents) {
        if (listen)
            atspi_event_listener_register(listener, event, nullptr);
        else
            atspi_event_listener_deregister(listener, event, nullptr);
    }
    listeningForMenuFill_ = listen;
}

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
            listenForMenuFill(false);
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
        listenForMenuFill(false);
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
        session_->readTopMenus();
        current_ = session_.get();
    });
}

}  // namespace orvanta
