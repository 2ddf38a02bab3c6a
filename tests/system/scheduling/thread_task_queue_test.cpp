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

// The end drops what waits and leaves a stuck task behind after a bounded wait; the worker keeps the state
// it needs, so the task's end afterwards touches nothing freed.
TEST(ThreadTaskQueue, EndDropsWaitingTasksAndLeavesAStuckWorkerBehind) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ran = std::make_shared<std::atomic<int>>(0);
    const auto start = std::chrono::steady_clock::now();
    {
        ThreadTaskQueue queue("test.stuck");
        queue.async([release, ran] {
            ran->fetch_add(1);
            while (!release->load())
                std::this_thread::sleep_for(10ms);
        });
        while (ran->load() == 0)
            std::this_thread::sleep_for(1ms);
        queue.async([ran] { ran->fetch_add(100); });
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 1900ms);
    EXPECT_LT(waited, 10s);
    release->store(true);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ran->load(), 1);
}

}  // namespace
}  // namespace orvanta
