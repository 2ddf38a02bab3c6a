#pragma once
#include <functional>

namespace orvanta {

// Every timer of the application: at most one pending action, run once on the main thread after a
// delay. State machines answer their next deadline and their owner re-arms its one scheduler.
class OneShotScheduler {
public:
    virtual ~OneShotScheduler() = default;
    // Replaces whatever was pending by `action`, due max(seconds, 0) from now (NaN counts as 0).
    // The action never runs inside this call, and the scheduler is idle again when it runs, so the
    // action may schedule itself anew.
    virtual void schedule(double seconds, std::function<void()> action) = 0;
    // Drops the pending action, if any.
    virtual void cancel() = 0;
    virtual bool isArmed() const = 0;
};

}  // namespace orvanta
