#include "system/scheduling/run_loop_one_shot.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <climits>
#include <cmath>
#include <limits>

#include "support/app_test_support.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

TEST(RunLoopOneShot, ZeroNegativeAndNaNDelaysRunOnTheNextPassNotInsideTheCall) {
    for (const double delay : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        RunLoopOneShot scheduler(0.01);
        int runs = 0;
        scheduler.schedule(delay, [&] { ++runs; });
        EXPECT_EQ(runs, 0) << delay;
        EXPECT_TRUE(scheduler.isArmed()) << delay;
        EXPECT_TRUE(testing::runEventsUntil([&] { return runs == 1; })) << delay;
        EXPECT_FALSE(scheduler.isArmed()) << delay;
    }
}

TEST(RunLoopOneShot, RunsNoEarlierThanItsDelay) {
    RunLoopOneShot scheduler(0.01);
    QElapsedTimer clock;
    qint64 ranAfter = -1;
    clock.start();
    scheduler.schedule(0.125, [&] { ranAfter = clock.elapsed(); });
    ASSERT_TRUE(testing::runEventsUntil([&] { return ranAfter >= 0; }));
    EXPECT_GE(ranAfter, 125);
    EXPECT_LT(ranAfter, 1000);
}

TEST(RunLoopOneShot, ScheduleReplacesThePendingAction) {
    RunLoopOneShot scheduler(0.01);
    int first = 0;
    int second = 0;
    scheduler.schedule(0.01, [&] { ++first; });
    scheduler.schedule(0.02, [&] { ++second; });
    ASSERT_TRUE(testing::runEventsUntil([&] { return second == 1; }));
    testing::runEventsFor(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(RunLoopOneShot, IdleInsideTheActionWhichMayScheduleItselfAgain) {
    RunLoopOneShot scheduler(0.5);
    int runs = 0;
    std::vector<bool> armedInside;
    std::function<void()> poll = [&] {
        armedInside.push_back(scheduler.isArmed());
        if (++runs < 3) {
            scheduler.schedule(0, poll);
            armedInside.push_back(scheduler.isArmed());
        }
    };
    scheduler.schedule(0, poll);
    ASSERT_TRUE(testing::runEventsUntil([&] { return runs == 3; }));
    EXPECT_EQ(armedInside, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_FALSE(scheduler.isArmed());
}

TEST(RunLoopOneShot, CancelDropsThePendingActionAndIsHarmlessWhenIdle) {
    RunLoopOneShot scheduler(0.01);
    scheduler.cancel();
    EXPECT_FALSE(scheduler.isArmed());

    int runs = 0;
    scheduler.schedule(0, [&] { ++runs; });
    scheduler.cancel();
    EXPECT_FALSE(scheduler.isArmed());
    testing::runEventsFor(20);
    EXPECT_EQ(runs, 0);
}

TEST(RunLoopOneShot, AScheduleGoneWithItsOwnerNeverRuns) {
    int runs = 0;
    {
        RunLoopOneShot scheduler(0.01);
        scheduler.schedule(0, [&] { ++runs; });
    }
    testing::runEventsFor(20);
    EXPECT_EQ(runs, 0);
}

TEST(RunLoopOneShot, RunsOnTimeWhileAMenuIsOpen) {
    QMenu menu;
    menu.addAction("Quit Orvanta");
    RunLoopOneShot scheduler(0.01);
    bool ranWhileOpen = false;
    scheduler.schedule(0.05, [&] {
        ranWhileOpen = menu.isVisible();
        menu.close();
    });
    // Closes the menu should the action never come, so the test cannot hang.
    QTimer::singleShot(3000, &menu, &QMenu::close);
    QElapsedTimer clock;
    clock.start();
    menu.exec(QPoint(10, 10));
    EXPECT_TRUE(ranWhileOpen);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(RunLoopOneShot, PreciseTimersBelowAFiftiethOfASecondOfTolerance) {
    const struct {
        double tolerance;
        bool precise;
    } cases[] = {{0.01, true}, {0.049, true}, {0.05, false}, {0.1, false}, {0.5, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunLoopOneShot(c.tolerance).precise(), c.precise) << c.tolerance;
    }
}

TEST(RunLoopOneShot, DelaysBecomeWholeMillisecondsRoundedUp) {
    const struct {
        double seconds;
        int millis;
    } cases[] = {
        {0, 0},      {-3, 0},      {std::numeric_limits<double>::quiet_NaN(), 0},      {0.0005, 1},
        {0.25, 250}, {0.0101, 11}, {std::numeric_limits<double>::infinity(), INT_MAX}, {1e12, INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunLoopOneShot::timerMilliseconds(c.seconds), c.millis) << c.seconds;
    }
}

}  // namespace
}  // namespace orvanta
