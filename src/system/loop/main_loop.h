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
};

}  // namespace orvanta
