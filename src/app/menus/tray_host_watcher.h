#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QDBusServiceWatcher;

namespace orvanta {

// Tells when a tray host appears on the desktop, as a panel that starts after the program (or is
// restarted) announces itself: a MANAGER message on the root window for the screen's system tray
// selection, or a host registered with the status-notifier watcher on the session bus (the watcher
// gaining an owner that already has one counts too). Nothing runs while nothing changes: the X message
// reaches the toolkit's own connection anyway, and the bus tells of the name and the signal. Main
// thread only.
class TrayHostWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TrayHostWatcher(std::function<void()> appeared);
    ~TrayHostWatcher() override;
    TrayHostWatcher(const TrayHostWatcher&) = delete;
    TrayHostWatcher& operator=(const TrayHostWatcher&) = delete;

    // The name of the system tray selection of the display's screen, "_NET_SYSTEM_TRAY_S0" on most.
    static std::string traySelection();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private Q_SLOTS:
    void hostRegistered();

private:
    void askWhetherAHostIsRegistered();

    std::function<void()> appeared_;
    uint32_t managerAtom_ = 0;
    uint32_t selectionAtom_ = 0;
    QDBusServiceWatcher* busWatcher_ = nullptr;
};

}  // namespace orvanta
