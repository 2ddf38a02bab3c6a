#pragma once
#include <cstdint>

namespace orvanta {

// The clock of key triggers and render cycles: monotonic ticks with a time base, so that ticks x
// numerator / denominator = nanoseconds. On this platform a tick is a nanosecond.
namespace HostTime {
struct TimeBase {
    uint64_t numerator = 1;
    uint64_t denominator = 1;
};

TimeBase timeBase();
// Safe on the real-time thread: no lock, no allocation.
uint64_t now();
}  // namespace HostTime

}  // namespace orvanta
