#include "app/shell/single_instance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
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
    first.onOpen = [&](const QStringList& arguments) { received = arguments; };
    ASSERT_EQ(first.claim({}), InstanceRole::primary);

    // The second start is another process in life; here a thread, since its call blocks until the
    // first one's main loop has taken the arguments.
    QDBusConnection secondBus = connect("second");
    std::atomic<int> role{-1};
    std::thread second([&] {
        SingleInstance instance(secondBus);
        role = static_cast<int>(instance.claim({"orvanta://show", "/tmp/a.orvantatheme"}));
    });
    QElapsedTimer clock;
    clock.start();
    while (role == -1 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    second.join();
    EXPECT_EQ(role, static_cast<int>(InstanceRole::handedOver));
    EXPECT_EQ(received, (QStringList{"orvanta://show", "/tmp/a.orvantatheme"}));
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
