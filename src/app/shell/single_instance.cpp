#include "app/shell/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSocketNotifier>

#include "core/log/log.h"
#include "system/ending/program_ending.h"

namespace orvanta {

namespace {

const Logger& singleInstanceLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

// A first instance that does not answer within this is taken as hung.
constexpr int handOverTimeoutMs = 5000;

}  // namespace

SingleInstance::SingleInstance(QDBusConnection bus, std::optional<HomeLock::Places> home)
    : bus_(std::move(bus)), homePlaces_(std::move(home).value_or(HomeLock::Places{})) {}

SingleInstance::~SingleInstance() {
    if (registered_) {
        // Letting go of the name waits for the bus's answer.
        const PeerCall call(EndingPeer::sessionBus);
        bus_.unregisterObject(objectPath);
        bus_.unregisterService(serviceName);
    }
}

InstanceRole SingleInstance::claim(const QStringList& arguments, const QString& display) {
    const InstanceRole role = claimOnBus(arguments, display);
    if (role == InstanceRole::handedOver || homePlaces_.file.empty()) {
        return role;
    }
    // Taken after the bus: two starts on one bus settle there, and the second hands over.
    home_ = HomeLock::take(homePlaces_);
    if (const std::optional<long> stranger = home_.passedOver()) {
        if (*stranger >= 0)
            singleInstanceLog().notice(
                "the home's name among the machine's sockets is held by a process of another user (uid {}); "
                "passed over",
                *stranger);
        else
            singleInstanceLog().notice(
                "the home's name among the machine's sockets is held by a process that does not answer "
                "for it; passed over");
    }
    if (home_.answeringSocket() >= 0) {
        knocks_ = std::make_unique<QSocketNotifier>(home_.answeringSocket(), QSocketNotifier::Read);
        QObject::connect(knocks_.get(), &QSocketNotifier::activated, this, [this] { home_.letKnocksGo(); });
    }
    switch (home_.state()) {
        case HomeLock::State::held:
            if (home_.heldBy() != "config")
                singleInstanceLog().notice(
                    "the home's lock file could not be opened; the home is held by its {}",
                    home_.heldBy() == "runtime" ? "lock in the runtime folder"
                                                : "name among the machine's sockets");
            return role;
        case HomeLock::State::unavailable:
            singleInstanceLog().notice("no lock on the home could be had: running without that check");
            return role;
        case HomeLock::State::heldByAnother:
            break;
    }
    if (registered_) {
        bus_.unregisterObject(objectPath);
        bus_.unregisterService(serviceName);
        registered_ = false;
    }
    singleInstanceLog().error("{}", refusedSentence);
    return InstanceRole::refused;
}

InstanceRole SingleInstance::claimOnBus(const QStringList& arguments, const QString& display) {
    if (!bus_.isConnected() || bus_.interface() == nullptr) {
        singleInstanceLog().notice("no session bus: running without a check for another instance");
        return InstanceRole::alone;
    }
    // The object is there before the name, so a start racing this one always finds someone to answer.
    registered_ = bus_.registerVirtualObject(objectPath, this);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus_.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        return InstanceRole::primary;
    }
    if (registered_) {
        bus_.unregisterObject(objectPath);
        registered_ = false;
    }
    // With the display where the program knows it; a program of an earlier release knows only Open.
    QDBusMessage answer;
    if (!display.isEmpty()) {
        QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, "OpenOn");
        call << arguments << display;
        answer = bus_.call(call, QDBus::Block, handOverTimeoutMs);
    }
    // A program that does not know the method answers so at once; one that does not answer at all is not
    // asked again.
    const bool unknown =
        answer.type() == QDBusMessage::ErrorMessage &&
        (answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
         answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
         answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"));
    if (display.isEmpty() || unknown) {
        QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, "Open");
        call << arguments;
        answer = bus_.call(call, QDBus::Block, handOverTimeoutMs);
    }
    if (answer.type() == QDBusMessage::ReplyMessage) {
        return InstanceRole::handedOver;
    }
    singleInstanceLog().error("the running instance did not answer ({})",
                              answer.errorMessage().toStdString());
    return InstanceRole::alone;
}

QString SingleInstance::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"com.brindlewick.orvanta.Application\">"
        "<method name=\"Open\"><arg name=\"arguments\" type=\"as\" direction=\"in\"/></method>"
        "<method name=\"OpenOn\"><arg name=\"arguments\" type=\"as\" direction=\"in\"/>"
        "<arg name=\"display\" type=\"s\" direction=\"in\"/></method>"
        "</interface>");
}

bool SingleInstance::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const bool withDisplay = message.member() == QLatin1String("OpenOn");
    if (message.interface() != QLatin1String(interfaceName) ||
        (message.member() != QLatin1String("Open") && !withDisplay)) {
        return false;
    }
    const QList<QVariant> values = message.arguments();
    if (values.size() != (withDisplay ? 2 : 1) || !values.front().canConvert<QStringList>() ||
        (withDisplay && values.back().typeId() != QMetaType::QString)) {
        connection.send(message.createErrorReply(
            QDBusError::InvalidArgs,
            withDisplay ? "OpenOn takes a list of texts and a display" : "Open takes a list of texts"));
        return true;
    }
    const QStringList arguments = values.front().toStringList();
    connection.send(message.createReply());
    if (onOpen) {
        onOpen(arguments, withDisplay ? values.back().toString() : QString());
    }
    return true;
}

}  // namespace orvanta
