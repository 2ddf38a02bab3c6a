#pragma once
#include <functional>

namespace orvanta {

// Hands work from any thread to the main thread. `post` never waits and never runs the work inside
// the call, even on the main thread; work posted from one thread runs in the order it was posted.
class MainThreadQueue {
public:
    virtual ~MainThreadQueue() = default;
    virtual void post(std::function<void()> work) = 0;
};

}  // namespace orvanta
