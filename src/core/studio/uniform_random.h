#pragma once

namespace orvanta {

// A source of uniform random integers, passed in by whoever wants randomness so that core keeps none of
// its own: the application hands over the system's generator, tests a scripted one.
class UniformRandom {
public:
    virtual ~UniformRandom() = default;
    // A uniform integer in 0 ..< n; n is at least 1.
    virtual int below(int n) = 0;
};

}  // namespace orvanta
