#include "app/shell/wall_clock_schedule.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <chrono>

#include "app/shell/sleep_watcher.h"
#include "support/private_bus.h"
#include "support/qt_event_loop.h"

namespace orvanta::testing {
namespace {

class WallClockScheduleTest : public PrivateBusTest {};

// The wait is a wait of the wall clock: an action runs when the real-time clock reaches its time, and
// one whose time has passed runs at once.
TEST_F(WallClockScheduleTest, ActionsRunWhenTheWallClockReachesThem) {
    ensureCoreApplication();
    WallClockSchedule schedule(connect("schedule"));
    std::vector<std::string> ran;
    double laterRanAt = 0;
    const double start = WallClockSchedule::wallClock();
    schedule.at(start + 0.3, [&] {
        ran.push_back("later");
        laterRanAt = WallClockSchedule::wallClock();
    });
    schedule.at(start - 60, [&] { ran.push_back("past"); });
    ASSERT_TRUE(runEventsUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"past", "later"}));
    EXPECT_GE(laterRanAt, start + 0.3);
    EXPECT_LT(laterRanAt, start + 2);
}

// A machine that slept through an action's time runs it as it wakes, by the wall clock; an action
// still ahead keeps waiting.
TEST_F(WallClockScheduleTest, WhatCameDueDuringSleepRunsAtWake) {
    ensureCoreApplication();
    double now = WallClockSchedule::wallClock();
    WallClockSchedule schedule(connect("schedule"), [&] { return now; });
    std::vector<std::string> ran;
    schedule.at(now + 3600, [&] { ran.push_back("in an hour"); });
    schedule.at(now + 3 * 3600, [&] { ran.push_back("in three hours"); });

    QDBusConnection manager = connect("manager");
    ASSERT_TRUE(manager.registerService(SleepWatcher::service));
    auto prepareForSleep = [&](bool sleeping) {
        auto message =
            QDBusMessage::createSignal(SleepWatcher::path, SleepWatcher::interface, "PrepareForSleep");
        message << sleeping;
        manager.send(message);
    };
    prepareForSleep(true);
    now += 2 * 3600;  // two hours asleep
    prepareForSleep(false);
    ASSERT_TRUE(runEventsUntil([&] { return !ran.empty(); }));
    runEventsFor(100);
    EXPECT_EQ(ran, std::vector<std::string>{"in an hour"});
}

}  // namespace
}  // namespace orvanta::testing
