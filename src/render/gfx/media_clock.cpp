#include "render/gfx/media_clock.h"

#include <chrono>

namespace orvanta::gfx {

double SystemMediaClock::now() const {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

}  // namespace orvanta::gfx
