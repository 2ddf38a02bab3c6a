#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/synth/sound_recipes.h"

namespace orvanta {

// An attack-and-decay curve; times in milliseconds, gain linear.
struct Envelope {
    static constexpr double attack = 0.3;
    // An absolute amplitude, not relative to the gain: every sound fades to the same floor.
    static constexpr double floor = 0.001;

    double gain = 0;
    double start = 0;
    double decay = 0;

    double end() const { return start + decay; }
    double value(double t) const;
    // The same curve for count sample indices from first, with one power for the whole fall.
    std::vector<double> samples(int64_t first, int64_t count, double sampleRate) const;

    bool operator==(const Envelope&) const = default;
};

// A second-order filter in direct form I; coefficients already divided by a0.
struct Biquad {
    static constexpr double lowpassQ = 0.7071;

    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // A frequency at or above 0.45 x sampleRate is held there: above half the rate these filters are
    // unstable, and at low output rates (headset profiles) some recipes would reach it.
    Biquad(const SoundFilter& filter, double sampleRate);

    bool isStable() const;
    void process(std::vector<double>& samples);
    void process(double* samples, std::size_t count);
};

// The SplitMix64 generator: small, fast and the same on every machine.
struct SeededNoise {
    uint64_t state = 0;

    // Uniform in [-1, 1).
    double next();
};

namespace PackSynth {
// Deterministic to the bit: the same recipe, rate and seed give the same samples on every run.
std::vector<float> render(const SoundRecipe& recipe, double sampleRate, uint64_t seed);
}  // namespace PackSynth

}  // namespace orvanta
