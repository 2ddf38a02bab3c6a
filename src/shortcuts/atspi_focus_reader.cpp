#include "shortcuts/atspi_focus_reader.h"

#include <atspi/atspi-constants.h>
#include <gio/gio.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shortcuts/ax_watcher.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {
namespace {

constexpr const char* registryName = "org.a11y.atspi.Registry";
constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* focusEventName = "object:state-changed:focused";
// A tree walk for the focused element gives up after this many elements or this long: a huge document
// must not hold the answer, and the next focus event answers anyway. A writer's toolbars and panels come
// before its document: its paragraph is some 800 elements into the walk.
constexpr int walkLimit = 2000;
constexpr double walkSeconds = 1.0;

FocusRole focusRoleOf(uint32_t role) {
    switch (role) {
        case ATSPI_ROLE_ENTRY:
        case ATSPI_ROLE_PASSWORD_TEXT:
        case ATSPI_ROLE_SPIN_BUTTON:
            return FocusRole::textField;
        case ATSPI_ROLE_TEXT:
        case ATSPI_ROLE_DOCUMENT_TEXT:
        case ATSPI_ROLE_TERMINAL:
            return FocusRole::textArea;
        case ATSPI_ROLE_COMBO_BOX:
            return FocusRole::comboBox;
        default:
            return FocusRole::other;
    }
}

bool hasState(const std::vector<uint32_t>& states, AtspiStateType state) {
    const auto index = static_cast<size_t>(state) / 32;
    return index < states.size() && (states[index] >> (static_cast<uint32_t>(state) % 32) & 1u) != 0;
}

// The accessibility bus's address: the environment's, or the one the session bus's launcher gives.
std::string accessibilityBusAddress() {
    if (const char* given = std::getenv("AT_SPI_BUS_ADDRESS"); given != nullptr && *given != '\0')
        return given;
    GDBusConnection* session = AccessibilityBus::openSessionBus();
    if (session == nullptr) {
        return {};
    }
    GError* error = nullptr;
    std::string found;
    if (GVariant* reply =
            g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                        "GetAddress", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                                        AccessibilityBus::replyTimeoutMs * 4, nullptr, &error)) {
        const gchar* text = nullptr;
        g_variant_get(reply, "(&s)", &text);
        found = text != nullptr ? text : "";
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_dbus_connection_close_sync(session, nullptr, nullptr);
    g_object_unref(session);
    return found;
}

struct Element {
    std::string name;  // the application's connection on the bus
    std::string path;
};

}  // namespace

// Shared by the reader and its thread, which the end of the program may leave behind.
struct AtspiFocusReader::Thread {
    Report report;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::atomic<uint64_t> generation{0};

    ~Thread() {
        cancelRecheck();
        g_main_loop_unref(loop);
        // Work still queued is dropped with the context.
        g_main_context_unref(context);
    }

    // The reader's thread only.
    GDBusConnection* bus = nullptr;
    bool tried = false;
    guint subscription = 0;
    std::optional<int32_t> pid;
    std::map<std::string, int32_t> pids;  // each connection's process; names are never reused

    void post(std::function<void()> work) {
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(work)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    GVariant* call(const std::string& name, const std::string& path, const char* interface,
                   const char* method, GVariant* arguments, const char* replyType) const {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, name.c_str(), path.c_str(), interface, method, arguments, G_VARIANT_TYPE(replyType),
            G_DBUS_CALL_FLAGS_NONE, AccessibilityBus::replyTimeoutMs, nullptr, &error);
        g_clear_error(&error);
        return reply;
    }

