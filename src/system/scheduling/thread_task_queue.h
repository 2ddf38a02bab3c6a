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

// A TaskQueue on one worker thread of its own, named after the end of its label.
class ThreadTaskQueue final : public TaskQueue {
public:
    explicit ThreadTaskQueue(std::string label);
    // Tasks still waiting are dropped; the running one is waited for.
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
    void work();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    std::multimap<Clock::time_point, std::function<void()>> delayed_;
    uint64_t queued_ = 0;
    uint64_t finished_ = 0;
    bool ending_ = false;
    std::thread worker_;
};

}  // namespace orvanta
