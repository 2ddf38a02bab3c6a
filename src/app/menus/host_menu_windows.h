#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

struct xcb_connection_t;

namespace orvanta {

// How long the menu a tray host drew for the status item stays open. A host that draws the menu itself
// asks for it at every opening, but not every host says when the menu closes (Xfce's panel never
// does). What each host does show is the menu itself: windows of its own above all others
// (override-redirect), mapped after it asked. So the menu counts as open from the host's request while
// a window of another program mapped since then is on screen; once none of them is any more, or none
// came within the bound, it has closed. The root window's children are watched only meanwhile. Main
// thread only.
class HostMenuWindows final : public QObject, public QAbstractNativeEventFilter {
public:
    // `closed` runs once each time a menu asked for is seen to close. `connection`: the toolkit's. The
    // bound leaves a panel on a busy machine time to draw the menu after it asked.
    HostMenuWindows(xcb_connection_t* connection, std::function<void()> closed,
                    std::chrono::milliseconds bound = std::chrono::seconds(5));
    ~HostMenuWindows() override;
    HostMenuWindows(const HostMenuWindows&) = delete;
    HostMenuWindows& operator=(const HostMenuWindows&) = delete;

    // A host asked for the menu: what it shows from now on is its menu. Called before the host gets its
    // answer, so that no window it maps goes unseen.
    void asked();
    // The menu is known to be closed another way (the host said so, or the menu is the program's own
    // window): nothing is reported for it.
    void forget();
    bool watching() const { return watching_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void watchRoots(bool on);
    bool isOurs(std::uint32_t window) const;
    void close();

    xcb_connection_t* connection_;
    std::function<void()> closed_;
    std::vector<std::uint32_t> roots_;
    std::uint32_t idBase_ = 0;
    std::uint32_t idMask_ = 0;
    // The host's windows on screen since it asked.
    std::set<std::uint32_t> shown_;
    bool watching_ = false;
    bool seen_ = false;
    // Whether the root's children were watched before, by the toolkit: then they stay so.
    std::vector<bool> watchedBefore_;
    QTimer bound_;
};

}  // namespace orvanta
