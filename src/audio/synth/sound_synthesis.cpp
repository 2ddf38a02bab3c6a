#include "audio/synth/sound_synthesis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanta {
namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
// Longer than any recipe at any sensible rate; keeps a wild rate from asking for gigabytes.
constexpr double maxRenderSamples = 1 << 26;

}  // namespace

double Envelope::value(double t) const {
    if (!(gain > 0) || t < start || t > end()) {
        return 0;
    }
    if (t < start + attack) {
        return (t - start) * gain / attack;
    }
    if (!(start + attack < end())) {
        return 0;
    }
    double p = (t - (start + attack)) / (end() - (start + attack));
    return gain * std::pow(floor / gain, p);
}

std::vector<double> Envelope::samples(int64_t first, int64_t count, double sampleRate) const {
    if (count < 1) {
        return {};
    }
    std::vector<double> out(static_cast<std::size_t>(count), 0.0);
    if (!(gain > 0)) {
        return out;
    }
    const bool falls = start + attack < end();
    const double ratio = falls ? std::pow(floor / gain, (1000 / sampleRate) / (end() - start - attack)) : 0;
    bool fallStarted = false;
    double previous = 0;
    for (int64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(first + i) * 1000 / sampleRate;
        if (t < start || t > end()) {
            continue;
        }
        if (t < start + attack) {
            out[static_cast<std::size_t>(i)] = (t - start) * gain / attack;
            continue;
        }
        if (!falls) {
            continue;
        }
        if (!fallStarted) {
            fallStarted = true;
            previous = value(t);
        } else {
            previous *= ratio;
        }
        out[static_cast<std::size_t>(i)] = previous;
    }
    return out;
}

Biquad::Biquad(const SoundFilter& filter, double sampleRate) {
    double frequency = filter.frequency();
    const double limit = 0.45 * sampleRate;
    if (frequency >= limit) {
        frequency = limit;
    }
    const double w = twoPi * frequency / sampleRate;
    const double s = std::sin(w);
    const double c = std::cos(w);
    const auto* band = std::get_if<BandpassFilter>(&filter.kind);
    const double alpha = band ? s / (2 * band->q) : s / 1.4142;
    const double a0 = 1 + alpha;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
    if (band) {
        b0 = alpha / a0;
        b1 = 0;
        b2 = -alpha / a0;
    } else {
        b0 = (1 - c) / 2 / a0;
        b2 = b0;
        b1 = (1 - c) / a0;
    }
}

bool Biquad::isStable() const {
    return std::abs(a2) < 1 && std::abs(a1) < a2 + 1;
}

void Biquad::process(std::vector<double>& samples) {
    process(samples.data(), samples.size());
}

void Biquad::process(double* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const double x = samples[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }
}

double SeededNoise::next() {
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z = z ^ (z >> 31);
    return static_cast<double>(z >> 11) / 4503599627370496.0 - 1;  // 2^52
}

std::vector<float> PackSynth::render(const SoundRecipe& recipe, double sampleRate, uint64_t seed) {
    if (recipe.components.empty()) {
        return {};
    }
    const double countValue = std::ceil((recipe.durationMs() + 5) * sampleRate / 1000 - 1e-9);
    if (!(countValue >= 1) || countValue > maxRenderSamples) {
        return {};
    }
    const auto count = static_cast<int64_t>(countValue);
    std::vector<double> buffer(static_cast<std::size_t>(count), 0.0);
    SeededNoise noise{seed};

    for (const SoundComponent& component : recipe.components) {
        const Envelope envelope = component.envelope();
        const int64_t first =
            std::max<int64_t>(0, static_cast<int64_t>(std::ceil(envelope.start * sampleRate / 1000)));
        const int64_t last = std::min<int64_t>(
            count - 1,
            static_cast<int64_t>(std::floor((envelope.start + envelope.decay) * sampleRate / 1000)));
        if (last < first) {
            continue;
        }
        const int64_t n = last - first + 1;
        std::vector<double> source(static_cast<std::size_t>(n));
        bool audible = true;
        if (const auto* tone = std::get_if<SoundComponent::Tone>(&component.kind)) {
            for (int64_t i = 0; i < n; ++i) {
                const auto k = static_cast<double>(first + i);
                source[static_cast<std::size_t>(i)] = std::sin(twoPi * tone->frequency * k / sampleRate -
                                                               twoPi * tone->frequency * tone->start / 1000);
            }
        } else {
            const auto& noisy = std::get<SoundComponent::Noise>(component.kind);
            for (auto& value : source) {
                value = noise.next();
            }
            Biquad filter(noisy.filter, sampleRate);
            // The noise is drawn either way, so later components sound the same without this one.
            audible = filter.isStable();
            filter.process(source);
        }
        if (!audible) {
            continue;
        }
        const std::vector<double> gains = envelope.samples(first, n, sampleRate);
        double* out = buffer.data() + first;
        for (int64_t i = 0; i < n; ++i) {
            out[i] += source[static_cast<std::size_t>(i)] * gains[static_cast<std::size_t>(i)];
        }
    }

    const int64_t m = std::min<int64_t>(count, static_cast<int64_t>(std::round(2 * sampleRate / 1000)));
    for (int64_t k = 1; k <= m; ++k) {
        buffer[static_cast<std::size_t>(count - m + k - 1)] *=
            (std::cos(pi * static_cast<double>(k) / static_cast<double>(m)) + 1) / 2;
    }

    std::vector<float> result(buffer.size());
    std::transform(buffer.begin(), buffer.end(), result.begin(),
                   [](double v) { return static_cast<float>(v); });
    return result;
}

}  // namespace orvanta
