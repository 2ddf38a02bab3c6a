#pragma once
#include <functional>
#include <memory>

#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// A repeating tick on a one-shot scheduler: the first tick comes at once on start, every later one an
// interval after the previous tick ended. A tick may stop the poller. Main thread only.
class Poller final {
public:
    Poller(double interval, OneShotScheduler& scheduler, std::function<void()> tick);
    ~Poller();
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    void start();
    void stop();
    bool isRunning() const { return running_; }
    double interval() const { return interval_; }

private:
    void fire();
    void scheduleNext();

    double interval_;
    OneShotScheduler& scheduler_;
    std::function<void()> tick_;
    bool running_ = false;
    // The scheduled firing holds this weakly: a firing after the poller is gone does nothing.
    std::shared_ptr<Poller*> self_ = std::make_shared<Poller*>(this);
};

}  // namespace orvanta
