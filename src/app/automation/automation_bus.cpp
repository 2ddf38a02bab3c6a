#include "app/automation/automation_bus.h"

#include <QDBusMessage>

#include "app/automation/automation_bus_names.h"
#include "core/automation/automation_parser.h"
#include "core/automation/command_line_interface.h"

namespace orvanta {

AutomationBus::AutomationBus(QDBusConnection bus) : bus_(std::move(bus)) {}

AutomationBus::~AutomationBus() {
    unregisterObject();
}

bool AutomationBus::registerObject() {
    if (!registered_ && bus_.isConnected())
        registered_ = bus_.registerVirtualObject(QString::fromLatin1(AutomationBusNames::objectPath), this);
    return registered_;
}

void AutomationBus::unregisterObject() {
    if (registered_)
        bus_.unregisterObject(QString::fromLatin1(AutomationBusNames::objectPath));
    registered_ = false;
}

QString AutomationBus::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"com.brindlewick.orvanta.Automation\">"
        "<method name=\"Perform\"><arg name=\"link\" type=\"s\" direction=\"in\"/></method>"
        "</interface>");
}

bool AutomationBus::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.interface() != QLatin1String(AutomationBusNames::interfaceName) ||
        message.member() != QLatin1String(AutomationBusNames::perform))
        return false;
    const QList<QVariant> values = message.arguments();
    if (values.size() != 1 || values.front().typeId() != QMetaType::QString) {
        connection.send(
            message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Perform takes one link")));
        return true;
    }
    const QByteArray link = values.front().toString().toUtf8();
    // A link over the limit is refused before anything else looks at it, as every road does.
    if (static_cast<std::size_t>(link.size()) > AutomationParser::maxURLBytes) {
        connection.send(message.createErrorReply(
            QDBusError::LimitsExceeded, QString::fromStdString(AutomationError::tooLarge().message())));
        return true;
    }
    if (!onLink) {
        connection.send(message.createErrorReply(QString::fromLatin1(AutomationBusNames::droppedError),
                                                 QStringLiteral("The command was not taken.")));
        return true;
    }
    // The tool waits for what came of the command, which may be only once the program has started.
    message.setDelayedReply(true);
    onLink(link.toStdString(), [connection, message](const LinkAnswer& answer) {
        QDBusConnection bus = connection;
        switch (answer.kind) {
            case LinkAnswer::Kind::done:
                bus.send(message.createReply());
                return;
            case LinkAnswer::Kind::refused:
                bus.send(message.createErrorReply(QString::fromLatin1(AutomationBusNames::refusedError),
                                                  QString::fromStdString(answer.sentence)));
                return;
            case LinkAnswer::Kind::fileProblem:
                bus.send(message.createErrorReply(QString::fromLatin1(AutomationBusNames::fileProblemError),
                                                  QString::fromStdString(answer.sentence)));
                return;
            case LinkAnswer::Kind::dropped:
                bus.send(message.createErrorReply(
                    QString::fromLatin1(AutomationBusNames::droppedError),
                    QString::fromUtf8(CommandLineInterface::droppedInBurst.data(),
                                      static_cast<qsizetype>(CommandLineInterface::droppedInBurst.size()))));
                return;
        }
    });
    return true;
}

}  // namespace orvanta
