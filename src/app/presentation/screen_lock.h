#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

namespace orvanta {

// Whether the session's screen is locked, from the screen saver service on the session bus and the
// session's lock hint in the login manager on the system bus. Typing into a lock screen is typing a
// password, so the overlay treats it as secure input. Both are followed by their change signals and
// asked once at the start without waiting for the answer, so asking costs nothing on the key path
// and a slow service never holds up the start. A bus that is not there, or a service that has not
// answered yet, counts as "not locked".
class ScreenLock final : public QObject {
    Q_OBJECT

public:
    ScreenLock(QDBusConnection session, QDBusConnection system);

    bool isLocked() const { return saverActive_ || lockedHint_; }
    // Called on the main thread when isLocked() changes.
    std::function<void(bool)> onChange;

private Q_SLOTS:
    void saverActiveChanged(bool active);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

private:
    void set(bool& field, bool value);
    void readLockedHint();
    // Sends the call; its answer (or error) comes to `answered` on this thread.
    void ask(QDBusConnection& bus, const QDBusMessage& call,
             std::function<void(const QDBusMessage&)> answered);

    QDBusConnection session_;
    QDBusConnection system_;
    QString sessionPath_;
    bool saverActive_ = false;
    bool lockedHint_ = false;
    bool saverHeard_ = false;
    int hintQuestions_ = 0;
};

}  // namespace orvanta
