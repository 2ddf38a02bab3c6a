#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <vector>

#include "audio/synth/sound_recipes.h"
#include "core/json/json_value.h"

namespace orvanta {

// Every sound of one pack at one output rate: three takes of each stroke and variant, scaled together
// and laid end to end, ready for the real-time mixer. Immutable once made.
struct SoundBank {
    static constexpr int takes = 3;
    static constexpr double normalPeak = 0.5;
    static constexpr double maxPeak = 0.9;
    static constexpr int slotCount = 24;

    struct Slot {
        int64_t offset = 0;
        int64_t count = 0;
        bool operator==(const Slot&) const = default;
    };

    using Buffers = std::function<std::vector<float>(KeyStroke, KeySoundVariant, int take)>;

    SoundPack pack = SoundPack::linear;
    double sampleRate = 0;
    std::vector<float> storage;
    std::vector<Slot> slots;
    // The common factor the renders were multiplied by (1 for a bank laid out from given buffers).
    double scale = 1;

    SoundBank() = default;
    // Lays out the buffers, asked once per slot in slot order.
    SoundBank(SoundPack pack, double sampleRate, const Buffers& buffers);

    // Renders and scales every sound of the pack.
    static SoundBank make(SoundPack pack, double sampleRate);

    static constexpr int slotIndex(KeyStroke stroke, KeySoundVariant variant, int take) {
        return (rawValue(stroke) * 4 + rawValue(variant)) * takes + take;
    }
    // Any take, negative ones included, is reduced into 0...2.
    static constexpr int reducedTake(int take) { return ((take % takes) + takes) % takes; }
    // The noise seed of one take; the takes of a sound differ only in their noise.
    static constexpr uint64_t seed(KeyStroke stroke, KeySoundVariant variant, int take) {
        return 31431 + static_cast<uint64_t>(rawValue(stroke)) +
               10 * static_cast<uint64_t>(rawValue(variant)) + 1000 * static_cast<uint64_t>(take);
    }

    std::vector<float> samples(KeyStroke stroke, KeySoundVariant variant, int take) const;
    std::span<const float> slotSamples(int slot) const;
    int64_t byteCount() const;

    bool operator==(const SoundBank&) const = default;
};

// Measures of one rendered sound, for checking packs; nothing in the running program depends on it.
struct SoundStats {
    static constexpr double onsetFraction = 0.1;

    double durationMs = 0;
    double peak = 0;
    double rms = 0;
    double centroidHz = 0;
    double onsetMs = 0;

    static SoundStats measure(std::span<const float> samples, double sampleRate);
    // The largest absolute sample of each window of windowMs.
    static std::vector<float> envelope(std::span<const float> samples, double sampleRate, double windowMs);
    // The amplitude of a sine at frequency within [fromMs, toMs), by the Goertzel recurrence.
    static double toneLevel(std::span<const float> samples, double frequency, double sampleRate,
                            double fromMs, double toMs);

    bool operator==(const SoundStats&) const = default;
};

JSONValue toJSON(const SoundStats& stats);
// All five numbers are required.
std::expected<SoundStats, DecodeError> soundStatsFromJSON(const JSONValue& json);

}  // namespace orvanta
