#include "system/scheduling/thread_task_queue.h"
#include "system/scheduling/worker_thread.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/eventually.h"
#include "support/manual_scheduler.h"
#include "system/scheduling/idle_ending_queue.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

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
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return order.size() == 3;
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(std::string(order.begin(), order.end()), "abc");
}

// Sets its flag when the task that holds it is dropped unrun.
struct ReleaseWhenDropped {
    explicit ReleaseWhenDropped(std::shared_ptr<std::atomic<bool>> flag) : release(std::move(flag)) {}
    ReleaseWhenDropped(const ReleaseWhenDropped&) = delete;
    ~ReleaseWhenDropped() { release->store(true); }
    std::shared_ptr<std::atomic<bool>> release;
};

// What the cases below share: a task that runs until the end of its queue has begun (the waiting task
// behind it is dropped, which releases it) and then until `hold` lets go.
struct HeldTask {
    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> ran = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);

    void queueOn(ThreadTaskQueue& queue) const {
        queue.async([release = release, hold = hold, ran = ran, finished = finished] {
            ran->fetch_add(1);
            while (!release->load() || hold->load())
                std::this_thread::sleep_for(1ms);
            finished->store(true);
        });
        ASSERT_TRUE(eventually([&] { return ran->load() == 1; }));
        auto dropped = std::make_shared<ReleaseWhenDropped>(release);
        queue.async([ran = ran, dropped] { ran->fetch_add(100); });
    }
};

// While the program runs, the end drops what waits and waits for the running task: a task left running
// would go on touching what its owner frees after the queue (the thumbnails' renders did, at quit).
TEST(ThreadTaskQueue, EndDropsWaitingTasksAndWaitsForTheRunningOne) {
    HeldTask task;
    {
        ThreadTaskQueue queue("test.long");
        task.queueOn(queue);
    }
    EXPECT_TRUE(task.finished->load());
    EXPECT_EQ(task.ran->load(), 1);
}

// A queue whose tasks own what they touch leaves a task that does not end behind after its bound; the
// task goes on with what it holds and ends later by itself.
TEST(ThreadTaskQueue, AQueueWhoseTasksOwnTheirStateLeavesAHungTaskBehind) {
    HeldTask task;
    task.hold->store(true);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    {
        ThreadTaskQueue queue("test.hung", 1ms);
        queue.atEnd([ended] { ended->store(true); });
        task.queueOn(queue);
    }
    EXPECT_FALSE(task.finished->load());
    EXPECT_FALSE(ended->load());
    task.hold->store(false);
    EXPECT_TRUE(eventually([&] { return ended->load(); }));
    EXPECT_TRUE(task.finished->load());
    EXPECT_EQ(task.ran->load(), 1);
}

// The end's own task runs last on the worker, after the task under way, and a wait for queued tasks
// answers at once when the end drops them.
TEST(ThreadTaskQueue, TheEndTaskRunsLastAndAWaitForDroppedTasksAnswers) {
    HeldTask task;
    std::optional<bool> endSawTheTaskFinished;
    std::optional<bool> waited;
    {
        ThreadTaskQueue queue("test.last");
        queue.atEnd([&] { endSawTheTaskFinished = task.finished->load(); });
        task.queueOn(queue);
        std::thread waiter([&] { waited = queue.waitForQueued(60s); });
        while (!task.release->load()) {
            // Ends the queue from the roster's side, as the program's end does, while the waiter waits.
            WorkerRoster::stopAll(std::chrono::steady_clock::now());
            std::this_thread::sleep_for(1ms);
        }
        waiter.join();
    }
    EXPECT_EQ(waited, false);
    EXPECT_EQ(endSawTheTaskFinished, true);
}

// The program's end stops every worker in one pass: all are asked first, then waited for under one
// deadline, and those still running are named.
TEST(WorkerRoster, StopAllAsksEveryWorkerAndNamesThoseStillRunningAtTheDeadline) {
    HeldTask hung;
    hung.hold->store(true);
    auto quick = std::make_shared<std::atomic<bool>>(false);
    {
        ThreadTaskQueue stuck("test.stuck", 1ms);
        ThreadTaskQueue idle("test.idle");
        WorkerThread thread(
            "test.thread",
            [quick] {
                while (!quick->load())
                    std::this_thread::sleep_for(1ms);
            },
            [quick] { quick->store(true); });
        hung.queueOn(stuck);
        const std::vector<std::string> still =
            WorkerRoster::stopAll(std::chrono::steady_clock::now() + 200ms);
        EXPECT_EQ(still, std::vector<std::string>{"test.stuck"});
        EXPECT_TRUE(quick->load());
    }
    hung.hold->store(false);
    EXPECT_TRUE(eventually([&] { return hung.finished->load(); }));
}

// Once the ending has stopped every worker, nothing would stop a worker made after: each kind made then
// stops as it enlists, and the queue whose workers come and go makes none, dropping the task. In a
// child process, since the roster's ending is the whole process's.
TEST(WorkerRoster, AWorkerMadeAfterTheEndingStoppedTheWorkersStopsAtOnce) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WorkerRoster::stopLateWorkers();
        std::atomic<int> ran = 0;
        int faults = 0;
        {
            ThreadTaskQueue queue("test.late");
            queue.async([&] { ++ran; });
            queue.asyncAfter(0, [&] { ++ran; });
        }
        {
            std::atomic<bool> asked = false;
            WorkerThread thread(
                "test.late.thread",
                [&] {
                    while (!asked.load())
                        std::this_thread::sleep_for(1ms);
                },
                [&] { asked = true; });
            faults += asked.load() ? 0 : 1;
        }
        IdleEndingQueue idle("test.late.idle", 3, std::make_unique<testing::ManualScheduler>(), nullptr);
        idle.async([&] { ++ran; });
        idle.asyncAfter(0, [&] { ++ran; });
        faults += idle.isRunning() || idle.workersMade() != 0 ? 1 : 0;
        ::_exit(faults == 0 && ran.load() == 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace orvanta
