#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <map>
#include <memory>

#include "app/shell/system_settings.h"
#include "support/app_test_support.h"
#include "support/private_bus.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

// A desktop settings portal of the test's own. It answers on a thread of its own, since the reader's
// calls block the main thread until the answer comes.
class FakePortal final : public QDBusVirtualObject {
public:
    std::map<std::pair<QString, QString>, QVariant> values;
    bool hasReadOne = true;
    bool stuck = false;  // takes every call and never answers

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != "org.freedesktop.portal.Settings" || message.arguments().size() != 2) {
            return false;
        }
        if (stuck) {
            return true;
        }
        const bool readOne = message.member() == "ReadOne";
        if ((readOne && !hasReadOne) || (!readOne && message.member() != "Read")) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, "no such method"));
            return true;
        }
        const auto found =
            values.find({message.arguments()[0].toString(), message.arguments()[1].toString()});
        if (found == values.end()) {
            connection.send(message.createErrorReply("org.freedesktop.portal.Error.NotFound", "no such key"));
            return true;
        }
        // The older Read wraps the value in one more variant.
        const QVariant value =
            readOne ? QVariant::fromValue(QDBusVariant(found->second))
                    : QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(found->second))));
        connection.send(message.createReply(value));
        return true;
    }
};

class PortalSettings : public testing::PrivateBusTest {
protected:
    void SetUp() override {
        PrivateBusTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        portal_->moveToThread(&thread_);
        thread_.start();
        QDBusConnection service = connect("portal");
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/portal/desktop", portal_.get()));
        ASSERT_TRUE(service.registerService("org.freedesktop.portal.Desktop"));
    }
    void TearDown() override {
        if (thread_.isRunning()) {
            QDBusConnection("portal").unregisterObject("/org/freedesktop/portal/desktop");
            thread_.quit();
            thread_.wait();
        }
        PrivateBusTest::TearDown();
    }
    FakePortal& portal() { return *portal_; }

private:
    std::unique_ptr<FakePortal> portal_ = std::make_unique<FakePortal>();
    QThread thread_;
};

TEST_F(PortalSettings, ReadsTheStandardKeysAndTheirTypes) {
    portal().values[{"org.freedesktop.appearance", "contrast"}] = QVariant(uint(1));
    portal().values[{"org.freedesktop.appearance", "reduced-motion"}] = QVariant(uint(0));
    portal().values[{"org.gnome.desktop.interface", "enable-animations"}] = QVariant(false);
    PortalDesktopSettings desktop(connect("reader"));
    EXPECT_EQ(desktop.readUInt("org.freedesktop.appearance", "contrast"), 1u);
    EXPECT_EQ(desktop.readBool("org.gnome.desktop.interface", "enable-animations"), false);
    EXPECT_EQ(desktop.readBool("org.freedesktop.appearance", "contrast"), std::nullopt) << "another type";
    EXPECT_EQ(desktop.readUInt("org.freedesktop.appearance", "color-scheme"), std::nullopt) << "not set";
    // The standard motion key says no preference, so the GNOME one is not asked.
    EXPECT_EQ(AccessibilityDisplayOptions::from(desktop), (AccessibilityDisplayOptions{true, false, false}));
}

TEST_F(PortalSettings, FallsBackToTheOlderReadMethod) {
    portal().hasReadOne = false;
    portal().values[{"org.freedesktop.appearance", "reduced-motion"}] = QVariant(uint(1));
    PortalDesktopSettings desktop(connect("reader"));
    EXPECT_EQ(desktop.readUInt("org.freedesktop.appearance", "reduced-motion"), 1u);
    EXPECT_EQ(AccessibilityDisplayOptions::from(desktop), (AccessibilityDisplayOptions{false, true, false}));
}

TEST_F(PortalSettings, WithoutAPortalOnTheBusAllAreOff) {
    QDBusConnection("portal").unregisterService("org.freedesktop.portal.Desktop");
    PortalDesktopSettings desktop(connect("reader"));
    EXPECT_EQ(AccessibilityDisplayOptions::from(desktop), AccessibilityDisplayOptions{});
}

