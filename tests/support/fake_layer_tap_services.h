#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "core/layers/layer_tap_handler.h"

namespace orvanta::testing {

// A main queue the test drains when it wants the main thread to catch up, safe to fill from the tap's
// thread, and a clock the test sets (or the real one, for taps that run on a thread of their own).
class FakeLayerTapServices final : public LayerTapServices {
public:
    static std::shared_ptr<FakeLayerTapServices> onRealClock() {
        auto services = std::make_shared<FakeLayerTapServices>();
        services->realClock_ = true;
        return services;
    }

    uint64_t clock = 0;

    uint64_t now() override {
        if (!realClock_)
            return clock;
        // The monotonic clock that stamps key events.
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
    void toMain(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(work));
    }

    // Everything queued so far, in order, taken off the queue without running it.
    std::vector<std::function<void()>> takeQueued() {
        std::lock_guard lock(mutex_);
        return std::exchange(queued_, {});
    }

    // Runs everything queued so far, in order; answers how many ran.
    std::size_t drain() {
        auto work = takeQueued();
        for (auto& job : work)
            job();
        return work.size();
    }

private:
    bool realClock_ = false;
    std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace orvanta::testing
