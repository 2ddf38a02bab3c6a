#include "app/presentation/screen_lock.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "support/app_test_support.h"
#include "support/private_bus.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

// A screen saver service of the test's own.
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    bool active = false;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "GetActive") {
            return false;
        }
        connection.send(message.createReply(QVariant(active)));
        return true;
    }
};

class ScreenLockBus : public testing::PrivateBusTest {};

TEST_F(ScreenLockBus, FollowsTheScreenSaver) {
    QDBusConnection saverBus = connect("saver");
    FakeScreenSaver saver;
    saver.active = true;
    ASSERT_TRUE(saverBus.registerVirtualObject("/org/freedesktop/ScreenSaver", &saver));
    ASSERT_TRUE(saverBus.registerService("org.freedesktop.ScreenSaver"));

    // The saver lives on this thread and answers only while events run: the making does not wait for
    // it, and the screen counts as unlocked until the answer comes.
    QDBusConnection none = QDBusConnection::connectToBus(QString("unix:path=/nonexistent"), "nobus");
    ScreenLock lock(connect("watcher"), none);
    std::vector<bool> changes;
    lock.onChange = [&](bool locked) { changes.push_back(locked); };
    EXPECT_FALSE(lock.isLocked());
    testing::runEventsUntil([&] { return lock.isLocked(); });
    EXPECT_EQ(changes, (std::vector<bool>{true}));

    auto emitActive = [&](bool active) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/ScreenSaver",
                                                         "org.freedesktop.ScreenSaver", "ActiveChanged");
        signal << active;
        saverBus.send(signal);
    };
    emitActive(true);
    testing::runEventsUntil([&] { return lock.isLocked(); });
    EXPECT_TRUE(lock.isLocked());
    emitActive(true);  // no change, no call
    emitActive(false);
    testing::runEventsUntil([&] { return !lock.isLocked(); });
    EXPECT_FALSE(lock.isLocked());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    QDBusConnection::disconnectFromBus("nobus");
}

TEST(ScreenLock, WithoutBusesTheScreenCountsAsUnlocked) {
    QDBusConnection none = QDBusConnection::connectToBus(QString("unix:path=/nonexistent"), "nobus2");
    ScreenLock lock(none, none);
    EXPECT_FALSE(lock.isLocked());
    QDBusConnection::disconnectFromBus("nobus2");
}

}  // namespace
}  // namespace orvanta
