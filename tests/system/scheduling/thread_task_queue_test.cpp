#include "system/scheduling/thread_task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace orvanta {
namespace {

using namespace std::chrono_literals;

TEST(ThreadTaskQueue, RunsTasksOneAtATimeInOrderOffTheCallingThread) {
    ThreadTaskQueue queue("test.order");
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 50; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            EXPECT_TRUE(queue.isCurrent());
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            running.fetch_sub(1);
        });
    }
    EXPECT_FALSE(queue.isCurrent());
    ASSERT_TRUE(queue.waitForQueued(5s));
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(ThreadTaskQueue, DelayedTasksJoinTheOrderWhenTheyFallDue) {
    ThreadTaskQueue queue("test.delayed");
    std::mutex mutex;
    std::vector<char> order;
    auto note = [&](char c) {
        std::lock_guard lock(mutex);
        order.push_back(c);
    };
    queue.asyncAfter(0.25, [&] { note('c'); });
    queue.asyncAfter(std::nan(""), [&] { note('b'); });
    queue.async([&] { note('a'); });
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(queue.waitForQueued(5s));
    std::lock_guard lock(mutex);
    EXPECT_EQ(std::string(order.begin(), order.end()), "abc");
}

// Sets its flag when the task that holds it is dropped unrun.
struct ReleaseWhenDropped {
    std::shared_ptr<std::atomic<bool>> release;
    ~ReleaseWhenDropped() { release->store(true); }
};

// The end drops what waits and waits for the running task, however long it takes: a task left running
// would go on touching what its owner frees after the queue (the thumbnails' renders did, at quit).
TEST(ThreadTaskQueue, EndDropsWaitingTasksAndWaitsForTheRunningOne) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        ThreadTaskQueue queue("test.long");
        queue.async([release, ran, finished] {
            ran->fetch_add(1);
            while (!release->load())
                std::this_thread::sleep_for(10ms);
            // Longer than the end ever waited before it left a worker behind.
            std::this_thread::sleep_for(2500ms);
            finished->store(true);
        });
        while (ran->load() == 0)
            std::this_thread::sleep_for(1ms);
        auto dropped = std::make_shared<ReleaseWhenDropped>(ReleaseWhenDropped{release});
        queue.async([ran, dropped] { ran->fetch_add(100); });
        dropped.reset();
    }
    EXPECT_TRUE(finished->load());
    EXPECT_EQ(ran->load(), 1);
}

}  // namespace
}  // namespace orvanta
