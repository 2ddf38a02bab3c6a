#pragma once
#include "render/gfx/compositor.h"

namespace orvanta::gfx {

// The period of a frame at the display's usual refresh.
inline constexpr int frameMilliseconds = 16;

// The timer behind the frames.
class FrameTimer {
public:
    virtual ~FrameTimer() = default;
    // Ticks once `seconds` have passed, a frame's time at least, and a frame's time apart after that.
    virtual void start(double seconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Drives a compositor's frames: the host calls tick() after a commit and on every timer tick; the timer
// runs only while an animation is live, so an idle picture costs nothing, and its next tick comes a frame
// after the last frame, whatever asked for that one, or when the picture next changes if that is later
// (a blinking caret wakes the program for each blink, not for every frame between).
class FrameClock final {
public:
    FrameClock(Compositor& compositor, FrameTimer& timer);

    // Composites the frame due at the scene's media time and starts or stops the timer. The host shows the
    // frame's damage and then calls the compositor's presented().
    Frame tick();
    // The same for a host whose window is off screen: its animations end at once, nothing is painted,
    // the timer stops, and what changed is painted by the next tick.
    void advance();
    bool isRunning() const { return timer_.isActive(); }

private:
    void keepTime(bool animating);

    Compositor& compositor_;
    FrameTimer& timer_;
};

}  // namespace orvanta::gfx
