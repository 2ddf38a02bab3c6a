#include "app/automation/automation_notifications.h"

#include <dbus/dbus.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <QMetaObject>

#include "core/automation/automation_parser.h"
#include "system/scheduling/worker_roster.h"

namespace orvanta {

NotificationGate::Admission NotificationGate::admit(std::string_view name, std::size_t entryBytes,
                                                    double now) {
    Admission admission;
    auto verb = AutomationParser::verb(std::string(name));
    if (!verb)
        return admission;
    const std::lock_guard lock(mutex_);
    const auto rate = rate_.admit(now);
    if (rate.floodStart)
        admission.log =
            "More than 20 commands a second came by notification. The rest are dropped until they slow down.";
    if (!rate.taken)
        return admission;
    if (entryBytes > maxEntryBytes) {
        // One line per burst: a sender that keeps them coming is not written down again and again.
        if (!lastOversized_ || now - *lastOversized_ >= 1.0)
            admission.log =
                "A notification for " + *verb + " of " + std::to_string(entryBytes) +
                " bytes was dropped unread: a command is at most " + std::to_string(maxEntryBytes) +
                " bytes. Others that large are dropped without a word until none comes for a second.";
        lastOversized_ = now;
        return admission;
    }
    admission.verb = std::move(*verb);
    return admission;
}

namespace {

// A bus that is not there is looked for again after a second, then ever less often: a desktop without a
// session bus would otherwise wake the program every second for good.
constexpr int reconnectMS = 1000;
constexpr int reconnectLongestMS = 60000;

// The entries of a notification, from its second argument: a{ss}, or a{sv} holding strings only; no
// second argument carries no entries.
NotificationPayload readPayload(DBusMessageIter* arguments, bool hasEntries) {
    std::map<std::string, std::string> entries;
    if (!hasEntries)
        return {std::move(entries)};
    char* signature = dbus_message_iter_get_signature(arguments);
    const std::string written = signature != nullptr ? signature : "";
    dbus_free(signature);
    const bool variants = written == "a{sv}";
    if (!variants && written != "a{ss}")
        return {NotificationPayload::NotText{}};
    DBusMessageIter array;
    dbus_message_iter_recurse(arguments, &array);
    std::size_t count = 0;
    bool allText = true;
    while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_DICT_ENTRY) {
        if (++count > NotificationPayload::maxEntries)
            return {NotificationPayload::TooMany{}};
        DBusMessageIter entry;
        dbus_message_iter_recurse(&array, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        DBusMessageIter value = entry;
        if (variants)
            dbus_message_iter_recurse(&entry, &value);
        const char* text = nullptr;
        if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING)
            dbus_message_iter_get_basic(&value, &text);
        else
            allText = false;
        // A key given twice is the grammar's to refuse; the bus's dictionaries cannot tell it, so the
        // first one stands.
        if (allText && key != nullptr && text != nullptr)
            entries.emplace(key, text);
        dbus_message_iter_next(&array);
    }
    if (!allText)
        return {NotificationPayload::NotText{}};
    return {std::move(entries)};
}

}  // namespace

// What the listening thread touches: its connection's settings, the gate, and the way to the object,
// which is let go when the object goes. Only the thread's stop reaches it from outside.
struct AutomationNotifications::Listening {
    std::string address;
    std::function<double()> clock;
    NotificationGate gate{maxPerSecond};
    std::atomic<bool> connected = false;
    std::atomic<int> attempts = 0;
    std::atomic<bool> stopping = false;
    std::mutex wait;
    std::condition_variable woken;
    // Written by stop(): the listener sleeps on it and the bus together, so an idle program is never woken.
    int stopSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex ownerLock;
    AutomationNotifications* owner = nullptr;

    ~Listening() {
        if (stopSignal >= 0)
            ::close(stopSignal);
    }

    void stop() {
        {
            const std::lock_guard lock(wait);
            stopping = true;
        }
        const uint64_t one = 1;
        if (stopSignal >= 0)
            (void)!::write(stopSignal, &one, sizeof one);
        woken.notify_all();
    }

    // Queued to the object's thread while the object is there; a job still queued when it goes is dropped
    // with it.
    void post(std::function<void(AutomationNotifications&)> work) {
        const std::lock_guard lock(ownerLock);
        if (owner != nullptr)
            QMetaObject::invokeMethod(
                owner, [target = owner, work = std::move(work)] { work(*target); }, Qt::QueuedConnection);
    }

