#include "system/accessibility/accessibility_link.h"

#include <atspi/atspi-constants.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>

#include "core/log/log.h"
#include "system/accessibility/accessibility_status.h"

namespace orvanta {

namespace {

constexpr const char* launcherName = "org.a11y.Bus";
constexpr const char* registryName = "org.a11y.atspi.Registry";
constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* busName = "org.freedesktop.DBus";
constexpr const char* busPath = "/org/freedesktop/DBus";
// A walk for the focused element gives up after this many elements or this long: a huge document must
// not hold the thread, and the next focus event answers anyway. A writer's toolbars and panels come
// before its document: its paragraph is some 800 elements into the walk.
constexpr int walkLimit = 2000;
constexpr double walkSeconds = 1.0;
// A lost bus is asked for again after these pauses, then at the last one's pace until it comes.
constexpr unsigned retryMs[] = {250, 500, 1000, 2000, 5000};

const Logger& linkLog() {
    static const Logger log(LogCategory::shortcuts);
    return log;
}

// "state-changed" → "StateChanged".
std::string camel(std::string_view part) {
    std::string out;
    bool upper = true;
    for (const char c : part) {
        if (c == '-') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

}  // namespace

std::optional<AccessibilityLink::SignalMatch> AccessibilityLink::signalOf(std::string_view event) {
    const auto first = event.find(':');
    const std::string_view category = event.substr(0, first);
    if (category.empty() ||
        category.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos)
        return std::nullopt;
    SignalMatch match{"org.a11y.atspi.Event." + camel(category), {}, {}};
    if (first == std::string_view::npos)
        return match;
    const std::string_view rest = event.substr(first + 1);
    const auto second = rest.find(':');
    match.member = camel(rest.substr(0, second));
    if (second != std::string_view::npos)
        match.arg0 = std::string(rest.substr(second + 1));
    return match;
}

struct AccessibilityLink::State : std::enable_shared_from_this<State> {
    struct Entry {
        Listener listener;
        std::vector<guint> subscriptions;
    };
    // What a signal subscription hands its callback: the state may be gone by the time GLib lets go.
    struct Subscription {
        std::weak_ptr<State> state;
        ListenerID id = 0;
        std::string event;
    };

    GMainContext* context = nullptr;
    GDBusConnection* session = nullptr;
    bool sessionTried = false;
    guint launcherWatch = 0;
    GDBusConnection* bus = nullptr;
    gulong closedHandler = 0;
    std::string address;
    uint64_t generation = 0;
    bool built = false;  // a view was built before
    guint registryWatch = 0;
    std::string registry;
    std::map<std::string, int> told;  // events told to the registry, with how many listeners hear each
    std::map<ListenerID, Entry> listeners;
    ListenerID nextID = 0;
    std::map<std::string, int32_t> pids;
    bool attachPending = false;
    bool registryPending = false;
    std::size_t retries = 0;
    bool saidGone = false;
    // What each signal subscription's callback is handed, by subscription. Held here rather than freed
    // by GLib, which frees it from an idle call on this thread's loop: a loop that ends with the program
    // never runs that call.
    std::map<guint, std::unique_ptr<Subscription>> handed;

    ~State() {
        detach();
        AccessibilityStatus::release(session, this);
        if (session != nullptr) {
            if (launcherWatch != 0)
                unsubscribe(session, launcherWatch);
            g_dbus_connection_close_sync(session, nullptr, nullptr);
            g_object_unref(session);
        }
        g_main_context_unref(context);
    }

    // Runs `work` on the owning thread after `delayMs`, unless the link is gone by then.
    void later(unsigned delayMs, void (*work)(State&)) {
        struct Job {
            std::weak_ptr<State> state;
            void (*work)(State&);
        };
        GSource* source = g_timeout_source_new(delayMs);
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                auto* job = static_cast<Job*>(data);
                if (auto state = job->state.lock())
                    job->work(*state);
                return G_SOURCE_REMOVE;
            },
            new Job{weak_from_this(), work}, [](gpointer data) { delete static_cast<Job*>(data); });
        g_source_attach(source, context);
        g_source_unref(source);
    }

    GDBusConnection* open(const std::string& at) {
        // Signals and the end of the connection are told on the context current where it is made.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        GDBusConnection* made = g_dbus_connection_new_for_address_sync(
            at.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_main_context_pop_thread_default(context);
        g_clear_error(&error);
        return made;
    }

