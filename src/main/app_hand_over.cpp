#include "main/app_hand_over.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <string>

#include "app/automation/automation_bus_names.h"
#include "core/brand.h"

namespace orvanta {

namespace {

QString serviceName() {
    return QString::fromUtf8(Brand::bundleIdentifier.data(),
                             static_cast<qsizetype>(Brand::bundleIdentifier.size()));
}

bool environmentHas(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The session bus the tool may use: the address it was given, else the user's bus in the runtime folder,
// named so that the bus library never starts one of its own.
bool sessionBusThere() {
    if (environmentHas("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    if (!environmentHas("XDG_RUNTIME_DIR"))
        return false;
    const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bus";
    struct stat status {};
    if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    return ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1) == 0;
}

bool nameIsOwned(const QDBusConnection& bus) {
    const QDBusConnectionInterface* interface = bus.interface();
    if (interface == nullptr)
        return false;
    const auto reply = interface->isServiceRegistered(serviceName());
    return reply.isValid() && reply.value();
}

}  // namespace

AppHandOver::Answer AppHandOver::hand(const std::string& link) const {
    QElapsedTimer elapsed;
    elapsed.start();
    const auto remainingMs = [&] {
        return static_cast<int>(seconds_ * 1000) - static_cast<int>(elapsed.elapsed());
    };

    if (!sessionBusThere())
        return {Outcome::noSessionBus, {}};
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {Outcome::notDelivered, {}};
    if (!nameIsOwned(bus)) {
        if (::access(application_.c_str(), X_OK) != 0)
            return {Outcome::notInstalled, {}};
        // The program needs an X display; without one it would only fail after the time limit.
        if (!environmentHas("DISPLAY"))
            return {Outcome::noDisplay, {}};
        // In the background: no terminal of the tool's, and its output goes nowhere.
        QProcess program;
        program.setProgram(QString::fromStdString(application_.string()));
        program.setStandardInputFile(QProcess::nullDevice());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.setWorkingDirectory(QStringLiteral("/"));
        if (!program.startDetached())
            return {Outcome::notDelivered, {}};
        while (!nameIsOwned(bus)) {
            if (remainingMs() <= 0)
                return {Outcome::notDelivered, {}};
            QThread::msleep(50);
        }
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName(), QString::fromLatin1(AutomationBusNames::objectPath),
                                       QString::fromLatin1(AutomationBusNames::interfaceName),
                                       QString::fromLatin1(AutomationBusNames::perform));
    call << QString::fromStdString(link);
    // The program answers once it has done the command; one it refuses is answered with the sentence, one
    // it drops in a burst with an error of its own.
    while (remainingMs() > 0) {
        const QDBusMessage answer = bus.call(call, QDBus::Block, remainingMs());
        if (answer.type() == QDBusMessage::ReplyMessage)
            return {Outcome::taken, {}};
        const QString error = answer.errorName();
        if (error == QLatin1String(AutomationBusNames::refusedError))
            return {Outcome::refused, answer.errorMessage().toStdString()};
        if (error == QLatin1String(AutomationBusNames::fileProblemError))
            return {Outcome::fileProblem, answer.errorMessage().toStdString()};
        if (error == QLatin1String(AutomationBusNames::droppedError))
            return {Outcome::droppedInBurst, {}};
        // A program still starting may own its name before its method is there.
        if (error != QLatin1String("org.freedesktop.DBus.Error.UnknownObject") &&
            error != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") &&
            error != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
            return {Outcome::notDelivered, {}};
        QThread::msleep(50);
    }
    return {Outcome::notDelivered, {}};
}

}  // namespace orvanta
