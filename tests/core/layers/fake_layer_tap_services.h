#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/keys/tap_system.h"
#include "core/layers/layer_tap_handler.h"

namespace orvanta {

// A clock the test sets and a main queue the test drains when it wants the main thread to catch up.
class FakeLayerTapServices final : public LayerTapServices {
public:
    uint64_t clock = 0;
    std::vector<std::function<void()>> queued;

    uint64_t now() override { return clock; }
    void toMain(std::function<void()> work) override { queued.push_back(std::move(work)); }

    // Runs everything queued so far, in order.
    void drain() {
        auto work = std::exchange(queued, {});
        for (auto& job : work)
            job();
    }
};

class FakeTapPort final : public TapPort {
public:
    void addRunLoopSource() override {}
    void removeRunLoopSource() override {}
    void invalidate() override {}
};

}  // namespace orvanta
