#pragma once
#include <optional>
#include <vector>

namespace orvanta {

// Count, median, 95th percentile and maximum of latency or duration samples, by the nearest-rank rule.
// The unit is the samples' own.
struct Percentiles {
    int count = 0;
    double p50 = 0;
    double p95 = 0;
    double max = 0;

    // Nothing for no samples.
    static std::optional<Percentiles> of(std::vector<double> samples);

    bool operator==(const Percentiles&) const = default;
};

}  // namespace orvanta