    bool connect() {
        if (tried)
            return bus != nullptr;
        tried = true;
        const std::string address = accessibilityBusAddress();
        if (address.empty())
            return false;
        GError* error = nullptr;
        bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_clear_error(&error);
        if (bus == nullptr)
            return false;
        // Toolkits build their trees only once an assistive program is announced.
        AccessibilityBus::announceListener();
        // Signals reach the callback on this thread's context, the default one here.
        subscription = g_dbus_connection_signal_subscribe(
            bus, nullptr, "org.a11y.atspi.Event.Object", "StateChanged", nullptr, "focused",
            G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar* sender, const gchar* path, const gchar*, const gchar*,
               GVariant* parameters, gpointer data) {
                static_cast<Thread*>(data)->focusEvent(sender != nullptr ? sender : "",
                                                       path != nullptr ? path : "", parameters);
            },
            this, nullptr);
        // Applications send the events someone registered for with the registry.
        if (GVariant* reply = call(registryName, "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                                   "RegisterEvent", g_variant_new("(s)", focusEventName), "()"))
            g_variant_unref(reply);
        return true;
    }

    void disconnect() {
        if (bus == nullptr)
            return;
        if (subscription != 0)
            g_dbus_connection_signal_unsubscribe(bus, subscription);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        bus = nullptr;
    }

    std::optional<int32_t> processOf(const std::string& name) {
        if (auto known = pids.find(name); known != pids.end())
            return known->second;
        GVariant* reply = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetConnectionUnixProcessID", g_variant_new("(s)", name.c_str()), "(u)");
        if (reply == nullptr)
            return std::nullopt;
        guint32 process = 0;
        g_variant_get(reply, "(u)", &process);
        g_variant_unref(reply);
        pids.emplace(name, static_cast<int32_t>(process));
        return static_cast<int32_t>(process);
    }

    std::vector<uint32_t> statesOf(const Element& element) const {
        std::vector<uint32_t> states;
        if (GVariant* reply =
                call(element.name, element.path, accessibleInterface, "GetState", nullptr, "(au)")) {
            GVariantIter* words = nullptr;
            g_variant_get(reply, "(au)", &words);
            guint32 word = 0;
            while (g_variant_iter_next(words, "u", &word))
                states.push_back(word);
            g_variant_iter_free(words);
            g_variant_unref(reply);
        }
        return states;
    }

    std::vector<Element> childrenOf(const Element& element) const {
        std::vector<Element> children;
        if (GVariant* reply =
                call(element.name, element.path, accessibleInterface, "GetChildren", nullptr, "(a(so))")) {
            GVariantIter* items = nullptr;
            g_variant_get(reply, "(a(so))", &items);
            const gchar* name = nullptr;
            const gchar* path = nullptr;
            while (g_variant_iter_next(items, "(&s&o)", &name, &path))
                children.push_back({name, path});
            g_variant_iter_free(items);
            g_variant_unref(reply);
        }
        return children;
    }

    bool takesText(const Element& element, const std::vector<uint32_t>& states) const {
        uint32_t role = ATSPI_ROLE_INVALID;
        if (GVariant* reply =
                call(element.name, element.path, accessibleInterface, "GetRole", nullptr, "(u)")) {
            g_variant_get(reply, "(u)", &role);
            g_variant_unref(reply);
        }
        return AXWatcher::isTextInput(focusRoleOf(role), hasState(states, ATSPI_STATE_EDITABLE));
    }

    // The focused element of the process's windows, the active ones first, in a walk of the visible
    // elements that stops at its limits.
    std::optional<Element> focusedElement(int32_t process) {
        std::deque<Element> active;
        std::deque<Element> others;
        for (const Element& app : childrenOf({registryName, rootPath})) {
            if (processOf(app.name) != process)
                continue;
            for (const Element& window : childrenOf({app.name, rootPath}))
                (hasState(statesOf(window), ATSPI_STATE_ACTIVE) ? active : others).push_back(window);
        }
        for (std::deque<Element>* windows : {&active, &others})
            for (const Element& window : *windows)
                if (std::optional<std::optional<Element>> asked = focusedBelow(window); asked && *asked)
                    return *asked;
        return focusedWithin({std::move(active), std::move(others)});
    }

    // The focused element below this one, asked of the application in one call (its toolkit's bridge
    // searches its own tree, but not what a container that manages its descendants holds); none when the
    // application cannot answer that way.
    std::optional<std::optional<Element>> focusedBelow(const Element& element) const {
        GVariantBuilder states;
        g_variant_builder_init(&states, G_VARIANT_TYPE("ai"));
        const auto focused = static_cast<uint32_t>(ATSPI_STATE_FOCUSED);
        for (uint32_t word = 0; word < 2; ++word)
            g_variant_builder_add(&states, "i",
                                  static_cast<gint32>(focused / 32 == word ? 1u << (focused % 32) : 0u));
        constexpr gint32 matchAll = 1;  // every state given; nothing asked of the rest
        GVariant* rule = g_variant_new("(aiia{ss}iaiiasib)", &states, matchAll, nullptr, matchAll, nullptr,
                                       matchAll, nullptr, matchAll, FALSE);
        constexpr guint32 canonicalOrder = 1;
        GVariant* reply =
            call(element.name, element.path, "org.a11y.atspi.Collection", "GetMatches",
                 g_variant_new("(@(aiia{ss}iaiiasib)uib)", rule, canonicalOrder, 1, TRUE), "(a(so))");
        if (reply == nullptr)
            return std::nullopt;
        std::optional<Element> found;
        GVariantIter* items = nullptr;
        g_variant_get(reply, "(a(so))", &items);
        const gchar* name = nullptr;
        const gchar* path = nullptr;
        if (g_variant_iter_next(items, "(&s&o)", &name, &path))
            found = Element{name, path};
        g_variant_iter_free(items);
        g_variant_unref(reply);
        return found;
    }

    // The focused element of the queues' elements and their visible descendants, queue by queue: the
    // first that takes text, else the deepest focused one.
    std::optional<Element> focusedWithin(std::vector<std::deque<Element>> queues) {
        // A document that manages its descendants shows only its visible paragraphs as children, and
        // its focused one says nothing when the caret moves within it.
        constexpr std::size_t documentChildren = 200;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(walkSeconds);
        std::optional<Element> found;
        for (std::deque<Element>& queue : queues) {
            int seen = 0;
            while (!queue.empty() && seen++ < walkLimit && std::chrono::steady_clock::now() < deadline) {
                const Element element = std::move(queue.front());
                queue.pop_front();
                const std::vector<uint32_t> states = statesOf(element);
                // Some toolkits mark the panes around the focused field focused too: a focused element
                // that takes no text is the answer only when nothing focused lies beneath it, and only
                // beneath it is looked further.
                if (hasState(states, ATSPI_STATE_FOCUSED)) {
                    if (takesText(element, states))
                        return element;
                    found = element;
                    queue.clear();
                }
                // Nothing hidden has the focus, and a container that manages its descendants may hold
                // thousands of rows; an editable one is a document, whose children are its paragraphs.
                if (!hasState(states, ATSPI_STATE_SHOWING))
                    continue;
                std::vector<Element> children;
                if (!hasState(states, ATSPI_STATE_MANAGES_DESCENDANTS))
                    children = childrenOf(element);
                else if (hasState(states, ATSPI_STATE_EDITABLE))
                    children = childrenOf(element);
                else
                    continue;
                if (hasState(states, ATSPI_STATE_MANAGES_DESCENDANTS) && children.size() > documentChildren)
                    children.resize(documentChildren);
                for (Element& child : children)
                    queue.push_back(std::move(child));
            }
            if (found)
                return found;
        }
        return std::nullopt;
    }

    void watch(std::optional<int32_t> process, uint64_t generation) {
        cancelRecheck();
        pid = process;
        // A later watch is queued behind this one: its answer is the one that counts.
        if (!process || generation != this->generation.load() || !connect())
            return;
        const std::optional<Element> focused = focusedElement(*process);
        const bool text = focused && takesText(*focused, statesOf(*focused));
        if (pid == process && generation == this->generation.load())
            report(text);
    }

    void focusEvent(const std::string& sender, const std::string& path, GVariant* parameters) {
        if (!pid || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_TUPLE) ||
            g_variant_n_children(parameters) < 3)
            return;
        GVariant* detail = g_variant_get_child_value(parameters, 1);
        const bool gained =
            g_variant_is_of_type(detail, G_VARIANT_TYPE_INT32) && g_variant_get_int32(detail) != 0;
        g_variant_unref(detail);
        // The element losing the focus says so too; the one gaining it answers.
        if (!gained || processOf(sender) != *pid)
            return;
        cancelRecheck();
        const Element element{sender, path};
        if (takesText(element, statesOf(element))) {
            report(true);
            return;
        }
        const bool text = textBelow(element);
        report(text);
        if (!text)
            scheduleRecheck(element, 0);
    }

