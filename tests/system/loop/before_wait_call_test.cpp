#include "system/loop/before_wait_call.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <thread>

#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

class BeforeWaitCallTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureCoreApplication(); }
};

// Patience no test waits for: whatever runs, runs because the loop was about to wait.
constexpr int never = 60'000;

TEST_F(BeforeWaitCallTest, RequestsOfOnePassRunTheWorkOnceBeforeTheLoopWaits) {
    int runs = 0;
    BeforeWaitCall call([&] { ++runs; }, never);
    QTimer::singleShot(0, [&] {
        call.request();
        call.request();
        EXPECT_EQ(runs, 0) << "not inside the request";
        call.request();
    });
    ASSERT_TRUE(testing::runEventsUntil([&] { return runs > 0; }, 1000));
    testing::runEventsFor(20);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(call.isRequested());

    call.request();
    ASSERT_TRUE(testing::runEventsUntil([&] { return runs == 2; }, 1000)) << "a later pass runs it again";
}

TEST_F(BeforeWaitCallTest, ALoopThatNeverWaitsGetsTheWorkOnceThePatienceIsOver) {
    int runs = 0;
    BeforeWaitCall call([&] { ++runs; }, 20);
    call.request();
    // Turned without waiting, the loop never says it is about to wait.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(BeforeWaitCallTest, ARequestFromTheWorkItselfRunsAtTheNextTurn) {
    int runs = 0;
    BeforeWaitCall* self = nullptr;
    BeforeWaitCall call(
        [&] {
            if (++runs == 1)
                self->request();
        },
        never);
    self = &call;
    call.request();
    ASSERT_TRUE(testing::runEventsUntil([&] { return runs == 2; }, 1000));
    testing::runEventsFor(20);
    EXPECT_EQ(runs, 2);
}

TEST_F(BeforeWaitCallTest, ACancelledRequestNeverRuns) {
    int runs = 0;
    BeforeWaitCall call([&] { ++runs; }, 10);
    call.request();
    call.cancel();
    EXPECT_FALSE(call.isRequested());
    testing::runEventsFor(40);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace orvanta
