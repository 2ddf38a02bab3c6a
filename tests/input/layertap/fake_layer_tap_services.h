#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "core/layers/layer_tap_handler.h"
#include "input/layertap/modifier_key_state.h"
#include "input/posting/synthetic_ledger.h"

namespace orvanta::testing {

// A main queue the test drains by hand, on the real clock.
class QueuedServices final : public LayerTapServices {
public:
    uint64_t now() override { return monotonicNowNs(); }
    void toMain(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    std::size_t drain() {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(mutex_);
            work.swap(queue_);
        }
        for (auto& w : work)
            w();
        return work.size();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

class FixedModifiers final : public ModifierKeyState {
public:
    explicit FixedModifiers(HeldModifiers held) : held_(held) {}
    HeldModifiers heldModifiers() const override {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void set(HeldModifiers held) {
        std::lock_guard lock(mutex_);
        held_ = held;
    }

private:
    mutable std::mutex mutex_;
    HeldModifiers held_;
};

}  // namespace orvanta::testing
