#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include "app/shell/command_rate.h"
#include "core/automation/automation_command.h"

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
    // The text entries of a message's second argument (a{ss}, or a{sv} holding strings only); no second
    // argument carries no entries.
    static NotificationPayload read(const QDBusMessage& message);
};

// Listens for the broadcast notifications other programs send on the session bus: one signal, member
// `Notification` of our interface at our root path, carrying the notification's name and its text
// entries. Each is admitted at a rate of its own, parsed with the source `notification` and performed;
// a refusal is told through `refuse`, or logged. Nothing is answered to the sender. Main thread only.
class AutomationNotifications final : public QObject {
    Q_OBJECT
public:
    static constexpr int maxPerSecond = 20;
    static constexpr const char* path = "/com/brindlewick/orvanta";
    static constexpr const char* interface = "com.brindlewick.orvanta.Automation";
    static constexpr const char* member = "Notification";

    struct Parts {
        std::function<double()> clock;
        std::function<void(const AutomationCommand&)> perform;
        // May be absent: the listener then logs the refusal itself.
        std::function<void(const std::string& verb, const std::string& reason)> refuse;
        std::function<void(const std::string&)> log;
    };

    AutomationNotifications(QDBusConnection bus, Parts parts);
    ~AutomationNotifications() override;

    void start();
    void stop();
    bool isListening() const { return listening_; }

    // One notification by name and payload, as the signal brings it.
    void received(const std::string& name, const NotificationPayload& payload);

private Q_SLOTS:
    void signalled(const QDBusMessage& message);

private:
    void refuse(const std::string& verb, const std::string& reason);

    QDBusConnection bus_;
    Parts parts_;
    CommandRate rate_{maxPerSecond};
    bool listening_ = false;
};

}  // namespace orvanta
