#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace orvanta::bench {

// Empties the caches by sweeping a buffer larger than any last-level cache this runs on, unless told
// its size (a cache simulator's is smaller). Kept out of line, so that a count can leave it out.
class CacheSweep {
public:
    explicit CacheSweep(bool on) {
        const char* mb = std::getenv("ORVANTA_EVICT_MB");
        const std::size_t bytes = std::size_t(mb ? std::max(1, std::atoi(mb)) : 64) << 20;
        words_.resize(on ? bytes / 8 : 0);
    }
    ~CacheSweep() { benchmark::DoNotOptimize(sum_); }
    __attribute__((noinline)) void run() {
        for (std::uint64_t& word : words_) {
            sum_ += word++;
        }
    }

private:
    std::vector<std::uint64_t> words_;
    std::uint64_t sum_ = 0;
};

}  // namespace orvanta::bench
