#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "system/scheduling/one_shot_scheduler.h"
#include "system/scheduling/task_queue.h"

namespace orvanta {

class ThreadTaskQueue;

// A serial queue whose worker thread lives only while there is work: the first task makes it, it ends
// once `idleSeconds` passed with nothing queued and nothing left to run, and the next task makes a new
// one. For work that paints with the toolkit: Qt keeps caches for each thread that draws text, icons or
// gradients (font engines with their glyphs, text layouts), megabytes that go only with their thread, so
// a worker that painted a window's pictures once would hold them for the rest of the program. Each worker
// is a ThreadTaskQueue of the label, enlisted for the program's end like any other.
//
// Made on the main thread, where the idle check runs (on `scheduler`), so that a worker's end, which
// waits for its thread, never waits inside a task. Tasks may be queued from any thread.
class IdleEndingQueue final : public TaskQueue {
public:
    // Long enough to carry a window's burst of work (a library scrolled through, a chooser's icons), short
    // enough that a closed window's worker has gone by the time a person is back at their typing.
    static constexpr double usualIdleSeconds = 5;

    // `ended` runs on the main thread after each worker's end: what the thread freed lies in the heap's
    // free pages until they are given back.
    IdleEndingQueue(std::string label, double idleSeconds, std::unique_ptr<OneShotScheduler> scheduler,
                    std::function<void()> ended);
    // With a main-loop timer, and the heap trimmed after each end.
    explicit IdleEndingQueue(std::string label, double idleSeconds = usualIdleSeconds);
    // Tasks still waiting are dropped and the running one is waited for, as ThreadTaskQueue's end does.
    ~IdleEndingQueue() override;
    IdleEndingQueue(const IdleEndingQueue&) = delete;
    IdleEndingQueue& operator=(const IdleEndingQueue&) = delete;

    void async(std::function<void()> task) override;
    void asyncAfter(double seconds, std::function<void()> task) override;
    bool isCurrent() const override;

    // Whether a worker thread is up now, and how many were made since the start.
    bool isRunning() const;
    int workersMade() const;

private:
    // Shared with the tasks, which finish on the worker.
    struct Work {
        std::mutex mutex;
        // Queued or delayed and not yet done.
        int unfinished = 0;
    };
    ThreadTaskQueue& worker();
    std::function<void()> counted(std::function<void()> task);
    void watch();
    void endIfIdle();

    std::string label_;
    double idleSeconds_;
    std::unique_ptr<OneShotScheduler> scheduler_;
    std::function<void()> ended_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    std::shared_ptr<Work> work_ = std::make_shared<Work>();
    // Guarded by work_->mutex; ended only on the main thread.
    std::unique_ptr<ThreadTaskQueue> queue_;
    int workersMade_ = 0;
    // Carries a watch asked for off the main thread there; drops it once this is gone.
    QObject context_;
};

}  // namespace orvanta
