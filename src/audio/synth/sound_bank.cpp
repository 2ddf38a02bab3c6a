#include "audio/synth/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "audio/synth/sound_synthesis.h"

namespace orvanta {
namespace {

float peakOf(std::span<const float> samples) {
    float peak = 0;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// In place, size a power of two.
void fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * M_PI / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1, 0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = data[i + k];
                const std::complex<double> v = data[i + k + length / 2] * w;
                data[i + k] = u + v;
                data[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

SoundBank::SoundBank(SoundPack pack, double sampleRate, const Buffers& buffers)
    : pack(pack), sampleRate(sampleRate) {
    slots.reserve(slotCount);
    for (KeyStroke stroke : allKeyStrokes()) {
        for (KeySoundVariant variant : allKeySoundVariants()) {
            for (int take = 0; take < takes; ++take) {
                std::vector<float> buffer = buffers(stroke, variant, take);
                slots.push_back({static_cast<int64_t>(storage.size()), static_cast<int64_t>(buffer.size())});
                storage.insert(storage.end(), buffer.begin(), buffer.end());
            }
        }
    }
}

SoundBank SoundBank::make(SoundPack pack, double sampleRate) {
    std::array<std::vector<float>, slotCount> renders;
    for (KeyStroke stroke : allKeyStrokes()) {
        for (KeySoundVariant variant : allKeySoundVariants()) {
            const SoundRecipe recipe = PackRecipes::recipe(pack, stroke, variant);
            for (int take = 0; take < takes; ++take) {
                std::vector<float>& render = renders[slotIndex(stroke, variant, take)];
                render = PackSynth::render(recipe, sampleRate, seed(stroke, variant, take));
                // Nothing that is not a number may reach the speakers, whatever the filters did.
                for (float& sample : render) {
                    if (!std::isfinite(sample)) {
                        sample = 0;
                    }
                }
            }
        }
    }
    const double reference = peakOf(renders[0]);
    double largest = 0;
    for (const auto& render : renders) {
        largest = std::max(largest, static_cast<double>(peakOf(render)));
    }
    double scale = reference > 0 ? normalPeak / reference : 1;
    if (scale * largest > maxPeak) {
        scale = maxPeak / largest;
    }
    const auto factor = static_cast<float>(scale);
    SoundBank bank(pack, sampleRate, [&](KeyStroke stroke, KeySoundVariant variant, int take) {
        std::vector<float> scaled = std::move(renders[slotIndex(stroke, variant, take)]);
        for (float& sample : scaled) {
            sample *= factor;
        }
        return scaled;
    });
    bank.scale = scale;
    return bank;
}

std::span<const float> SoundBank::slotSamples(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(slots.size())) {
        return {};
    }
    const Slot& s = slots[static_cast<std::size_t>(slot)];
    return std::span<const float>(storage).subspan(static_cast<std::size_t>(s.offset),
                                                   static_cast<std::size_t>(s.count));
}

std::vector<float> SoundBank::samples(KeyStroke stroke, KeySoundVariant variant, int take) const {
    const std::span<const float> sound = slotSamples(slotIndex(stroke, variant, reducedTake(take)));
    return {sound.begin(), sound.end()};
}

int64_t SoundBank::byteCount() const {
    return static_cast<int64_t>(storage.size()) * 4 + static_cast<int64_t>(slots.size()) * 16;
}

SoundStats SoundStats::measure(std::span<const float> samples, double sampleRate) {
    if (samples.empty() || !(sampleRate > 0)) {
        return {};
    }
    SoundStats stats;
    const float peak = peakOf(samples);
    stats.peak = peak;
    double sumOfSquares = 0;
    for (float sample : samples) {
        sumOfSquares += static_cast<double>(sample) * sample;
    }
    stats.rms = std::sqrt(sumOfSquares / static_cast<double>(samples.size()));

    const auto threshold = static_cast<float>(onsetFraction * peak);
    std::size_t onset = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) >= threshold) {
            onset = i;
            break;
        }
    }
    stats.onsetMs = static_cast<double>(onset) * 1000 / sampleRate;
    stats.durationMs = static_cast<double>(samples.size()) * 1000 / sampleRate;

    std::size_t n = 2;
    while (n < samples.size()) {
        n <<= 1;
    }
    if (n > 2) {
        std::vector<std::complex<double>> spectrum(n);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            spectrum[i] = samples[i];
        }
        fft(spectrum);
        double weighted = 0;
        double total = 0;
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double power = std::norm(spectrum[k]);
            weighted += static_cast<double>(k) * power;
            total += power;
        }
        if (total > 0) {
            stats.centroidHz = weighted / total * sampleRate / static_cast<double>(n);
        }
    }
    return stats;
}

std::vector<float> SoundStats::envelope(std::span<const float> samples, double sampleRate, double windowMs) {
    const double windowValue = std::round(sampleRate * windowMs / 1000);
    const std::size_t window =
        windowValue >= 1 && windowValue < 1e12 ? static_cast<std::size_t>(windowValue) : 1;
    std::vector<float> out;
    for (std::size_t start = 0; start < samples.size(); start += window) {
        out.push_back(peakOf(samples.subspan(start, std::min(window, samples.size() - start))));
    }
    return out;
}

double SoundStats::toneLevel(std::span<const float> samples, double frequency, double sampleRate,
                             double fromMs, double toMs) {
    const double fromValue = std::max(0.0, std::round(sampleRate * fromMs / 1000));
    const double toValue =
        std::min(static_cast<double>(samples.size()), std::round(sampleRate * toMs / 1000));
    if (!(toValue > fromValue)) {
        return 0;
    }
    const auto from = static_cast<std::size_t>(fromValue);
    const auto to = static_cast<std::size_t>(toValue);
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / sampleRate);
    double s1 = 0;
    double s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
}

JSONValue toJSON(const SoundStats& stats) {
    JSONValue json{JSONObject{}};
    json.set("durationMs", stats.durationMs);
    json.set("peak", stats.peak);
    json.set("rms", stats.rms);
    json.set("centroidHz", stats.centroidHz);
    json.set("onsetMs", stats.onsetMs);
    return json;
}

std::expected<SoundStats, DecodeError> soundStatsFromJSON(const JSONValue& json) {
    if (!json.isObject()) {
        return std::unexpected(DecodeError{DecodeError::Kind::typeMismatch, "", "expected an object"});
    }
    SoundStats stats;
    const std::pair<std::string_view, double*> fields[] = {
        {"durationMs", &stats.durationMs}, {"peak", &stats.peak},       {"rms", &stats.rms},
        {"centroidHz", &stats.centroidHz}, {"onsetMs", &stats.onsetMs},
    };
    for (const auto& [key, field] : fields) {
        const JSONValue* member = json.find(key);
        if (member == nullptr) {
            return std::unexpected(DecodeError{DecodeError::Kind::keyNotFound, std::string(key), "missing"});
        }
        const JSONNumber* number = member->asNumber();
        if (number == nullptr) {
            return std::unexpected(
                DecodeError{DecodeError::Kind::typeMismatch, std::string(key), "expected a number"});
        }
        *field = number->value();
    }
    return stats;
}

}  // namespace orvanta
