#pragma once
#include <functional>
#include <utility>

namespace orvanta {

// Hands work from any thread to the main thread. `post` never waits and never runs the work inside
// the call, even on the main thread; work posted from one thread runs in the order it was posted.
class MainThreadQueue {
public:
    virtual ~MainThreadQueue() = default;
    virtual void post(std::function<void()> work) = 0;
};

// The main loop's queue, handed to what needs one of its own to hold; the queue outlives them.
class ForwardingMainQueue final : public MainThreadQueue {
public:
    explicit ForwardingMainQueue(MainThreadQueue& queue) : queue_(queue) {}
    void post(std::function<void()> work) override { queue_.post(std::move(work)); }

private:
    MainThreadQueue& queue_;
};

}  // namespace orvanta