    void listen();
    DBusConnection* connect();
    DBusMessage* ask(DBusConnection* bus, DBusMessage* call);
    // Reads and dispatches what the bus sent until `done` holds, the stop comes, the connection breaks or
    // `until` passes (never, without one); answers whether `done` held.
    bool serve(DBusConnection* bus, const std::function<bool()>& done,
               std::optional<std::chrono::steady_clock::time_point> until);
    void arrived(DBusMessage* message);
};

AutomationNotifications::AutomationNotifications(std::string busAddress, Parts parts)
    : parts_(std::move(parts)), shared_(std::make_shared<Listening>()) {
    // The session bus by its address, as libdbus finds it first, so that the greeting hears the stop
    // (see connect).
    if (const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        busAddress.empty() && session != nullptr)
        busAddress = session;
    shared_->address = std::move(busAddress);
    shared_->clock = parts_.clock;
    shared_->owner = this;
}

AutomationNotifications::~AutomationNotifications() {
    stop();
    const std::lock_guard lock(shared_->ownerLock);
    shared_->owner = nullptr;
}

bool AutomationNotifications::isConnected() const {
    return shared_->connected;
}

int AutomationNotifications::attempts() const {
    return shared_->attempts;
}

void AutomationNotifications::start() {
    // Not once the program ends: a listener left behind would take this start for its own.
    if (listening_ || WorkerRoster::isEnding())
        return;
    shared_->stopping = false;
    // A stop of an earlier listening may still be written there.
    uint64_t pending = 0;
    while (shared_->stopSignal >= 0 && ::read(shared_->stopSignal, &pending, sizeof pending) > 0) {
    }
    listening_ = true;
    thread_.emplace(
        "notifications", [listening = shared_] { listening->listen(); },
        [listening = shared_] { listening->stop(); });
}

void AutomationNotifications::stop() {
    if (!listening_)
        return;
    thread_.reset();
    listening_ = false;
    shared_->connected = false;
}

void AutomationNotifications::Listening::listen() {
    const std::string rule =
        fmt::format("type='signal',path='{}',interface='{}',member='{}'", path, interface, member);
    int waitMS = reconnectMS;
    while (!stopping) {
        ++attempts;
        if (DBusConnection* bus = connect()) {
            dbus_connection_add_filter(
                bus,
                [](DBusConnection*, DBusMessage* message, void* self) {
                    if (!dbus_message_is_signal(message, interface, member) ||
                        !dbus_message_has_path(message, path))
                        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
                    static_cast<Listening*>(self)->arrived(message);
                    return DBUS_HANDLER_RESULT_HANDLED;
                },
                this, nullptr);
            DBusMessage* match = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                              DBUS_INTERFACE_DBUS, "AddMatch");
            const char* text = rule.c_str();
            DBusMessage* matched = nullptr;
            if (match != nullptr &&
                dbus_message_append_args(match, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
                matched = ask(bus, match);
            if (match != nullptr)
                dbus_message_unref(match);
            connected = matched != nullptr;
            if (matched != nullptr) {
                dbus_message_unref(matched);
                waitMS = reconnectMS;
                // Each message is judged and let go as it is read, so the connection never holds more
                // than one.
                serve(
                    bus, [] { return false; }, std::nullopt);
            }
            connected = false;
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
        }
        std::unique_lock lock(wait);
        woken.wait_for(lock, std::chrono::milliseconds(waitMS), [this] { return stopping.load(); });
        waitMS = std::min(waitMS * 2, reconnectLongestMS);
    }
}

// A private connection to the bus, greeted: libdbus's own greeting (dbus_bus_register) waits up to 25 s
// for a bus that does not answer and never hears the stop, so the greeting is asked as any call is.
DBusConnection* AutomationNotifications::Listening::connect() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = address.empty() ? dbus_bus_get_private(DBUS_BUS_SESSION, &error)
                                          : dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (bus == nullptr)
        return nullptr;
    // Ours alone: a lost connection is made again, never a reason to end the program.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    if (address.empty())
        return bus;
    DBusMessage* hello =
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    DBusMessage* answer = hello != nullptr ? ask(bus, hello) : nullptr;
    if (hello != nullptr)
        dbus_message_unref(hello);
    const char* name = nullptr;
    const bool greeted = answer != nullptr &&
                         dbus_message_get_args(answer, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) &&
                         dbus_bus_set_unique_name(bus, name);
    if (answer != nullptr)
        dbus_message_unref(answer);
    if (greeted)
        return bus;
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return nullptr;
}