    guint subscribe(GDBusConnection* on, const char* sender, const char* interface, const char* member,
                    const char* arg0, GDBusSignalCallback callback, Subscription* data) {
        g_main_context_push_thread_default(context);
        std::unique_ptr<Subscription> held(data);
        const guint id = g_dbus_connection_signal_subscribe(
            on, sender, interface, member, nullptr, arg0, G_DBUS_SIGNAL_FLAGS_NONE, callback, data, nullptr);
        g_main_context_pop_thread_default(context);
        if (id != 0)
            handed[id] = std::move(held);
        return id;
    }

    // Called on this thread, where the callbacks run: once unsubscribed, GLib calls none, so what it was
    // handed can go at once.
    void unsubscribe(GDBusConnection* on, guint& id) {
        if (id == 0)
            return;
        g_dbus_connection_signal_unsubscribe(on, id);
        handed.erase(id);
        id = 0;
    }

    // The new owner of the name a NameOwnerChanged signal is about.
    static std::string newOwner(GVariant* parameters) {
        const gchar* name = nullptr;
        const gchar* before = nullptr;
        const gchar* after = nullptr;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)")))
            return {};
        g_variant_get(parameters, "(&s&s&s)", &name, &before, &after);
        return after != nullptr ? after : "";
    }

    bool openSession() {
        if (session != nullptr)
            return true;
        if (sessionTried)
            return false;
        sessionTried = true;
        GError* error = nullptr;
        gchar* at = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        g_clear_error(&error);
        if (at == nullptr)
            return false;
        session = open(at);
        g_free(at);
        if (session == nullptr)
            return false;
        launcherWatch = subscribe(
            session, busName, busName, "NameOwnerChanged", launcherName,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) {
                auto state = static_cast<Subscription*>(data)->state.lock();
                // A launcher that ends takes its bus along, which the connection's end tells; one killed
                // leaves its bus running, where the applications still are.
                if (state && !newOwner(parameters).empty())
                    state->later(0, [](State& s) {
                        if (s.bus == nullptr || s.busAddress() != s.address)
                            s.attach();
                    });
            },
            new Subscription{weak_from_this(), 0, {}});
        return true;
    }

    // The accessibility bus's address: the environment's, or the one the launcher gives (which starts
    // it when needed).
    std::string busAddress() const {
        if (const char* given = std::getenv("AT_SPI_BUS_ADDRESS"); given != nullptr && *given != '\0')
            return given;
        if (session == nullptr)
            return {};
        GError* error = nullptr;
        std::string found;
        if (GVariant* reply = g_dbus_connection_call_sync(
                session, launcherName, "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, replyTimeoutMs * 4, nullptr, &error)) {
            const gchar* text = nullptr;
            g_variant_get(reply, "(&s)", &text);
            found = text != nullptr ? text : "";
            g_variant_unref(reply);
        }
        g_clear_error(&error);
        return found;
    }

    // Toolkits that build their trees only for an assistive program (Qt, GTK 4) are told one listens;
    // each launcher keeps that of its own, and the desktop's setting remembers it past the program.
    void announce() { AccessibilityStatus::hold(session, this); }

    GVariant* busCall(const char* destination, const char* path, const char* interface, const char* method,
                      GVariant* arguments, const char* replyType, GError** error) const {
        return g_dbus_connection_call_sync(bus, destination, path, interface, method, arguments,
                                           replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr,
                                           G_DBUS_CALL_FLAGS_NONE, replyTimeoutMs, nullptr, error);
    }

    std::string ownerOf(const char* name) const {
        GError* error = nullptr;
        std::string owner;
        if (GVariant* reply = busCall(busName, busPath, busName, "GetNameOwner", g_variant_new("(s)", name),
                                      "(s)", &error)) {
            const gchar* text = nullptr;
            g_variant_get(reply, "(&s)", &text);
            owner = text != nullptr ? text : "";
            g_variant_unref(reply);
        }
        g_clear_error(&error);
        return owner;
    }

    void subscribeListener(ListenerID id, Entry& entry) {
        for (const std::string& event : entry.listener.events) {
            const auto match = signalOf(event);
            if (!match)
                continue;
            entry.subscriptions.push_back(subscribe(
                bus, nullptr, match->interface.c_str(),
                match->member.empty() ? nullptr : match->member.c_str(),
                match->arg0.empty() ? nullptr : match->arg0.c_str(),
                [](GDBusConnection*, const gchar* sender, const gchar* path, const gchar*, const gchar*,
                   GVariant* parameters, gpointer data) {
                    const auto* subscription = static_cast<Subscription*>(data);
                    if (auto state = subscription->state.lock())
                        state->heard(subscription->id, subscription->event, sender, path, parameters);
                },
                new Subscription{weak_from_this(), id, event}));
        }
    }

    void unsubscribeListener(Entry& entry) {
        if (bus != nullptr)
            for (guint id : entry.subscriptions)
                unsubscribe(bus, id);
        entry.subscriptions.clear();
    }

    void heard(ListenerID id, const std::string& event, const gchar* sender, const gchar* path,
               GVariant* parameters) {
        const auto found = listeners.find(id);
        if (found == listeners.end() || !found->second.listener.heard || sender == nullptr || path == nullptr)
            return;
        Event heard{{sender, path, generation}, event, {}, 0, 0};
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE_TUPLE) && g_variant_n_children(parameters) >= 3) {
            GVariant* kind = g_variant_get_child_value(parameters, 0);
            GVariant* one = g_variant_get_child_value(parameters, 1);
            GVariant* two = g_variant_get_child_value(parameters, 2);
            if (g_variant_is_of_type(kind, G_VARIANT_TYPE_STRING))
                heard.kind = g_variant_get_string(kind, nullptr);
            if (g_variant_is_of_type(one, G_VARIANT_TYPE_INT32))
                heard.detail1 = g_variant_get_int32(one);
            if (g_variant_is_of_type(two, G_VARIANT_TYPE_INT32))
                heard.detail2 = g_variant_get_int32(two);
            g_variant_unref(kind);
            g_variant_unref(one);
            g_variant_unref(two);
        }
        // A copy: the listener may stop listening from its callback.
        const auto callback = found->second.listener.heard;
        callback(heard);
    }

    void tell(const std::string& event, const char* method) const {
        GError* error = nullptr;
        GVariant* arguments =
            std::string_view(method) == "RegisterEvent"
                ? g_variant_new("(s@ass)", event.c_str(), g_variant_new_strv(nullptr, 0), "")
                : g_variant_new("(s)", event.c_str());
        if (GVariant* reply = busCall(registryName, "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                                      method, arguments, nullptr, &error))
            g_variant_unref(reply);
        g_clear_error(&error);
    }

    // Tells the registry every event a listener hears; asking starts a registry where none runs.
    void tellRegistry() {
        for (const auto& [event, listening] : told)
            tell(event, "RegisterEvent");
        registry = ownerOf(registryName);
    }

    // The view was built again: every listener of the moment reads what it may have missed.
    void rebuilt() {
        std::vector<std::function<void()>> callbacks;
        for (const auto& [id, entry] : listeners)
            if (entry.listener.rebuilt)
                callbacks.push_back(entry.listener.rebuilt);
        for (const auto& callback : callbacks)
            callback();
    }

    void detach() {
        if (bus == nullptr)
            return;
        for (auto& [id, entry] : listeners)
            unsubscribeListener(entry);
        unsubscribe(bus, registryWatch);
        if (closedHandler != 0)
            g_signal_handler_disconnect(bus, closedHandler);
        closedHandler = 0;
        // What this connection told the registry goes with it.
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        bus = nullptr;
        address.clear();
        registry.clear();
        pids.clear();
    }

    void retry() {
        if (attachPending)
            return;
        attachPending = true;
        later(retryMs[std::min(retries++, std::size(retryMs) - 1)], [](State& s) {
            s.attachPending = false;
            if (s.bus == nullptr)
                s.attach();
        });
    }

    // (Re)connects to the bus the launcher gives now, takes every listener's signals there, tells the
    // registry their events, and tells the listeners.
    void attach() {
        detach();
        const std::string found = busAddress();
        bus = found.empty() ? nullptr : open(found);
        if (bus == nullptr) {
            // A bus that was there is waited for (the launcher's name coming tells too), as long as there
            // is a session to ask; the session's end is the end of it.
            if (built && session != nullptr && !g_dbus_connection_is_closed(session))
                retry();
            else if (built && !saidGone) {
                saidGone = true;
                linkLog().notice(
                    "the accessibility bus went away: other programs' menus and focus are no longer read");
            }
            return;
        }
        retries = 0;
        address = found;
        ++generation;
        closedHandler = g_signal_connect_data(
            bus, "closed", G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer data) {
                if (auto state = static_cast<Subscription*>(data)->state.lock()) {
                    linkLog().info("the accessibility bus closed: connecting to the next one");
                    state->later(0, [](State& s) { s.attach(); });
                }
            }),
            new Subscription{weak_from_this(), 0, {}},
            [](gpointer data, GClosure*) { delete static_cast<Subscription*>(data); },
            static_cast<GConnectFlags>(0));
        registryWatch = subscribe(
            bus, busName, busName, "NameOwnerChanged", registryName,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) {
                auto state = static_cast<Subscription*>(data)->state.lock();
                if (!state)
                    return;
                const std::string owner = newOwner(parameters);
                // A registry that ended is asked for again at once (which starts the next one); one that
                // replaced the registry told is told.
                if ((owner.empty() || owner != state->registry) && !state->registryPending) {
                    state->registryPending = true;
                    state->later(0, [](State& s) {
                        s.registryPending = false;
                        if (s.bus == nullptr)
                            return;
                        linkLog().info(
                            "the accessibility registry was replaced: its listeners are told again");
                        s.tellRegistry();
                        s.rebuilt();
                    });
                }
            },
            new Subscription{weak_from_this(), 0, {}});
        for (auto& [id, entry] : listeners)
            subscribeListener(id, entry);
        announce();
        tellRegistry();
        built = true;
        rebuilt();
    }
};

