#include "system/scheduling/idle_ending_queue.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QThreadStorage>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "support/eventually.h"
#include "support/manual_scheduler.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

// Something a worker keeps for itself in the toolkit's per-thread storage, as Qt's font cache is kept:
// it tells when the toolkit let go of it.
struct Kept {
    explicit Kept(std::shared_ptr<std::atomic<bool>> flag) : freed(std::move(flag)) {}
    ~Kept() { *freed = true; }
    std::shared_ptr<std::atomic<bool>> freed;
};

QThreadStorage<Kept*>& keptPerThread() {
    static QThreadStorage<Kept*> storage;
    return storage;
}

bool threadExists(pid_t thread) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(thread));
}

struct Fixture {
    testing::ManualScheduler* scheduler = new testing::ManualScheduler;
    int ends = 0;
    IdleEndingQueue queue{"test.idle", 3, std::unique_ptr<OneShotScheduler>(scheduler), [this] { ++ends; }};

    // Runs a task that keeps something per thread; answers its thread's id and the flag set when the
    // toolkit frees what it kept.
    std::pair<pid_t, std::shared_ptr<std::atomic<bool>>> work() {
        auto freed = std::make_shared<std::atomic<bool>>(false);
        std::promise<pid_t> ran;
        queue.async([&ran, freed] {
            keptPerThread().setLocalData(new Kept(freed));
            ran.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
        });
        return {ran.get_future().get(), freed};
    }

    // The idle check, as the timer makes it after each further spell, until the worker has gone: a task
    // that told the test it ran may still be finishing when the first check comes.
    bool endOnceIdle() {
        return eventually([&] {
            if (!scheduler->fire())
                return false;
            return !queue.isRunning();
        });
    }
};

TEST(IdleEndingQueue, AWorkerEndsWithItsThreadsStorageOnceIdleAndANewOneComesForTheNextTask) {
    Fixture fixture;
    EXPECT_FALSE(fixture.queue.isRunning());
    EXPECT_FALSE(fixture.scheduler->isArmed());

    const auto [first, firstFreed] = fixture.work();
    EXPECT_NE(first, static_cast<pid_t>(syscall(SYS_gettid)));
    EXPECT_TRUE(fixture.queue.isRunning());
    EXPECT_TRUE(threadExists(first));
    ASSERT_TRUE(fixture.scheduler->isArmed());
    EXPECT_EQ(fixture.scheduler->delay, 3);

    ASSERT_TRUE(fixture.endOnceIdle());
    // The worker's end waited for the thread, whose storage the toolkit freed as it ended.
    EXPECT_TRUE(*firstFreed);
    EXPECT_TRUE(eventually([&] { return !threadExists(first); }));
    EXPECT_EQ(fixture.ends, 1);
    EXPECT_FALSE(fixture.scheduler->isArmed());
    EXPECT_FALSE(fixture.scheduler->fire());

    const auto [second, secondFreed] = fixture.work();
    EXPECT_TRUE(fixture.queue.isRunning());
    EXPECT_EQ(fixture.queue.workersMade(), 2);
    EXPECT_TRUE(threadExists(second));
    EXPECT_FALSE(*secondFreed);
}

TEST(IdleEndingQueue, AWorkerWithATaskRunningOrWaitingStaysAndIsLookedAtAgain) {
    Fixture fixture;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started = false;
    std::atomic<int> done = 0;
    fixture.queue.async([&, released] {
        started = true;
        released.wait();
        ++done;
    });
    fixture.queue.asyncAfter(0, [&] { ++done; });
    ASSERT_TRUE(eventually([&] { return started.load(); }));

    const int before = fixture.scheduler->scheduled;
    ASSERT_TRUE(fixture.scheduler->fire());
    EXPECT_TRUE(fixture.queue.isRunning());
    EXPECT_TRUE(fixture.scheduler->isArmed());
    EXPECT_EQ(fixture.scheduler->scheduled, before + 1);
    EXPECT_EQ(fixture.ends, 0);

    release.set_value();
    ASSERT_TRUE(eventually([&] { return done.load() == 2; }));
    fixture.queue.async([&] { ++done; });
    ASSERT_TRUE(eventually([&] { return done.load() == 3; }));
    ASSERT_TRUE(fixture.endOnceIdle());
    EXPECT_EQ(fixture.queue.workersMade(), 1);
    EXPECT_EQ(fixture.ends, 1);
}

TEST(IdleEndingQueue, ATaskQueuedOffTheMainThreadHasItsWorkerWatchedThere) {
    testing::ensureCoreApplication();
    Fixture fixture;
    std::atomic<bool> ran = false;
    std::thread([&] { fixture.queue.async([&] { ran = true; }); }).join();
    ASSERT_TRUE(eventually([&] { return ran.load(); }));
    EXPECT_TRUE(fixture.queue.isRunning());
    ASSERT_TRUE(testing::runEventsUntil([&] { return fixture.scheduler->isArmed(); }));
    EXPECT_TRUE(fixture.endOnceIdle());
}

TEST(IdleEndingQueue, ItsEndWaitsForTheTaskUnderWay) {
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
    {
        IdleEndingQueue queue("test.idle.end", 3, std::make_unique<testing::ManualScheduler>(), nullptr);
        queue.async([&] {
            started = true;
            std::this_thread::sleep_for(50ms);
            finished = true;
        });
        ASSERT_TRUE(eventually([&] { return started.load(); }));
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace orvanta
