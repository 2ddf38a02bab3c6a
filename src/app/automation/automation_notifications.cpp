#include "app/automation/automation_notifications.h"

#include <QDBusArgument>
#include <QDBusVariant>

#include "core/automation/automation_parser.h"

namespace orvanta {

NotificationPayload NotificationPayload::read(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    std::map<std::string, std::string> entries;
    if (arguments.size() < 2)
        return {std::move(entries)};
    const QVariant& second = arguments.at(1);
    if (second.typeId() != qMetaTypeId<QDBusArgument>())
        return {NotText{}};
    const QDBusArgument argument = qvariant_cast<QDBusArgument>(second);
    const QString signature = argument.currentSignature();
    const bool variants = signature == QLatin1String("a{sv}");
    if (!variants && signature != QLatin1String("a{ss}"))
        return {NotText{}};
    argument.beginMap();
    std::size_t count = 0;
    bool allText = true;
    while (!argument.atEnd()) {
        if (++count > maxEntries)
            return {TooMany{}};
        argument.beginMapEntry();
        QString key;
        argument >> key;
        QString value;
        if (variants) {
            QDBusVariant boxed;
            argument >> boxed;
            if (boxed.variant().typeId() == QMetaType::QString)
                value = boxed.variant().toString();
            else
                allText = false;
        } else {
            argument >> value;
        }
        argument.endMapEntry();
        // A key given twice is the grammar's to refuse; the bus's dictionaries cannot tell it, so the
        // first one stands.
        if (allText)
            entries.emplace(key.toStdString(), value.toStdString());
    }
    argument.endMap();
    if (!allText)
        return {NotText{}};
    return {std::move(entries)};
}

AutomationNotifications::AutomationNotifications(QDBusConnection bus, Parts parts)
    : bus_(std::move(bus)), parts_(std::move(parts)) {}

AutomationNotifications::~AutomationNotifications() {
    stop();
}

void AutomationNotifications::start() {
    if (listening_ || !bus_.isConnected())
        return;
    listening_ = bus_.connect(QString(), QString::fromLatin1(path), QString::fromLatin1(interface),
                              QString::fromLatin1(member), this, SLOT(signalled(QDBusMessage)));
}

void AutomationNotifications::stop() {
    if (!listening_)
        return;
    bus_.disconnect(QString(), QString::fromLatin1(path), QString::fromLatin1(interface),
                    QString::fromLatin1(member), this, SLOT(signalled(QDBusMessage)));
    listening_ = false;
}

void AutomationNotifications::signalled(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.isEmpty() || arguments.front().typeId() != QMetaType::QString)
        return;
    const std::string name = arguments.front().toString().toStdString();
    // Only an admitted notification is read.
    if (!AutomationParser::verb(name))
        return;
    received(name, NotificationPayload::read(message));
}

void AutomationNotifications::received(const std::string& name, const NotificationPayload& payload) {
    const auto verb = AutomationParser::verb(name);
    if (!verb)
        return;
    const auto admission = rate_.admit(parts_.clock ? parts_.clock() : 0);
    if (admission.floodStart && parts_.log)
        parts_.log(
            "More than 20 commands a second came by notification. The rest are dropped until they slow "
            "down.");
    if (!admission.taken)
        return;
    if (std::holds_alternative<NotificationPayload::NotText>(payload.value)) {
        refuse(*verb, "It carried a value that is not text.");
        return;
    }
    if (std::holds_alternative<NotificationPayload::TooMany>(payload.value)) {
        refuse(*verb, AutomationError::tooLarge().message());
        return;
    }
    const auto& parameters = std::get<std::map<std::string, std::string>>(payload.value);
    auto command = AutomationParser::parse(*verb, parameters, AutomationSource::notification);
    if (!command) {
        refuse(*verb, command.error().message());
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
