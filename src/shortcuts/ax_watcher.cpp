#include "shortcuts/ax_watcher.h"

#include <glib.h>

#include <string>
#include <vector>

#include "core/log/log.h"
#include "shortcuts/ax_bridge.h"
#include "system/accessibility/accessibility_bus.h"
#include "system/accessibility/accessibility_events.h"

namespace orvanta {

struct AXWatcher::Session {
    AXWatcher* watcher = nullptr;
    int32_t pid = 0;
    AXElement app;
    uint64_t bus = 0;  // the link's connection the application was found on
    // The window count last seen; none when no count is at hand.
    std::optional<int> baseline;
    // The top menus of the application's menu bar: some toolkits put a menu's items on the bus only
    // when it first opens, and say so with a children-changed event of the menu.
    std::vector<AXElement> topMenus;

    // Reads the top menus again; those events are listened to only while one of them has no items, as
    // every application on the bus sends them for every change of its trees while anyone listens.
    void readTopMenus() {
        AccessibilityLink& link = watcher->bus_->link();
        topMenus = atspiTopMenus(link, app);
        bool waiting = false;
        for (const AXElement& menu : topMenus)
            waiting = waiting || atspiChildCount(link, menu) == std::optional<int>(0);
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

    bool isTopMenu(const AccessibleRef& object) const {
        for (const AXElement& menu : topMenus)
            if (isSameElement(menu, object))
                return true;
        return false;
    }

    void checkWindows() {
        // Called from the timer itself: the source is finished with once this returns.
        g_source_unref(timer);
        timer = nullptr;
        const std::optional<int> count = atspiChildCount(watcher->bus_->link(), app);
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

void AXWatcher::focusRead(bool textInput) {
    if (focus_.exchange(textInput) == textInput)
        return;
    static const Logger log(LogCategory::shortcuts);
    if (textInput)
        log.debug("the focus is in a text field");
    else
        log.debug("the focus left the text field");
}

std::vector<AccessibilityLink::Listener> AXWatcher::listeners() {
    return {
        // The window events, always.
        {AccessibilityEvents::windows(),
         [this](const AccessibilityLink::Event& event) {
             if (session_ && bus_->link().processOf(event.source.name) == session_->pid)
                 session_->windowEvent();
         },
         [this] { rebuilt(); }},
        // The menu events, while a top menu of the front application waits for its items. Every
        // application's trees change all the time: only the front application's top menus, known
        // without asking the bus, count. The session read again after a new view says whether they
        // are still waited for.
        {AccessibilityEvents::menuFill(),
         [this](const AccessibilityLink::Event& event) {
             if (session_ && session_->isTopMenu(event.source))
                 session_->menuEvent();
         },
         {}},
    };
}

void AXWatcher::listenForMenuFill(bool listen) {
    if (listen == menuFillListener_.has_value())
        return;
    AccessibilityLink& link = bus_->link();
    if (listen) {
        menuFillListener_ = link.listen(std::move(listeners()[1]));
    } else {
        link.stopListening(*menuFillListener_);
        menuFillListener_.reset();
    }
}

void AXWatcher::rebuilt() {
    if (!watched_)
        return;
    // Found again on a new bus, whose menus are read again; a new registry changes neither. An
    // application that stayed on the former bus has nothing to read.
    const bool newBus = !session_ || session_->bus != bus_->link().generation();
    startSession(*watched_);
    if (newBus && session_->app && onWindowsChanged_)
        onWindowsChanged_(*watched_);
}

bool AXWatcher::isTextInput(FocusRole role, bool editable) {
    return editable || role == FocusRole::textField || role == FocusRole::textArea ||
           role == FocusRole::comboBox;
}

AXWatcher::AXWatcher(std::shared_ptr<AccessibilityBus> bus, std::function<void(int32_t)> onWindowsChanged)
    : bus_(std::move(bus)), onWindowsChanged_(std::move(onWindowsChanged)) {}

AXWatcher::~AXWatcher() {
    bus_->run([this] {
        session_.reset();
        listenForMenuFill(false);
        if (windowListener_)
            bus_->link().stopListening(*windowListener_);
        windowListener_.reset();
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
    session_->readTopMenus();
}

void AXWatcher::watch(std::optional<int32_t> pid) {
    // The former application's answer is none for the new one, whose focus the reader reads at once.
    focus_.store(false);
    focusReader_.watch(pid);
    bus_->post([this, pid] {
        session_.reset();
        listenForMenuFill(false);
        watched_ = pid;
        if (!pid)
            return;
        // Connected first, so that the listener joins the view it reads now; a bus that comes later
        // builds it.
        const bool connected = bus_->connect();
        if (!windowListener_)
            windowListener_ = bus_->link().listen(std::move(listeners()[0]));
        if (connected)
            startSession(*pid);
    });
}

}  // namespace orvanta
