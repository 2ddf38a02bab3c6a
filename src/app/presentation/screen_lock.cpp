#include "app/presentation/screen_lock.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace orvanta {

namespace {

constexpr const char* saverService = "org.freedesktop.ScreenSaver";
constexpr const char* saverPath = "/org/freedesktop/ScreenSaver";
constexpr const char* login = "org.freedesktop.login1";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";
constexpr const char* properties = "org.freedesktop.DBus.Properties";
// A service that hangs must not hold up the start for long.
constexpr int callTimeoutMs = 500;

}  // namespace

ScreenLock::ScreenLock(QDBusConnection session, QDBusConnection system)
    : session_(std::move(session)), system_(std::move(system)) {
    if (session_.isConnected()) {
        session_.connect(saverService, saverPath, saverService, "ActiveChanged", this,
                         SLOT(saverActiveChanged(bool)));
        QDBusMessage call =
            QDBusMessage::createMethodCall(saverService, saverPath, saverService, "GetActive");
        const QDBusReply<bool> active = session_.call(call, QDBus::Block, callTimeoutMs);
        saverActive_ = active.isValid() && active.value();
    }
    if (system_.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSessionByPID");
        call << static_cast<quint32>(::getpid());
        const QDBusReply<QDBusObjectPath> path = system_.call(call, QDBus::Block, callTimeoutMs);
        if (path.isValid()) {
            sessionPath_ = path.value().path();
            system_.connect(login, sessionPath_, properties, "PropertiesChanged", this,
                            SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
            readLockedHint();
        }
    }
}

void ScreenLock::readLockedHint() {
    QDBusMessage call = QDBusMessage::createMethodCall(login, sessionPath_, properties, "Get");
    call << QString(sessionInterface) << QString("LockedHint");
    const QDBusReply<QDBusVariant> hint = system_.call(call, QDBus::Block, callTimeoutMs);
    set(lockedHint_, hint.isValid() && hint.value().variant().toBool());
}

void ScreenLock::saverActiveChanged(bool active) {
    set(saverActive_, active);
}

void ScreenLock::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated) {
    if (interface != QLatin1String(sessionInterface)) {
        return;
    }
    if (changed.contains("LockedHint")) {
        set(lockedHint_, changed.value("LockedHint").toBool());
    } else if (invalidated.contains("LockedHint")) {
        readLockedHint();
    }
}

void ScreenLock::set(bool& field, bool value) {
    const bool before = isLocked();
    field = value;
    if (isLocked() != before && onChange) {
        onChange(isLocked());
    }
}

}  // namespace orvanta
