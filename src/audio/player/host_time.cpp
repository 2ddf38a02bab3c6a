#include "audio/player/host_time.h"

#include <time.h>

namespace orvanta {

HostTime::TimeBase HostTime::timeBase() {
    return {1, 1};
}

uint64_t HostTime::now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace orvanta
