#include "app/overlay/display_pace.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <vector>

#include "support/app_test_support.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

// Two windows that animate together, the second from a few milliseconds after the first: each ticks at
// most once a refresh, and every tick of one falls in the same wake-up as a tick of the other. Ticks keep
// to the refresh grid, so on a busy machine a late tick is followed by one at the next refresh, which
// may be as little as half a period later, but never two in one refresh.
TEST(DisplayPace, WindowsThatAnimateTickTogetherOnceARefresh) {
    DisplayPace& pace = DisplayPace::ofThread();
    const double period = pace.period();
    ASSERT_GT(period, 0);
    QElapsedTimer clock;
    clock.start();
    std::vector<double> first;
    std::vector<double> second;
    auto seconds = [&] { return clock.nsecsElapsed() / 1e9; };
    // Set by a tick of the first until the loop next turns: a tick of the second that finds it set came
    // in the same wake-up.
    QObject context;
    bool firstJustTicked = false;
    std::size_t together = 0;
    std::unique_ptr<DisplayPace::Client> a;
    std::unique_ptr<DisplayPace::Client> b;
    a = std::make_unique<DisplayPace::Client>(pace, [&] {
        first.push_back(seconds());
        firstJustTicked = true;
        QTimer::singleShot(0, &context, [&] { firstJustTicked = false; });
        a->start(0);
    });
    b = std::make_unique<DisplayPace::Client>(pace, [&] {
        second.push_back(seconds());
        together += firstJustTicked ? 1 : 0;
        b->start(0);
    });
    a->start(0);
    QTimer::singleShot(5, &context, [&] { b->start(0); });
    ASSERT_TRUE(testing::runEventsUntil([&] { return second.size() >= 10; }));
    a->stop();
    b->stop();
    EXPECT_FALSE(a->isActive());
    EXPECT_LT(a->remainingSeconds(), 0);

    for (const auto* ticks : {&first, &second}) {
        for (std::size_t i = 1; i < ticks->size(); ++i) {
            EXPECT_GE((*ticks)[i] - (*ticks)[i - 1], period / 2 - 0.002) << i;
        }
    }
    EXPECT_EQ(together, second.size());
}

// A window that waits longer than a refresh (a caret until its next blink) is not woken before then,
// and one that stops is not woken at all.
TEST(DisplayPace, LongWaitsAndStopsAreKept) {
    DisplayPace& pace = DisplayPace::ofThread();
    QElapsedTimer clock;
    clock.start();
    double ticked = -1;
    int stoppedTicks = 0;
    DisplayPace::Client waiting(pace, [&] { ticked = clock.nsecsElapsed() / 1e9; });
    DisplayPace::Client stopped(pace, [&] { ++stoppedTicks; });
    waiting.start(0.25);
    stopped.start(0);
    stopped.stop();
    ASSERT_TRUE(testing::runEventsUntil([&] { return ticked >= 0; }));
    waiting.stop();
    EXPECT_GE(ticked, 0.25 - 0.001);
    EXPECT_EQ(stoppedTicks, 0);
}

}  // namespace
}  // namespace orvanta
