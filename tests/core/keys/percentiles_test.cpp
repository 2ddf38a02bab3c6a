#include "core/keys/percentiles.h"

#include <gtest/gtest.h>

#include <numeric>

namespace orvanta {
namespace {

std::vector<double> oneTo(int n) {
    std::vector<double> samples(static_cast<std::size_t>(n));
    std::iota(samples.begin(), samples.end(), 1.0);
    return samples;
}

TEST(Percentiles, NearestRank) {
    EXPECT_EQ(Percentiles::of({}), std::nullopt);
    EXPECT_EQ(Percentiles::of({7}), (Percentiles{1, 7, 7, 7}));
    EXPECT_EQ(Percentiles::of({10, 3, 1, 8, 2, 9, 4, 7, 6, 5}), (Percentiles{10, 5, 10, 10}));
    EXPECT_EQ(Percentiles::of(oneTo(20)), (Percentiles{20, 10, 19, 20}));
    EXPECT_EQ(Percentiles::of(oneTo(512)), (Percentiles{512, 256, 487, 512}));
    EXPECT_EQ(Percentiles::of({2.5, 0.5}), (Percentiles{2, 0.5, 2.5, 2.5}));
}

}  // namespace
}  // namespace orvanta
