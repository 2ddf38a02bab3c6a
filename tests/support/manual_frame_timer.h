#pragma once
#include "render/gfx/frame_clock.h"

namespace orvanta::testing {

// A frame timer that ticks only when the test says so: it tells whether the clock keeps it running and how
// long its next tick waits.
struct ManualFrameTimer final : gfx::FrameTimer {
    void start(double wait) override {
        active = true;
        seconds = wait;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    bool active = false;
    double seconds = 0;
};

}  // namespace orvanta::testing
