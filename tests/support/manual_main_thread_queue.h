#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "system/loop/main_thread_queue.h"

namespace orvanta::testing {

// A main-thread queue the test drains by hand; any thread may post to it.
class ManualMainThreadQueue final : public MainThreadQueue {
public:
    void post(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(work));
    }

    // Runs everything posted so far, in order (work posted while draining waits for the next drain),
    // and answers how many ran.
    std::size_t drain() {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(mutex_);
            work.swap(queued_);
        }
        for (auto& job : work) {
            job();
        }
        return work.size();
    }

    std::size_t pending() const {
        std::lock_guard lock(mutex_);
        return queued_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace orvanta::testing
