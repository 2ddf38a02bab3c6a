#pragma once

namespace orvanta::gfx {

// The monotonic clock (seconds) that animation begin times and presentation values are read from. One is
// given to each scene; tests give one they set by hand.
class MediaClock {
public:
    virtual ~MediaClock() = default;
    virtual double now() const = 0;
};

// The process's steady clock.
class SystemMediaClock final : public MediaClock {
public:
    double now() const override;
};

}  // namespace orvanta::gfx
