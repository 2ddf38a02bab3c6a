#include "app/presentation/screen_lock.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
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
    // The first readings are asked without waiting for them: a service that is slow to answer (or to
    // be started) must not hold up the start, and until it answers the screen counts as unlocked.
    if (session_.isConnected()) {
        session_.connect(saverService, saverPath, saverService, "ActiveChanged", this,
                         SLOT(saverActiveChanged(bool)));
        ask(session_, QDBusMessage::createMethodCall(saverService, saverPath, saverService, "GetActive"),
            [this](const QDBusMessage& answer) {
                // A signal heard since the question is newer than its answer.
                if (!saverHeard_ && answer.type() == QDBusMessage::ReplyMessage &&
                    !answer.arguments().isEmpty())
                    set(saverActive_, answer.arguments().constFirst().toBool());
            });
    }
    if (system_.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSessionByPID");
        call << static_cast<quint32>(::getpid());
        ask(system_, call, [this](const QDBusMessage& answer) {
            const QDBusReply<QDBusObjectPath> path(answer);
            if (!path.isValid())
                return;
            sessionPath_ = path.value().path();
            system_.connect(login, sessionPath_, properties, "PropertiesChanged", this,
                            SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
            readLockedHint();
        });
    }
}

void ScreenLock::ask(QDBusConnection& bus, const QDBusMessage& call,
                     std::function<void(const QDBusMessage&)> answered) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [watcher, answered = std::move(answered)] {
                         answered(watcher->reply());
                         watcher->deleteLater();
                     });
}

void ScreenLock::readLockedHint() {
    QDBusMessage call = QDBusMessage::createMethodCall(login, sessionPath_, properties, "Get");
    call << QString(sessionInterface) << QString("LockedHint");
    const int asked = ++hintQuestions_;
    ask(system_, call, [this, asked](const QDBusMessage& answer) {
        // Only the answer to the latest question counts, and none once the hint itself was heard.
        if (asked != hintQuestions_)
            return;
        const QDBusReply<QDBusVariant> hint(answer);
        set(lockedHint_, hint.isValid() && hint.value().variant().toBool());
    });
}

void ScreenLock::saverActiveChanged(bool active) {
    saverHeard_ = true;
    set(saverActive_, active);
}

void ScreenLock::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated) {
    if (interface != QLatin1String(sessionInterface)) {
        return;
    }
    if (changed.contains("LockedHint")) {
        ++hintQuestions_;  // an answer still on its way is older than this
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