    // A window's pane may take the focus while the caret sits in a paragraph inside it (a writer's
    // document after its menu closed): the focused element beneath it answers. The application's own
    // search leaves out what a document that manages its descendants holds: where it finds no text
    // field, the walk looks.
    bool textBelow(const Element& element) {
        if (const std::optional<Element> asked = focusedBelow(element).value_or(std::nullopt);
            asked && takesText(*asked, statesOf(*asked)))
            return true;
        std::vector<Element> children = childrenOf(element);
        const std::optional<Element> inside =
            focusedWithin({std::deque<Element>(children.begin(), children.end())});
        return inside && takesText(*inside, statesOf(*inside));
    }

    // A writer gives its window the focus first and moves it into its document a moment later without
    // a word: the pane that took the focus is looked into again then, twice at most, until the next
    // focus event or watch.
    static constexpr std::array<guint, 2> recheckMs{400, 1600};
    GSource* recheck = nullptr;

    void cancelRecheck() {
        if (recheck == nullptr)
            return;
        g_source_destroy(recheck);
        g_source_unref(recheck);
        recheck = nullptr;
    }

    void scheduleRecheck(const Element& element, std::size_t round) {
        if (round >= recheckMs.size())
            return;
        struct Look {
            Thread* thread;
            Element element;
            std::size_t round;
        };
        recheck = g_timeout_source_new(recheckMs[round]);
        g_source_set_callback(
            recheck,
            [](gpointer data) -> gboolean {
                const auto* look = static_cast<Look*>(data);
                Thread* thread = look->thread;
                // Called from the source itself: it is finished with once this returns.
                g_source_unref(thread->recheck);
                thread->recheck = nullptr;
                if (thread->textBelow(look->element))
                    thread->report(true);
                else
                    thread->scheduleRecheck(look->element, look->round + 1);
                return G_SOURCE_REMOVE;
            },
            new Look{this, element, round}, [](gpointer data) { delete static_cast<Look*>(data); });
        g_source_attach(recheck, context);
    }
};

AtspiFocusReader::AtspiFocusReader(Report report) : thread_(std::make_shared<Thread>()) {
    thread_->report = std::move(report);
    thread_->context = g_main_context_new();
    thread_->loop = g_main_loop_new(thread_->context, FALSE);
    std::shared_ptr<Thread> state = thread_;
    worker_.emplace(
        "ax-focus",
        [state] {
            g_main_context_push_thread_default(state->context);
            g_main_loop_run(state->loop);
            state->disconnect();
            g_main_context_pop_thread_default(state->context);
        },
        // The thread holds the state while it runs, which is when the quit is dispatched.
        [raw = state.get()] { raw->post([raw] { g_main_loop_quit(raw->loop); }); });
}

AtspiFocusReader::~AtspiFocusReader() {
    worker_.reset();
}

void AtspiFocusReader::watch(std::optional<int32_t> pid) {
    const uint64_t generation = ++thread_->generation;
    Thread* state = thread_.get();
    state->post([state, pid, generation] { state->watch(pid, generation); });
}

}  // namespace orvanta
