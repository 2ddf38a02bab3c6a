#include "input/secure/atspi_front_window.h"

#include <glib.h>

#include <atomic>
#include <mutex>

namespace orvanta {

namespace {

constexpr const char* nullPath = "/org/a11y/atspi/null";

bool isPagesOnRequestToolkit(AccessibilityLink& link, const AccessibleRef& app) {
    GError* error = nullptr;
    GVariant* toolkit = link.property(app, "org.a11y.atspi.Application", "ToolkitName", &error);
    g_clear_error(&error);
    const bool matches = toolkit != nullptr && g_variant_is_of_type(toolkit, G_VARIANT_TYPE_STRING) &&
                         std::string_view(g_variant_get_string(toolkit, nullptr)) == pagesOnRequestToolkit;
    if (toolkit != nullptr)
        g_variant_unref(toolkit);
    return matches;
}

// A window of the application has an object under it: before its toolkit builds its accessibility, each
// window's one child is the null object.
bool showsContent(AccessibilityLink& link, const AccessibleRef& app) {
    const std::vector<AccessibleRef> windows = link.children(app);
    bool shown = false;
    for (std::size_t i = 0; i < windows.size() && i < 16 && !shown; ++i) {
        GError* error = nullptr;
        GVariant* child = link.call(windows[i], "org.a11y.atspi.Accessible", "GetChildAtIndex",
                                    g_variant_new("(i)", 0), "((so))", &error);
        g_clear_error(&error);
        if (child == nullptr)
            continue;
        const gchar* name = nullptr;
        const gchar* path = nullptr;
        g_variant_get(child, "((&s&o))", &name, &path);
        shown = std::string_view(path) != nullPath;
        g_variant_unref(child);
    }
    return shown;
}

// Chromium builds its accessibility once a call comes that only an assistive program makes: its
// attributes (or its relations). Its roles, names, states and children are read by anybody and wake
// nothing.
void askToBuild(AccessibilityLink& link, const AccessibleRef& app) {
    GError* error = nullptr;
    GVariant* attributes =
        link.call(app, "org.a11y.atspi.Accessible", "GetAttributes", nullptr, "(a{ss})", &error);
    g_clear_error(&error);
    if (attributes != nullptr)
        g_variant_unref(attributes);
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
    GSource* timer = nullptr;                               // bus thread only
    std::optional<AccessibilityLink::ListenerID> listener;  // bus thread only

    // A new bus or registry: the window in front is looked at again, its program perhaps not on the new
    // bus.
    void joinLink() {
        if (listener)
            return;
        listener = bus->link().listen({{}, {}, [weak = weak_from_this()] {
                                           if (auto state = weak.lock()) {
                                               ++state->generation;
                                               state->ask();
                                           }
                                       }});
    }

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
        AccessibilityLink& link = bus->link();
        const std::optional<AccessibleRef> app = link.applicationOf(pid);
        if (!app) {
            facts.holdsBridge = processHoldsBridge(pid, procRoot);
            return facts;
        }
        facts.onBus = true;
        facts.pagesOnRequest = isPagesOnRequestToolkit(link, *app);
        if (facts.pagesOnRequest) {
            facts.contentShown = showsContent(link, *app);
            if (!facts.contentShown) {
                askToBuild(link, *app);
                facts.contentShown = showsContent(link, *app);
            }
        }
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
        joinLink();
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
    state_->bus->run([state = state_] {
        state->cancelTimer();
        if (state->listener)
            state->bus->link().stopListening(*state->listener);
        state->listener.reset();
    });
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
