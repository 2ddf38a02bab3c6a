#pragma once
#include <memory>

namespace orvanta::gfx {

// The one monotonic clock (seconds) that animation begin times and presentation values are read from.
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

// The current media time, from the clock installed last (the system clock unless one was installed).
double mediaTime();

// Installs the clock every layer tree reads from; null puts the system clock back. Tests install a clock
// they set by hand.
void setMediaClock(std::shared_ptr<const MediaClock> clock);

}  // namespace orvanta::gfx
