#include "render/gfx/frame_clock.h"

#include <cmath>
#include <limits>
#include <utility>

namespace orvanta::gfx {

FrameClock::FrameClock(Compositor& compositor, FrameTimer& timer) : compositor_(compositor), timer_(timer) {}

Frame FrameClock::tick() {
    Frame frame = compositor_.paint(compositor_.scene().now());
    keepTime(frame.animating);
    return frame;
}

void FrameClock::advance() {
    compositor_.settle(compositor_.scene().now());
    keepTime(false);
}

void FrameClock::keepTime(bool animating) {
    if (animating) {
        // Restarted by every frame: one that a change asked for (a key) stands in for the timer's next,
        // so fast typing paints a frame per change rather than those and the timer's besides.
        timer_.start(compositor_.steadyUntil() - compositor_.scene().now());
    } else if (timer_.isActive()) {
        timer_.stop();
    }
}

}  // namespace orvanta::gfx
