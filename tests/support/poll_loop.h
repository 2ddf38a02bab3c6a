#pragma once
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

#include "system/loop/main_loop.h"

namespace orvanta::testing {

// A main loop over poll(2) that runs until a condition holds or a time-out passes.
class PollLoop final : public MainLoop {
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

    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (deliverPending())
                continue;
            std::vector<pollfd> fds;
            for (const auto& [fd, _] : watched_)
                fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), static_cast<int>(std::min<long>(left.count(), 50))) < 0)
                return false;
            for (const pollfd& p : fds) {
                auto it = watched_.find(p.fd);
                if (p.revents != 0 && it != watched_.end())
                    it->second();
            }
        }
        return true;
    }

private:
    // As the application's loop does before it waits: true when a callback ran.
    bool deliverPending() {
        std::vector<int> due;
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
};

}  // namespace orvanta::testing
