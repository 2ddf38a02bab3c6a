#include "input/secure/atspi_front_window.h"

#include <atspi/atspi.h>

#include <atomic>
#include <mutex>

namespace orvanta {

namespace {

void clear(GError*& error) {
    g_clear_error(&error);
}

AtspiAccessible* applicationOf(int32_t pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr)
        return nullptr;
    AtspiAccessible* found = nullptr;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    clear(error);
    for (gint i = 0; i < count && found == nullptr; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, &error);
        if (error != nullptr || app == nullptr) {
            clear(error);
            continue;
        }
        const guint appPid = atspi_accessible_get_process_id(app, &error);
        if (error == nullptr && static_cast<int32_t>(appPid) == pid)
            found = app;
        else
            g_object_unref(app);
        clear(error);
    }
    g_object_unref(desktop);
    return found;
}

bool isPagesOnRequestToolkit(AtspiAccessible* app) {
    GError* error = nullptr;
    gchar* toolkit = atspi_accessible_get_toolkit_name(app, &error);
    clear(error);
    const bool matches = toolkit != nullptr && std::string_view(toolkit) == pagesOnRequestToolkit;
    g_free(toolkit);
    return matches;
}

// A window of the application has an object under it: before its toolkit builds its accessibility, each
// window's one child is the null object.
bool showsContent(AtspiAccessible* app) {
    GError* error = nullptr;
    const gint windows = atspi_accessible_get_child_count(app, &error);
    clear(error);
    bool shown = false;
    for (gint i = 0; i < windows && i < 16 && !shown; ++i) {
        AtspiAccessible* window = atspi_accessible_get_child_at_index(app, i, &error);
        clear(error);
        if (window == nullptr)
            continue;
        AtspiAccessible* content = atspi_accessible_get_child_at_index(window, 0, &error);
        clear(error);
        shown = content != nullptr;
        if (content != nullptr)
            g_object_unref(content);
        g_object_unref(window);
    }
    return shown;
}

// Chromium builds its accessibility once a call comes that only an assistive program makes: its
// attributes (or its relations). Its roles, names, states and children are read by anybody and wake
// nothing.
void askToBuild(AtspiAccessible* app) {
    GError* error = nullptr;
    GHashTable* attributes = atspi_accessible_get_attributes(app, &error);
    clear(error);
    if (attributes != nullptr)
        g_hash_table_unref(attributes);
}

}  // namespace

struct AtspiFrontWindow::State : std::enable_shared_from_this<State> {
    std::shared_ptr<AccessibilityBus> bus;
    std::string procRoot;
    std::atomic<int32_t> front{0};
    std::atomic<uint64_t> generation{0};
    std::atomic<bool> started{false};
    mutable std::mutex mutex;
    std::optional<UnseenFront> unseen;
    std::function<void()> onChange;
    GSource* timer = nullptr;  // bus thread only

    void cancelTimer() {
        if (timer != nullptr) {
            g_source_destroy(timer);
            g_source_unref(timer);
            timer = nullptr;
        }
    }

    void publish(std::optional<UnseenFront> next) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex);
            if (next == unseen)
                return;
            unseen = next;
            action = onChange;
        }
        if (action)
            action();
    }

    FrontFacts facts(int32_t pid) const {
        FrontFacts facts;
        AtspiAccessible* app = applicationOf(pid);
        if (app == nullptr) {
            facts.holdsBridge = processHoldsBridge(pid, procRoot);
            return facts;
        }
        facts.onBus = true;
        facts.pagesOnRequest = isPagesOnRequestToolkit(app);
        if (facts.pagesOnRequest) {
            facts.contentShown = showsContent(app);
            if (!facts.contentShown) {
                askToBuild(app);
                facts.contentShown = showsContent(app);
            }
        }
        g_object_unref(app);
        return facts;
    }

    // Bus thread only.
    void look(uint64_t asked, std::size_t attempt) {
        if (asked != generation.load())
            return;
        cancelTimer();
        const int32_t pid = front.load();
        if (pid <= 0 || !bus->connect()) {
            publish(std::nullopt);
            return;
        }
        AccessibilityBus::keepConnectionsHere();
        const auto reason = unseenReason(facts(pid));
        if (!reason) {
            publish(std::nullopt);
            return;
        }
        const bool last = attempt >= lookAgainMs.size();
        publish(UnseenFront{pid, *reason, last});
        if (!last)
            lookAgain(asked, attempt);
    }

    void lookAgain(uint64_t asked, std::size_t attempt) {
        struct Next {
            std::weak_ptr<State> state;
            uint64_t asked;
            std::size_t attempt;
        };
        timer = g_timeout_source_new(static_cast<guint>(lookAgainMs[attempt]));
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
                const auto* next = static_cast<Next*>(data);
                if (auto state = next->state.lock()) {
                    // The source is done with once this returns.
                    g_source_unref(state->timer);
                    state->timer = nullptr;
                    state->look(next->asked, next->attempt);
                }
                return G_SOURCE_REMOVE;
            },
            new Next{weak_from_this(), asked, attempt + 1},
            [](gpointer data) { delete static_cast<Next*>(data); });
        g_source_attach(timer, bus->context());
    }

    void ask() {
        if (!started.load())
            return;
        const uint64_t asked = generation.load();
        bus->post([weak = weak_from_this(), asked] {
            if (auto state = weak.lock())
                state->look(asked, 0);
        });
    }
};

AtspiFrontWindow::AtspiFrontWindow(std::shared_ptr<AccessibilityBus> bus, std::string procRoot)
    : state_(std::make_shared<State>()) {
    state_->bus = std::move(bus);
    state_->procRoot = std::move(procRoot);
}

AtspiFrontWindow::~AtspiFrontWindow() {
    setOnChange(nullptr);
    state_->bus->run([state = state_] { state->cancelTimer(); });
}

void AtspiFrontWindow::frontChanged(int32_t pid) {
    state_->front.store(pid);
    ++state_->generation;
    state_->ask();
}

void AtspiFrontWindow::start() {
    if (state_->started.exchange(true))
        return;
    state_->ask();
}

std::optional<UnseenFront> AtspiFrontWindow::unseen() const {
    std::lock_guard lock(state_->mutex);
    return state_->unseen;
}

void AtspiFrontWindow::setOnChange(std::function<void()> action) {
    std::lock_guard lock(state_->mutex);
    state_->onChange = std::move(action);
}

}  // namespace orvanta
