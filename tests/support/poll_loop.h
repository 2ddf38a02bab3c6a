#pragma once
#include <algorithm>
#include <chrono>
#include <functional>

#include "system/loop/polling_loop.h"

namespace orvanta::testing {

// A main loop over poll(2) that runs until a condition holds or a time-out passes.
class PollLoop final : public PollingLoop {
public:
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (turn(static_cast<int>(std::min<long>(left.count(), 50))).failed)
                return false;
        }
        return true;
    }
};

}  // namespace orvanta::testing
