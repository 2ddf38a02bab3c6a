#pragma once
#include <functional>

namespace orvanta {

// A serial queue of background work: tasks run one at a time, in the order they were queued, on one
// thread that is not the main thread. Delayed tasks join the order when they fall due.
class TaskQueue {
public:
    virtual ~TaskQueue() = default;
    virtual void async(std::function<void()> task) = 0;
    // Runs the task max(seconds, 0) from now (NaN counts as 0).
    virtual void asyncAfter(double seconds, std::function<void()> task) = 0;
    // True on the queue's own thread, while one of its tasks runs.
    virtual bool isCurrent() const = 0;
};

}  // namespace orvanta
