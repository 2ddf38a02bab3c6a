#pragma once
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <utility>

#include "system/scheduling/task_queue.h"

namespace orvanta::testing {

// A TaskQueue that runs nothing until told: queued tasks run in order on the caller's thread, delayed
// ones once the test has moved its clock past their time.
class ManualTaskQueue final : public TaskQueue {
public:
    void async(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
    void asyncAfter(double seconds, std::function<void()> task) override {
        delayed_.emplace(now_ + (seconds > 0 ? seconds : 0), std::move(task));
    }
    bool isCurrent() const override { return running_; }

    // Runs queued tasks, and those they queue, until none is left; answers how many ran.
    int runAll() {
        int count = 0;
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            running_ = true;
            task();
            running_ = false;
            ++count;
        }
        return count;
    }
    // Moves the clock and queues every delayed task now due, then runs everything.
    int advance(double seconds) {
        now_ += seconds;
        while (!delayed_.empty() && delayed_.begin()->first <= now_) {
            tasks_.push_back(std::move(delayed_.begin()->second));
            delayed_.erase(delayed_.begin());
        }
        return runAll();
    }
    std::size_t delayedCount() const { return delayed_.size(); }
    double now() const { return now_; }

private:
    std::deque<std::function<void()>> tasks_;
    std::multimap<double, std::function<void()>> delayed_;
    double now_ = 0;
    bool running_ = false;
};

}  // namespace orvanta::testing
