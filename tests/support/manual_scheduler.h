#pragma once
#include <cmath>
#include <utility>

#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta::testing {

// A one-shot scheduler that fires only when the test says so; it remembers the last delay asked.
class ManualScheduler final : public OneShotScheduler {
public:
    void schedule(double seconds, std::function<void()> action) override {
        delay = (std::isnan(seconds) || seconds < 0) ? 0 : seconds;
        pending_ = std::move(action);
        ++scheduled;
    }
    void cancel() override { pending_ = nullptr; }
    bool isArmed() const override { return static_cast<bool>(pending_); }

    // Runs the pending action as the timer would: the scheduler is idle while it runs.
    // Answers whether anything was pending.
    bool fire() {
        if (!pending_) {
            return false;
        }
        auto action = std::exchange(pending_, nullptr);
        action();
        return true;
    }

    double delay = 0;
    int scheduled = 0;

private:
    std::function<void()> pending_;
};

}  // namespace orvanta::testing
