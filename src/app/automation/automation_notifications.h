#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <QObject>

#include "app/shell/command_rate.h"
#include "core/automation/automation_command.h"
#include "system/scheduling/worker_thread.h"

namespace orvanta {

// What one notification carried.
struct NotificationPayload {
    struct NotText {
        bool operator==(const NotText&) const = default;
    };
    struct TooMany {
        bool operator==(const TooMany&) const = default;
    };
    std::variant<std::map<std::string, std::string>, NotText, TooMany> value;
    bool operator==(const NotificationPayload&) const = default;

    static constexpr std::size_t maxEntries = 200;
};

// Decides, before a notification's entries are read, whether they are read at all: the name must give a
// verb, the notification must come within the rate, and its entries must be no larger than any command
// can be. A flood and a burst of oversized notifications are each told once. Thread-safe.
class NotificationGate final {
public:
    // The entries of a command that fits in a link (at most 16384 bytes of text, 200 entries), with room
    // for how the bus writes them.
    static constexpr std::size_t maxEntryBytes = 32768;
    // No notification name that gives a verb is longer.
    static constexpr std::size_t maxNameBytes = 256;

    explicit NotificationGate(int perSecond) : rate_(perSecond) {}

    struct Admission {
        std::optional<std::string> verb;  // present: read the entries and handle them
        std::optional<std::string> log;   // a line for the log: a flood or oversized ones began
        bool operator==(const Admission&) const = default;
    };
    // `entryBytes` is the size of the entries as the bus carries them.
    Admission admit(std::string_view name, std::size_t entryBytes, double now);

private:
    std::mutex mutex_;
    CommandRate rate_;
    std::optional<double> lastOversized_;
};

// Listens for the broadcast notifications other programs send on the session bus: one signal, member
// `Notification` of our interface at our root path, carrying the notification's name and its text
// entries. The signals are read on a bus connection and a thread of their own, so that nothing another
// program sends can keep the program's own connection (its name, the tool's method, the intents) from
// being served; each is admitted by name, rate and size before its entries are read, then parsed with the
// source `notification` and performed on the main thread. A refusal is told through `refuse`, or logged.
// Nothing is answered to the sender.
class AutomationNotifications final : public QObject {
    Q_OBJECT
public:
    static constexpr int maxPerSecond = 20;
    static constexpr const char* path = "/com/brindlewick/orvanta";
    static constexpr const char* interface = "com.brindlewick.orvanta.Automation";
    static constexpr const char* member = "Notification";

    struct Parts {
        // Seconds of a clock that never goes back; called from the listening thread too.
        std::function<double()> clock;
        std::function<void(const AutomationCommand&)> perform;
        // May be absent: the listener then logs the refusal itself.
        std::function<void(const std::string& verb, const std::string& reason)> refuse;
        std::function<void(const std::string&)> log;
    };

    // `busAddress` empty: the session bus.
    AutomationNotifications(std::string busAddress, Parts parts);
    ~AutomationNotifications() override;

    void start();
    void stop();
    bool isListening() const { return listening_; }
    // Whether the listening thread's connection has its match in place; for tests.
    bool isConnected() const;
    // How often the listening thread has tried to reach the bus; for tests.
    int attempts() const;

    // One notification by name and payload, already read: admitted at the rate, then handled. Main thread.
    void received(const std::string& name, const NotificationPayload& payload);

private:
    struct Listening;
    void handle(const std::string& verb, const NotificationPayload& payload);
    void refuse(const std::string& verb, const std::string& reason);

    Parts parts_;
    bool listening_ = false;
    // Shared with the listening thread, which a bus that does not answer may keep past this object's end.
    std::shared_ptr<Listening> shared_;
    std::optional<WorkerThread> thread_;
};

}  // namespace orvanta
