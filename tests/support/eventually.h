#pragma once
#include <chrono>
#include <thread>

namespace orvanta::testing {

// Waits on the clock for `done`, at most five seconds: what a test checks, not a fixed time. For work on
// threads of their own, which no event loop of the test's reports.
template <class Done>
bool eventually(Done done) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace orvanta::testing