AccessibilityLink::AccessibilityLink(GMainContext* context) : state_(std::make_shared<State>()) {
    state_->context = g_main_context_ref(context);
}

AccessibilityLink::~AccessibilityLink() = default;

bool AccessibilityLink::connect() {
    if (state_->bus != nullptr)
        return true;
    if (!state_->openSession())
        return false;
    if (!state_->attachPending)
        state_->attach();
    return state_->bus != nullptr;
}

bool AccessibilityLink::isConnected() const {
    return state_->bus != nullptr;
}

uint64_t AccessibilityLink::generation() const {
    return state_->generation;
}

AccessibilityLink::ListenerID AccessibilityLink::listen(Listener listener) {
    const ListenerID id = ++state_->nextID;
    State::Entry& entry = state_->listeners[id];
    entry.listener = std::move(listener);
    for (const std::string& event : entry.listener.events)
        if (signalOf(event) && state_->told[event]++ == 0 && state_->bus != nullptr)
            state_->tell(event, "RegisterEvent");
    if (state_->bus != nullptr) {
        state_->subscribeListener(id, entry);
        if (state_->registry.empty())
            state_->registry = state_->ownerOf(registryName);
    }
    return id;
}

void AccessibilityLink::stopListening(ListenerID id) {
    const auto found = state_->listeners.find(id);
    if (found == state_->listeners.end())
        return;
    state_->unsubscribeListener(found->second);
    for (const std::string& event : found->second.listener.events) {
        const auto told = state_->told.find(event);
        if (told == state_->told.end() || --told->second > 0)
            continue;
        state_->told.erase(told);
        if (state_->bus != nullptr)
            state_->tell(event, "DeregisterEvent");
    }
    state_->listeners.erase(found);
}

