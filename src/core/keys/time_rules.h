#pragma once

namespace orvanta {

// Boundary rules in seconds ("held for 0.4 s", "three presses within 0.6 s").
//
// The times come from nanosecond stamps turned into seconds, and sums like 0.3 + 0.4 land one rounding
// step past 0.7. A person cannot tell a microsecond, but a rule that misses its own boundary by one
// rounding step shows as a hold that switches one timer firing late, or a triple tap that fails when
// the third press falls exactly on the window. So every such comparison grants one microsecond: far
// above the rounding of doubles at any uptime the system reaches (about 0.1 µs after 30 years), far
// below anything a finger can produce.
namespace TimeRules {

inline constexpr double slack = 1e-6;

// Whether a deadline has come at `now`; a deadline equal to now has come.
constexpr bool reached(double deadline, double now) {
    return now + slack >= deadline;
}

// Whether a gap is within a limit; a gap equal to the limit is within it.
constexpr bool within(double gap, double limit) {
    return gap <= limit + slack;
}

}  // namespace TimeRules
}  // namespace orvanta