TEST_F(PortalSettings, AStuckPortalCostsOneTimeOutPerReading) {
    portal().stuck = true;
    PortalDesktopSettings desktop(connect("reader"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(AccessibilityDisplayOptions::from(desktop), AccessibilityDisplayOptions{});
    // Four keys are asked for; only the first waits.
    EXPECT_LT(clock.elapsed(), 1500);
}

// The portal telling that a setting changed.
void change(QDBusConnection bus, const char* nameSpace, const char* key, QVariant value) {
    QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                     "org.freedesktop.portal.Settings", "SettingChanged");
    signal << QString(nameSpace) << QString(key) << QVariant::fromValue(QDBusVariant(value));
    ASSERT_TRUE(bus.send(signal));
}

// The desktop changing a setting while the program runs: only the settings the options are read from
// are told, and only when the portal itself sends the change.
TEST_F(PortalSettings, ChangesOfTheDisplayOptionsAreTold) {
    int told = 0;
    AccessibilityOptionsWatcher watcher(connect("reader"), [&] { ++told; });
    ASSERT_TRUE(watcher.isListening());
    change(QDBusConnection("portal"), "org.freedesktop.appearance", "contrast", uint(1));
    EXPECT_TRUE(testing::runEventsUntil([&] { return told == 1; }));
    change(QDBusConnection("portal"), "org.gnome.desktop.interface", "enable-animations", false);
    EXPECT_TRUE(testing::runEventsUntil([&] { return told == 2; }));
    change(QDBusConnection("portal"), "org.freedesktop.appearance", "color-scheme", uint(1));
    change(connect("stranger"), "org.freedesktop.appearance", "reduced-motion", uint(1));
    testing::runEventsFor(100);
    EXPECT_EQ(told, 2);
    change(QDBusConnection("portal"), "org.freedesktop.appearance", "reduced-motion", uint(1));
    EXPECT_TRUE(testing::runEventsUntil([&] { return told == 3; }));
}

// A portal that takes its name only after the program started (here 1.5 s after the watcher), or that
// is started again, is heard all the same: its coming is told, since its settings may differ from what
// was read without it, and so are its changes.
TEST_F(PortalSettings, APortalThatComesLaterIsHeard) {
    QDBusConnection portalBus("portal");
    ASSERT_TRUE(portalBus.unregisterService("org.freedesktop.portal.Desktop"));
    int told = 0;
    AccessibilityOptionsWatcher watcher(connect("reader"), [&] { ++told; });
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(1500, [&] { portalBus.registerService("org.freedesktop.portal.Desktop"); });
    EXPECT_TRUE(testing::runEventsUntil([&] { return told == 1; }, 10000)) << "the portal's coming";
    EXPECT_GE(clock.elapsed(), 1400);
    change(portalBus, "org.freedesktop.appearance", "contrast", uint(1));
    EXPECT_TRUE(testing::runEventsUntil([&] { return told == 2; }, 10000)) << "a change of the portal";

    // Gone, it tells nothing; started again, its coming and its changes are told again.
    ASSERT_TRUE(portalBus.unregisterService("org.freedesktop.portal.Desktop"));
    testing::runEventsFor(300);
    EXPECT_EQ(told, 2);
    QTimer::singleShot(1000, [&] { portalBus.registerService("org.freedesktop.portal.Desktop"); });
    EXPECT_TRUE(testing::runEventsUntil([&] { return told == 3; }, 10000)) << "the portal's return";
    change(portalBus, "org.freedesktop.appearance", "reduced-motion", uint(1));
    EXPECT_TRUE(testing::runEventsUntil([&] { return told == 4; }, 10000)) << "a change after its return";
    change(connect("stranger"), "org.freedesktop.appearance", "reduced-motion", uint(1));
    testing::runEventsFor(100);
    EXPECT_EQ(told, 4);
}

}  // namespace
}  // namespace orvanta
