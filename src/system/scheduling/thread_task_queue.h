#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "system/scheduling/task_queue.h"

namespace orvanta {

// A TaskQueue on one worker thread of its own, named after the end of its label. The program's one serial
// queue: background readers, the sound output's slow work (opening and starting streams) and the stores'
// writes all run on one of these.
class ThreadTaskQueue final : public TaskQueue {
public:
    explicit ThreadTaskQueue(std::string label);
    // Tasks still waiting are dropped and the running one is waited for, however long it takes: every
    // queue's tasks touch what their owner frees after the queue (the owner itself, the main queue, the
    // toolkit), so a worker left behind would go on using freed memory. An owner whose task may run long
    // tells it to stop first (see QueueThumbnailMaker::stop).
    ~ThreadTaskQueue() override;
    ThreadTaskQueue(const ThreadTaskQueue&) = delete;
    ThreadTaskQueue& operator=(const ThreadTaskQueue&) = delete;

    void async(std::function<void()> task) override;
    void asyncAfter(double seconds, std::function<void()> task) override;
    bool isCurrent() const override;
    // Returns once every task queued (not delayed) before the call has run, or false after the timeout.
    bool waitForQueued(std::chrono::milliseconds timeout);
    const std::string& label() const { return label_; }

private:
    using Clock = std::chrono::steady_clock;
    // Shared with the worker, which may outlive the queue when it is left behind.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> tasks;
        std::multimap<Clock::time_point, std::function<void()>> delayed;
        uint64_t queued = 0;
        uint64_t finished = 0;
        bool ending = false;
        bool done = false;
    };
    static void work(const std::shared_ptr<State>& state);

    std::string label_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread worker_;
    std::thread::id workerID_;
};

}  // namespace orvanta
