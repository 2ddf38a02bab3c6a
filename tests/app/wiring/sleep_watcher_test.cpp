#include "app/shell/sleep_watcher.h"

#include <gtest/gtest.h>

#include <QDBusMessage>

#include "support/private_bus.h"
#include "support/qt_event_loop.h"

namespace orvanta::testing {
namespace {

class SleepWatcherTest : public PrivateBusTest {};

// The login manager's signal before and after sleep is heard; the same signal from anyone else is not.
TEST_F(SleepWatcherTest, HearsTheLoginManagerOnly) {
    ensureCoreApplication();
    std::vector<bool> told;
    SleepWatcher watcher(connect("watcher"), [&](bool sleeping) { told.push_back(sleeping); });
    ASSERT_TRUE(watcher.isListening());

    auto signal = [](bool sleeping) {
        auto message =
            QDBusMessage::createSignal(SleepWatcher::path, SleepWatcher::interface, "PrepareForSleep");
        message << sleeping;
        return message;
    };
    QDBusConnection stranger = connect("stranger");
    stranger.send(signal(true));

    QDBusConnection manager = connect("manager");
    ASSERT_TRUE(manager.registerService(SleepWatcher::service));
    manager.send(signal(true));
    manager.send(signal(false));
    runEventsUntil([&] { return told.size() >= 2; });
    runEventsFor(100);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace orvanta::testing
