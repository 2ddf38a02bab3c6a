#include "render/gfx/media_clock.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace orvanta::gfx {

namespace {

struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<const MediaClock> clock;
};

ClockSlot& slot() {
    static ClockSlot instance;
    return instance;
}

}  // namespace

double SystemMediaClock::now() const {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

double mediaTime() {
    std::shared_ptr<const MediaClock> clock;
    {
        std::lock_guard lock(slot().mutex);
        clock = slot().clock;
    }
    if (clock) {
        return clock->now();
    }
    return SystemMediaClock().now();
}

void setMediaClock(std::shared_ptr<const MediaClock> clock) {
    std::lock_guard lock(slot().mutex);
    slot().clock = std::move(clock);
}

}  // namespace orvanta::gfx
