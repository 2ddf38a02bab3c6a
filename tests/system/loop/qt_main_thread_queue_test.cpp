#include "system/loop/qt_main_thread_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

class QtMainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureCoreApplication(); }
};

TEST_F(QtMainThreadQueueTest, WorkPostedOnTheMainThreadRunsLaterInOrder) {
    QtMainThreadQueue queue;
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty()) << "never inside the call";
    ASSERT_TRUE(testing::runEventsUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(QtMainThreadQueueTest, WorkFromAnotherThreadRunsOnTheMainThreadInOrder) {
    QtMainThreadQueue queue;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnMain = true;
    constexpr int count = 200;
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) {
            queue.post([&, i] {
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                ran.push_back(i);
            });
        }
    });
    worker.join();
    ASSERT_TRUE(testing::runEventsUntil([&] { return ran.size() == count; }));
    EXPECT_TRUE(allOnMain);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(ran[i], i);
    }
}

TEST_F(QtMainThreadQueueTest, WorkStillPendingWhenTheQueueGoesIsDropped) {
    bool ran = false;
    {
        QtMainThreadQueue queue;
        queue.post([&] { ran = true; });
    }
    testing::runEventsFor(20);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orvanta