// The bus's answer to `call`, or none: an error, a broken connection, the stop, or no answer within the
// time libdbus gives one.
DBusMessage* AutomationNotifications::Listening::ask(DBusConnection* bus, DBusMessage* call) {
    constexpr auto answerWithin = std::chrono::milliseconds(25000);
    DBusPendingCall* pending = nullptr;
    if (!dbus_connection_send_with_reply(bus, call, &pending, static_cast<int>(answerWithin.count())) ||
        pending == nullptr)
        return nullptr;
    const bool answered = serve(
        bus, [pending] { return dbus_pending_call_get_completed(pending) != 0; },
        std::chrono::steady_clock::now() + answerWithin);
    DBusMessage* reply = answered ? dbus_pending_call_steal_reply(pending) : nullptr;
    if (!answered)
        dbus_pending_call_cancel(pending);
    dbus_pending_call_unref(pending);
    if (reply != nullptr && dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        dbus_message_unref(reply);
        reply = nullptr;
    }
    return reply;
}

bool AutomationNotifications::Listening::serve(DBusConnection* bus, const std::function<bool()>& done,
                                               std::optional<std::chrono::steady_clock::time_point> until) {
    int busSocket = -1;
    if (!dbus_connection_get_unix_fd(bus, &busSocket))
        return false;
    // The bus and the stop together, so that an idle program is never woken.
    while (!stopping && dbus_connection_read_write_dispatch(bus, 0)) {
        if (done())
            return true;
        if (dbus_connection_get_dispatch_status(bus) == DBUS_DISPATCH_DATA_REMAINS)
            continue;
        int timeoutMS = -1;
        if (until) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            timeoutMS = static_cast<int>(left.count());
        }
        const short events = POLLIN | (dbus_connection_has_messages_to_send(bus) ? POLLOUT : 0);
        pollfd ready[2] = {{busSocket, events, 0}, {stopSignal, POLLIN, 0}};
        if (::poll(ready, stopSignal >= 0 ? 2 : 1, timeoutMS) < 0 && errno != EINTR)
            return false;
    }
    return false;
}

void AutomationNotifications::Listening::arrived(DBusMessage* message) {
    DBusMessageIter arguments;
    if (!dbus_message_iter_init(message, &arguments) ||
        dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_STRING)
        return;
    const char* name = nullptr;
    dbus_message_iter_get_basic(&arguments, &name);
    const std::size_t nameLength = ::strnlen(name, NotificationGate::maxNameBytes + 1);
    if (nameLength > NotificationGate::maxNameBytes)
        return;
    const bool hasEntries = dbus_message_iter_next(&arguments);
    std::size_t entryBytes = 0;
    if (hasEntries && dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_ARRAY) {
        // The array's size as the bus wrote it, known without walking it.
        DBusMessageIter array;
        dbus_message_iter_recurse(&arguments, &array);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        entryBytes = static_cast<std::size_t>(dbus_message_iter_get_array_len(&array));
#pragma GCC diagnostic pop
    }
    const std::string notification(name, nameLength);
    auto admission = gate.admit(notification, entryBytes, clock ? clock() : 0);
    if (admission.log)
        post([line = std::move(*admission.log)](AutomationNotifications& self) {
            if (self.parts_.log)
                self.parts_.log(line);
        });
    if (!admission.verb)
        return;
    post([verb = std::move(*admission.verb), payload = readPayload(&arguments, hasEntries)](
             AutomationNotifications& self) { self.handle(verb, payload); });
}

void AutomationNotifications::received(const std::string& name, const NotificationPayload& payload) {
    auto admission = shared_->gate.admit(name, 0, parts_.clock ? parts_.clock() : 0);
    if (admission.log && parts_.log)
        parts_.log(*admission.log);
    if (admission.verb)
        handle(*admission.verb, payload);
}

void AutomationNotifications::handle(const std::string& verb, const NotificationPayload& payload) {
    if (std::holds_alternative<NotificationPayload::NotText>(payload.value)) {
        refuse(verb, "It carried a value that is not text.");
        return;
    }
    if (std::holds_alternative<NotificationPayload::TooMany>(payload.value)) {
        refuse(verb, AutomationError::tooLarge().message());
        return;
    }
    const auto& parameters = std::get<std::map<std::string, std::string>>(payload.value);
    auto command = AutomationParser::parse(verb, parameters, AutomationSource::notification);
    if (!command) {
        refuse(verb, command.error().message());
        return;
    }
    if (parts_.perform)
        parts_.perform(*command);
}

void AutomationNotifications::refuse(const std::string& verb, const std::string& reason) {
    if (parts_.refuse) {
        parts_.refuse(verb, reason);
        return;
    }
    if (parts_.log)
        parts_.log("A notification for " + verb + " was not done: " + reason);
}

}  // namespace orvanta
