#pragma once
#include <functional>

namespace orvanta {

// The caller's event loop as a platform service sees it: descriptors to watch for reading. The
// application implements it with Qt's socket notifiers; tools and tests poll.
class MainLoop {
public:
    virtual ~MainLoop() = default;
    // Calls `onReadable` on the loop's thread whenever `fd` has data, until unwatched.
    virtual void watch(int fd, std::function<void()> onReadable) = 0;
    virtual void unwatch(int fd) = 0;
    // For a watched descriptor whose data a library may read ahead outside the callback (a round trip
    // reads the events queued before its reply): no readiness comes for data already read, so before
    // each wait the loop asks `pending` and calls the descriptor's callback when it answers true.
    // Ends with unwatch.
    virtual void watchPending(int fd, std::function<bool()> pending) = 0;
};

}  // namespace orvanta