GVariant* AccessibilityLink::call(const AccessibleRef& object, const char* interface, const char* method,
                                  GVariant* arguments, const char* replyType, GError** error) {
    if (state_->bus == nullptr || object.bus != state_->generation) {
        if (arguments != nullptr)
            g_variant_unref(g_variant_ref_sink(arguments));
        g_set_error_literal(error, g_quark_from_static_string("orvanta-accessibility-link"), 0,
                            "Unknown object: it was on an accessibility bus that is gone");
        return nullptr;
    }
    return state_->busCall(object.name.c_str(), object.path.c_str(), interface, method, arguments, replyType,
                           error);
}

GVariant* AccessibilityLink::property(const AccessibleRef& object, const char* interface, const char* name,
                                      GError** error) {
    GVariant* reply = call(object, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", interface, name), "(v)", error);
    if (reply == nullptr)
        return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

std::vector<AccessibilityLink::Answer> AccessibilityLink::callAll(std::vector<Call> calls) {
    std::vector<Answer> answers(calls.size());
    struct Wait {
        std::vector<Answer>* answers;
        std::size_t left = 0;
    } wait{&answers, 0};
    struct Slot {
        Wait* wait;
        std::size_t index;
    };
    // The replies come on a context of this wait's own: nothing else runs meanwhile, as with one call.
    GMainContext* waiting = g_main_context_new();
    g_main_context_push_thread_default(waiting);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        Call& call = calls[i];
        if (state_->bus == nullptr || call.object.bus != state_->generation) {
            answers[i].value = this->call(call.object, call.interface, call.method, call.arguments,
                                          call.replyType, &answers[i].error);
            continue;
        }
        ++wait.left;
        g_dbus_connection_call(
            state_->bus, call.object.name.c_str(), call.object.path.c_str(), call.interface, call.method,
            call.arguments, call.replyType != nullptr ? G_VARIANT_TYPE(call.replyType) : nullptr,
            G_DBUS_CALL_FLAGS_NONE, replyTimeoutMs, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* slot = static_cast<Slot*>(data);
                Answer& answer = (*slot->wait->answers)[slot->index];
                answer.value = g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source),
                                                             result, &answer.error);
                --slot->wait->left;
                delete slot;
            },
            new Slot{&wait, i});
    }
    while (wait.left > 0)
        g_main_context_iteration(waiting, TRUE);
    g_main_context_pop_thread_default(waiting);
    g_main_context_unref(waiting);
    return answers;
}

