#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "core/studio/uniform_random.h"

namespace orvanta::testing {

// Answers the scripted draws in order, then `rest` for every further one, and records each n asked
// for. A scripted draw at or above n is a mistake in the test, so it is reduced modulo n.
class ScriptedRandom final : public UniformRandom {
public:
    explicit ScriptedRandom(std::vector<int> draws = {}, int rest = 0)
        : draws_(std::move(draws)), rest_(rest) {}

    int below(int n) override {
        bounds.push_back(n);
        const int value = next_ < draws_.size() ? draws_[next_++] : rest_;
        return value % n;
    }

    std::vector<int> bounds;

private:
    std::vector<int> draws_;
    std::size_t next_ = 0;
    int rest_;
};

}  // namespace orvanta::testing
