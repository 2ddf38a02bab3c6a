#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "system/scheduling/task_queue.h"
#include "system/scheduling/worker_roster.h"

namespace orvanta {

// A TaskQueue on one worker thread of its own, named after the end of its label. The program's one serial
// queue: background readers, the sound output's slow work (opening and starting streams) and the stores'
// writes all run on one of these.
class ThreadTaskQueue final : public TaskQueue {
public:
    // A queue whose tasks own everything they touch (shared state, never their owner) may leave a task
    // that does not end behind: `leaveBehindAfter` is how long its end waits for the running task.
    explicit ThreadTaskQueue(std::string label,
                             std::optional<std::chrono::milliseconds> leaveBehindAfter = std::nullopt);
    // Tasks still waiting are dropped and the running one is waited for. Most queues' tasks touch what
    // their owner frees after the queue (the owner itself, the main queue, the toolkit), so their end
    // waits for as long as the task takes while the program runs, and an owner whose task may run long
    // tells it to stop first (see QueueThumbnailMaker::stop). Once the program ends, every end waits only
    // until the ending's deadline (WorkerRoster) and the process then ends without freeing anything.
    ~ThreadTaskQueue() override;
    ThreadTaskQueue(const ThreadTaskQueue&) = delete;
    ThreadTaskQueue& operator=(const ThreadTaskQueue&) = delete;

    // Runs on the worker once the queue is told to end (by its owner or the program's end), after the
    // task that was running then: the place for the worker's own clean-up, bounded like the rest.
    void atEnd(std::function<void()> task);
    void async(std::function<void()> task) override;
    void asyncAfter(double seconds, std::function<void()> task) override;
    bool isCurrent() const override;
    // Returns once every task queued (not delayed) before the call has run, or false after the timeout
    // or once the queue ends, which drops what waits.
    bool waitForQueued(std::chrono::milliseconds timeout);
    const std::string& label() const { return label_; }

private:
    using Clock = std::chrono::steady_clock;
    // Shared with the worker, which may outlive the queue when it is left behind.
    struct State final : Worker {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> tasks;
        std::multimap<Clock::time_point, std::function<void()>> delayed;
        std::function<void()> last;
        uint64_t queued = 0;
        uint64_t finished = 0;
        bool ending = false;
        bool done = false;

        void askToStop() override;
        bool waitUntil(Clock::time_point deadline) override;
    };
    static void work(const std::shared_ptr<State>& state);

    std::string label_;
    std::optional<std::chrono::milliseconds> leaveBehindAfter_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread worker_;
    std::thread::id workerID_;
};

}  // namespace orvanta
