#include "core/keys/percentiles.h"

#include <algorithm>
#include <cstddef>

namespace orvanta {
namespace {

// The sorted index of the sample at rank percent/100: ceil(n × rank) − 1, counted in whole numbers so
// that a rank that falls exactly on a sample picks that sample whatever the rounding of 0.95 would do.
std::size_t nearestRank(std::size_t n, std::size_t percent) {
    const std::size_t rank = (n * percent + 99) / 100;
    return rank == 0 ? 0 : std::min(rank, n) - 1;
}

}  // namespace

std::optional<Percentiles> Percentiles::of(std::vector<double> samples) {
    if (samples.empty())
        return std::nullopt;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return Percentiles{static_cast<int>(n), samples[nearestRank(n, 50)], samples[nearestRank(n, 95)],
                       samples.back()};
}

}  // namespace orvanta