AccessibilityLink::Call AccessibilityLink::propertyCall(const AccessibleRef& object, const char* interface,
                                                        const char* name) {
    return {object, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name), "(v)"};
}

std::optional<uint32_t> AccessibilityLink::role(const AccessibleRef& object) {
    GError* error = nullptr;
    GVariant* reply = call(object, accessibleInterface, "GetRole", nullptr, "(u)", &error);
    g_clear_error(&error);
    if (reply == nullptr)
        return std::nullopt;
    guint32 role = 0;
    g_variant_get(reply, "(u)", &role);
    g_variant_unref(reply);
    return role;
}

std::vector<uint32_t> AccessibilityLink::states(const AccessibleRef& object) {
    std::vector<uint32_t> states;
    GError* error = nullptr;
    if (GVariant* reply = call(object, accessibleInterface, "GetState", nullptr, "(au)", &error)) {
        GVariantIter* words = nullptr;
        g_variant_get(reply, "(au)", &words);
        guint32 word = 0;
        while (g_variant_iter_next(words, "u", &word))
            states.push_back(word);
        g_variant_iter_free(words);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    return states;
}

std::vector<AccessibleRef> AccessibilityLink::children(const AccessibleRef& object) {
    std::vector<AccessibleRef> children;
    GError* error = nullptr;
    if (GVariant* reply = call(object, accessibleInterface, "GetChildren", nullptr, "(a(so))", &error)) {
        GVariantIter* items = nullptr;
        g_variant_get(reply, "(a(so))", &items);
        const gchar* name = nullptr;
        const gchar* path = nullptr;
        while (g_variant_iter_next(items, "(&s&o)", &name, &path))
            children.push_back({name, path, object.bus});
        g_variant_iter_free(items);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    return children;
}

bool AccessibilityLink::hasState(const std::vector<uint32_t>& states, uint32_t state) {
    const auto index = static_cast<std::size_t>(state) / 32;
    return index < states.size() && (states[index] >> (state % 32) & 1u) != 0;
}

std::optional<int32_t> AccessibilityLink::processOf(const std::string& name) {
    if (state_->bus == nullptr)
        return std::nullopt;
    if (auto known = state_->pids.find(name); known != state_->pids.end())
        return known->second;
    GError* error = nullptr;
    GVariant* reply = state_->busCall(busName, busPath, busName, "GetConnectionUnixProcessID",
                                      g_variant_new("(s)", name.c_str()), "(u)", &error);
    g_clear_error(&error);
    if (reply == nullptr)
        return std::nullopt;
    guint32 process = 0;
    g_variant_get(reply, "(u)", &process);
    g_variant_unref(reply);
    // Names of connections that ended stay; a day's worth is far below this.
    if (state_->pids.size() >= 4096)
        state_->pids.clear();
    state_->pids.emplace(name, static_cast<int32_t>(process));
    return static_cast<int32_t>(process);
}

std::vector<AccessibleRef> AccessibilityLink::applications() {
    if (state_->bus == nullptr)
        return {};
    return children({registryName, rootPath, state_->generation});
}

std::optional<AccessibleRef> AccessibilityLink::applicationOf(int32_t pid) {
    if (state_->bus == nullptr || pid <= 0)
        return std::nullopt;
    std::set<std::string> asked;
    for (const AccessibleRef& app : applications()) {
        asked.insert(app.name);
        if (processOf(app.name) == pid)
            return app;
    }
    GError* error = nullptr;
    GVariant* reply = state_->busCall(busName, busPath, busName, "ListNames", nullptr, "(as)", &error);
    g_clear_error(&error);
    if (reply == nullptr)
        return std::nullopt;
    std::optional<AccessibleRef> found;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const gchar* name = nullptr;
    while (!found && g_variant_iter_next(names, "&s", &name)) {
        if (name[0] != ':' || asked.contains(name) || processOf(name) != pid)
            continue;
        const AccessibleRef root{name, rootPath, state_->generation};
        if (role(root) == ATSPI_ROLE_APPLICATION)
            found = root;
    }
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

std::optional<AccessibleRef> AccessibilityLink::focusedIn(int32_t pid, const Sought& sought) {
    const auto app = applicationOf(pid);
    if (!app)
        return std::nullopt;
    std::deque<AccessibleRef> active;
    std::deque<AccessibleRef> others;
    for (const AccessibleRef& window : children(*app))
        (hasState(states(window), ATSPI_STATE_ACTIVE) ? active : others).push_back(window);
    for (std::deque<AccessibleRef>* windows : {&active, &others})
        for (const AccessibleRef& window : *windows)
            if (std::optional<std::optional<AccessibleRef>> asked = focusedBelow(window); asked && *asked)
                return *asked;
    return focusedWithin({std::move(active), std::move(others)}, sought);
}

std::optional<std::optional<AccessibleRef>> AccessibilityLink::focusedBelow(const AccessibleRef& element) {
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
    GError* error = nullptr;
    GVariant* reply =
        call(element, "org.a11y.atspi.Collection", "GetMatches",
             g_variant_new("(@(aiia{ss}iaiiasib)uib)", rule, canonicalOrder, 1, TRUE), "(a(so))", &error);
    g_clear_error(&error);
    if (reply == nullptr)
        return std::nullopt;
    std::optional<AccessibleRef> found;
    GVariantIter* items = nullptr;
    g_variant_get(reply, "(a(so))", &items);
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    if (g_variant_iter_next(items, "(&s&o)", &name, &path))
        found = AccessibleRef{name, path, element.bus};
    g_variant_iter_free(items);
    g_variant_unref(reply);
    return found;
}

std::optional<AccessibleRef> AccessibilityLink::focusedWithin(std::vector<std::deque<AccessibleRef>> queues,
                                                              const Sought& sought) {
    // A document that manages its descendants shows only its visible paragraphs as children, and its
    // focused one says nothing when the caret moves within it.
    constexpr std::size_t documentChildren = 200;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(walkSeconds);
    std::optional<AccessibleRef> found;
    for (std::deque<AccessibleRef>& queue : queues) {
        int seen = 0;
        while (!queue.empty() && seen++ < walkLimit && std::chrono::steady_clock::now() < deadline) {
            const AccessibleRef element = std::move(queue.front());
            queue.pop_front();
            const std::vector<uint32_t> now = states(element);
            // Some toolkits mark the panes around the focused field focused too: a focused element that
            // is not the one sought is the answer only when nothing focused lies beneath it, and only
            // beneath it is looked further.
            if (hasState(now, ATSPI_STATE_FOCUSED)) {
                if (sought(element, now))
                    return element;
                found = element;
                queue.clear();
            }
            // Nothing hidden has the focus, and a container that manages its descendants may hold
            // thousands of rows; an editable one is a document, whose children are its paragraphs.
            if (!hasState(now, ATSPI_STATE_SHOWING))
                continue;
            const bool manages = hasState(now, ATSPI_STATE_MANAGES_DESCENDANTS);
            if (manages && !hasState(now, ATSPI_STATE_EDITABLE))
                continue;
            std::vector<AccessibleRef> below = children(element);
            if (manages && below.size() > documentChildren)
                below.resize(documentChildren);
            for (AccessibleRef& child : below)
                queue.push_back(std::move(child));
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

AccessibilityLink::Holdings AccessibilityLink::holdings() const {
    Holdings held;
    held.watchingLauncher = state_->launcherWatch != 0;
    if (state_->bus == nullptr)
        return held;
    held.address = state_->address;
    if (const gchar* own = g_dbus_connection_get_unique_name(state_->bus))
        held.connection = own;
    held.watchingRegistry = state_->registryWatch != 0;
    held.registry = state_->registry;
    for (const auto& [id, entry] : state_->listeners) {
        std::size_t taken = 0;
        for (const std::string& event : entry.listener.events)
            if (signalOf(event) && taken < entry.subscriptions.size() && entry.subscriptions[taken++] != 0)
                held.signals.insert(event);
    }
    for (const auto& [event, listening] : state_->told)
        held.registered.insert(event);
    return held;
}

}  // namespace orvanta
