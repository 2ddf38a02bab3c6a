#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct _GError;
struct _GMainContext;
struct _GVariant;

namespace orvanta {

// An object of another application's accessibility tree: its application's connection on the
// accessibility bus and its path there, found on one of the link's connections. A bus never gives a
// connection's name twice, but a new bus gives the same names again from the start: an object found on
// a bus that is gone is no object of the new one.
struct AccessibleRef {
    std::string name;
    std::string path;
    uint64_t bus = 0;  // the link's connection it was found on (AccessibilityLink::generation)
    bool operator==(const AccessibleRef&) const = default;
};

// The program's one road to the accessibility bus, for the thread that owns it (signals are dispatched on
// the main context it was made with, which that thread runs). The bus and its registry may be replaced
// under a running program: a session restarts its bus launcher, a registry that ended is started again
// by the next caller. The accessibility client library keeps one bus for the process and cannot move to
// another (started again it answers that every application "no longer exists"), so the link speaks the
// bus's protocol itself and keeps its view whole:
//   - it watches the launcher's name on the session bus, and moves to the bus the launcher gives when
//     that changes or its connection closes (asking for it starts a launcher, as it did at the start);
//   - it watches the registry's name on the bus, and tells a registry that replaced the one it told every
//     event its listeners hear again (applications send only the events someone registered), asking
//     for a registry that ended, which starts the next one;
//   - every listener's signals are taken again on each new connection, what it cached of the former one
//     (connections' processes) is dropped, and each listener is told that its view was built again,
//     so that it reads from the bus what the events would have told it meanwhile.
// Each listener joins through listen() and does nothing of its own on the bus but calls.
class AccessibilityLink final {
public:
    // A signal of an application's, as one listener asked for it.
    struct Event {
        AccessibleRef source;
        std::string type;  // the listener's event, "object:state-changed:focused"
        std::string kind;  // the signal's first argument ("focused")
        int32_t detail1 = 0;
        int32_t detail2 = 0;
    };
    struct Listener {
        // Events as the registry names them: "object:state-changed:focused", "window:create".
        std::vector<std::string> events;
        std::function<void(const Event&)> heard;
        // The view was built since the listener joined: a connection (the first one, for a listener that
        // joined before there was a bus), a new bus, or a new registry that applications learn the events
        // from. Not called for the connection the listener joined on.
        std::function<void()> rebuilt;
    };
    using ListenerID = uint64_t;

    // What the link holds, for the tests: what the bus should have of it after every change.
    struct Holdings {
        bool watchingLauncher = false;       // the launcher's name on the session bus
        std::string address;                 // the accessibility bus it is connected to; empty when none
        std::string connection;              // its own name there
        bool watchingRegistry = false;       // the registry's name there
        std::string registry;                // the registry its events were told to
        std::multiset<std::string> signals;  // each listener's events taken from the bus
        std::set<std::string> registered;    // the events told to the registry
        bool operator==(const Holdings&) const = default;
    };

    // The interface, member and first argument of the signals that carry an event; none for a name
    // that is not an event's.
    struct SignalMatch {
        std::string interface;
        std::string member;  // empty: every member
        std::string arg0;    // empty: any
        bool operator==(const SignalMatch&) const = default;
    };
    static std::optional<SignalMatch> signalOf(std::string_view event);

    static constexpr int replyTimeoutMs = 500;

    explicit AccessibilityLink(_GMainContext* context);
    ~AccessibilityLink();
    AccessibilityLink(const AccessibilityLink&) = delete;
    AccessibilityLink& operator=(const AccessibilityLink&) = delete;

    // Connects on first use; true while connected. Asking for the bus starts its launcher when needed,
    // and announces an assistive program to toolkits that build their trees only for one (Qt, GTK 4).
    // Nothing is asked of any bus before the first call.
    bool connect();
    bool isConnected() const;
    // Counts the link's connections to a bus; an AccessibleRef of another one is gone.
    uint64_t generation() const;

    ListenerID listen(Listener listener);
    void stopListening(ListenerID id);

    // A call to the object, waiting at most replyTimeoutMs; takes a floating `arguments`. None, with
    // the error set, when it fails, and for an object of a connection that is gone.
    _GVariant* call(const AccessibleRef& object, const char* interface, const char* method,
                    _GVariant* arguments, const char* replyType, _GError** error);
    // A property's value, unwrapped.
    _GVariant* property(const AccessibleRef& object, const char* interface, const char* name,
                        _GError** error);

    // Calls sent together and waited for together: one round trip to the application instead of one per
    // call. Each answer holds its value or its error, which the caller takes over.
    struct Call {
        AccessibleRef object;
        const char* interface = nullptr;
        const char* method = nullptr;
        _GVariant* arguments = nullptr;  // floating, taken
        const char* replyType = nullptr;
    };
    struct Answer {
        _GVariant* value = nullptr;
        _GError* error = nullptr;
    };
    std::vector<Answer> callAll(std::vector<Call> calls);
    // The call that reads a property; its answer is "(v)".
    static Call propertyCall(const AccessibleRef& object, const char* interface, const char* name);

    // Reads of the accessibility protocol; what fails reads as none.
    std::optional<uint32_t> role(const AccessibleRef& object);
    std::vector<uint32_t> states(const AccessibleRef& object);
    std::vector<AccessibleRef> children(const AccessibleRef& object);
    static bool hasState(const std::vector<uint32_t>& states, uint32_t state);

    // The process of a connection on the bus (cached for the connection's life).
    std::optional<int32_t> processOf(const std::string& name);
    // The applications the registry knows.
    std::vector<AccessibleRef> applications();
    // The application object of the process, where it is on the bus; one the registry does not know
    // (a toolkit that did not register again with a registry that replaced the one it knew) is found
    // among the bus's connections.
    std::optional<AccessibleRef> applicationOf(int32_t pid);
    // Whether a focused element is the one looked for (one that takes text, given its states).
    using Sought = std::function<bool(const AccessibleRef& element, const std::vector<uint32_t>& states)>;
    // The element with the keyboard focus in the process's windows, the active ones first: asked of
    // each window's own search, else in a walk of the showing elements that gives up after 2000 elements
    // or a second. A focused element that is not the one looked for (a pane around the field) answers
    // only when nothing focused lies beneath it.
    std::optional<AccessibleRef> focusedIn(int32_t pid, const Sought& sought);
    // The focused element below this one, asked of its application in one call (its toolkit's bridge
    // searches its own tree, but not what a container that manages its descendants holds); none when the
    // application cannot answer that way.
    std::optional<std::optional<AccessibleRef>> focusedBelow(const AccessibleRef& element);
    // The walk of focusedIn over the queues' elements and their showing descendants, queue by queue.
    std::optional<AccessibleRef> focusedWithin(std::vector<std::deque<AccessibleRef>> queues,
                                               const Sought& sought);

    Holdings holdings() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orvanta
