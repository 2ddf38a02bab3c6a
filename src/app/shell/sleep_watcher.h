#pragma once
#include <QDBusConnection>
#include <QObject>
#include <functional>

namespace orvanta {

// Tells before the machine sleeps and after it wakes, from the login manager's PrepareForSleep signal
// on the system bus. Without a login manager nothing is told.
class SleepWatcher final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.login1";
    static constexpr const char* path = "/org/freedesktop/login1";
    static constexpr const char* interface = "org.freedesktop.login1.Manager";

    // `bus` is the system bus unless a test gives its own.
    SleepWatcher(QDBusConnection bus, std::function<void(bool sleeping)> changed);
    ~SleepWatcher() override;

    bool isListening() const { return listening_; }

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    QDBusConnection bus_;
    std::function<void(bool)> changed_;
    bool listening_ = false;
};

}  // namespace orvanta
