#pragma once
#include <poll.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "system/loop/main_loop.h"

namespace orvanta {

// A main loop over poll(2) for tools and tests, which drive it a turn at a time. Its callbacks do not
// turn it themselves.
class PollingLoop : public MainLoop {
public:
    void watch(int fd, std::function<void()> onReadable) override { watched_[fd] = std::move(onReadable); }
    void unwatch(int fd) override {
        watched_.erase(fd);
        pending_.erase(fd);
    }
    void watchPending(int fd, std::function<bool()> pending) override {
        if (watched_.contains(fd))
            pending_[fd] = std::move(pending);
    }

    struct Turn {
        bool failed = false;       // poll(2) itself failed
        bool quiet = false;        // nothing was ready within the time
        bool ownReadable = false;  // the caller's own descriptor has data
    };
    // Hands out at once what a round trip read ahead; otherwise waits up to `timeoutMs` (-1: no limit)
    // for the watched descriptors and the caller's own `ownFd` (-1: none), and calls back the readable.
    Turn turn(int timeoutMs, int ownFd = -1) {
        if (deliverPending())
            return {};
        // Members, so that a warm loop allocates nothing.
        std::vector<pollfd>& fds = fds_;
        fds.clear();
        if (ownFd >= 0)
            fds.push_back({ownFd, POLLIN, 0});
        for (const auto& [fd, _] : watched_)
            fds.push_back({fd, POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), timeoutMs);
        if (ready <= 0)
            return {.failed = ready < 0, .quiet = ready == 0};
        Turn turn;
        for (const pollfd& entry : fds) {
            if (entry.revents == 0)
                continue;
            if (entry.fd == ownFd) {
                turn.ownReadable = true;
                continue;
            }
            // An earlier callback may have unwatched it.
            if (auto it = watched_.find(entry.fd); it != watched_.end())
                it->second();
        }
        return turn;
    }

private:
    // True when a callback ran.
    bool deliverPending() {
        std::vector<int>& due = due_;
        due.clear();
        for (const auto& [fd, pending] : pending_)
            if (pending())
                due.push_back(fd);
        for (int fd : due)
            if (auto it = watched_.find(fd); it != watched_.end())
                it->second();
        return !due.empty();
    }

    std::map<int, std::function<void()>> watched_;
    std::map<int, std::function<bool()>> pending_;
    std::vector<pollfd> fds_;
    std::vector<int> due_;
};

}  // namespace orvanta
