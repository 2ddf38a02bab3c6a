#include "app/shell/single_instance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "support/app_test_support.h"
#include "support/private_bus.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

using PrivateBus = testing::PrivateBusTest;

TEST_F(PrivateBus, ASecondStartHandsItsArgumentsToTheFirst) {
    SingleInstance first(connect("first"));
    QStringList received;
    QString display = "none yet";
    first.onOpen = [&](const QStringList& arguments, const QString& on) {
        received = arguments, display = on;
    };
    ASSERT_EQ(first.claim({}), InstanceRole::primary);

    // The second start is another process in life; here a thread, since its call blocks until the
    // first one's main loop has taken the arguments. It names its display, or (as a start of an
    // earlier release) none.
    for (const QString& secondDisplay : {QString(":7.1"), QString()}) {
        SCOPED_TRACE(secondDisplay.toStdString());
        QDBusConnection secondBus = connect("second" + secondDisplay);
        std::atomic<int> role{-1};
        std::thread second([&] {
            SingleInstance instance(secondBus);
            role = static_cast<int>(instance.claim({"orvanta://show", "/tmp/a.orvantatheme"}, secondDisplay));
        });
        QElapsedTimer clock;
        clock.start();
        while (role == -1 && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        second.join();
        EXPECT_EQ(role, static_cast<int>(InstanceRole::handedOver));
        EXPECT_EQ(received, (QStringList{"orvanta://show", "/tmp/a.orvantatheme"}));
        EXPECT_EQ(display, secondDisplay);
    }
}

// A program of an earlier release knows Open alone: a start naming its display still hands over to it.
TEST_F(PrivateBus, AStartNamingItsDisplayHandsOverToAProgramThatKnowsOnlyOpen) {
    struct Earlier final : QDBusVirtualObject {
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            if (message.member() != QLatin1String("Open"))
                return false;
            received = message.arguments().front().toStringList();
            connection.send(message.createReply());
            return true;
        }
        QStringList received;
    } earlier;
    QDBusConnection firstBus = connect("earlier");
    ASSERT_TRUE(firstBus.registerVirtualObject(SingleInstance::objectPath, &earlier));
    ASSERT_TRUE(firstBus.registerService(SingleInstance::serviceName));
    QDBusConnection secondBus = connect("second");
    std::atomic<int> role{-1};
    std::thread second([&] {
        SingleInstance instance(secondBus);
        role = static_cast<int>(instance.claim({"orvanta://show"}, ":7.1"));
    });
    QElapsedTimer clock;
    clock.start();
    while (role == -1 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    second.join();
    EXPECT_EQ(role, static_cast<int>(InstanceRole::handedOver));
    EXPECT_EQ(earlier.received, QStringList{"orvanta://show"});
    firstBus.unregisterService(SingleInstance::serviceName);
    firstBus.unregisterObject(SingleInstance::objectPath);
}

TEST_F(PrivateBus, TheNameIsFreeAgainWhenTheFirstIsGone) {
    {
        SingleInstance first(connect("first"));
        ASSERT_EQ(first.claim({}), InstanceRole::primary);
    }
    SingleInstance next(connect("next"));
    EXPECT_EQ(next.claim({}), InstanceRole::primary);
}

// Two starts of one home that do not share a bus: the second cannot hand over, and must not run beside
// the first. It lets go of the name it took on its own bus.
TEST_F(PrivateBus, AStartThatCannotReachTheHolderOfTheHomeIsRefused) {
    testing::TemporaryFolder home;
    const auto lockFile = home / "orvanta" / "instance.lock";
    SingleInstance first(QDBusConnection::connectToBus(QString("unix:path=/nonexistent/bus"), "busless"),
                         lockFile);
    ASSERT_EQ(first.claim({}), InstanceRole::alone);
    {
        SingleInstance second(connect("second"), lockFile);
        EXPECT_EQ(second.claim({"orvanta://show"}), InstanceRole::refused);
        QDBusConnection probe = connect("probe");
        EXPECT_FALSE(probe.interface()->isServiceRegistered(SingleInstance::serviceName).value());
        SingleInstance busless(
            QDBusConnection::connectToBus(QString("unix:path=/nonexistent/bus"), "busless2"), lockFile);
        EXPECT_EQ(busless.claim({}), InstanceRole::refused);
    }
    QDBusConnection::disconnectFromBus("busless");
    QDBusConnection::disconnectFromBus("busless2");
}

TEST_F(PrivateBus, AStartOfTheSameBusStillHandsOverToTheHolderOfTheHome) {
    testing::TemporaryFolder home;
    const auto lockFile = home / "instance.lock";
    SingleInstance first(connect("first"), lockFile);
    ASSERT_EQ(first.claim({}), InstanceRole::primary);
    QDBusConnection secondBus = connect("second");
    std::atomic<int> role{-1};
    std::thread second([&] {
        SingleInstance instance(secondBus, lockFile);
        role = static_cast<int>(instance.claim({"orvanta://show"}));
    });
    QElapsedTimer clock;
    clock.start();
    while (role == -1 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    second.join();
    EXPECT_EQ(role, static_cast<int>(InstanceRole::handedOver));
}

TEST(SingleInstance, WithoutABusItRunsAlone) {
    SingleInstance lonely(QDBusConnection::connectToBus(QString("unix:path=/nonexistent/bus"), "none"));
    EXPECT_EQ(lonely.claim({}), InstanceRole::alone);
    QDBusConnection::disconnectFromBus("none");
}

}  // namespace
}  // namespace orvanta
