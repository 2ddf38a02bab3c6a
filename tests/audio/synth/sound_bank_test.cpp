#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/synth/sound_bank.h"

namespace orvanta {
namespace {

float peakOf(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

TEST(SoundBank, LayoutOfEveryPack) {
    for (SoundPack pack : allSoundPacks()) {
        const SoundBank bank = SoundBank::make(pack, 48000);
        ASSERT_EQ(bank.slots.size(), 24u) << rawValue(pack);
        int64_t next = 0;
        for (const auto& slot : bank.slots) {
            EXPECT_EQ(slot.offset, next) << rawValue(pack);
            EXPECT_GT(slot.count, 0) << rawValue(pack);
            next += slot.count;
        }
        EXPECT_EQ(next, static_cast<int64_t>(bank.storage.size())) << rawValue(pack);
        EXPECT_EQ(bank.byteCount(), next * 4 + 24 * 16);
    }
}

TEST(SoundBank, SampleCountsFollowTheRecipes) {
    // (duration + 5 ms) at 48 kHz: linear press 40 ms, typewriter enter 700 ms, laptop release 10 ms.
    EXPECT_EQ(SoundBank::make(SoundPack::linear, 48000).slots[0].count, 2160);
    const SoundBank typewriter = SoundBank::make(SoundPack::typewriter, 48000);
    EXPECT_EQ(typewriter.slots[SoundBank::slotIndex(KeyStroke::down, KeySoundVariant::enter, 2)].count,
              33840);
    EXPECT_EQ(SoundBank::make(SoundPack::laptop, 48000).slots[12].count, 720);
    EXPECT_EQ(SoundBank::make(SoundPack::laptop, 44100).slots[12].count, 662);  // 661.5 rounds up
}

TEST(SoundBank, ScaleRule) {
    for (SoundPack pack : allSoundPacks()) {
        for (double rate : {44100.0, 48000.0, 16000.0}) {
            const SoundBank bank = SoundBank::make(pack, rate);
            float largest = 0;
            for (int slot = 0; slot < 24; ++slot) {
                largest = std::max(largest, peakOf(bank.slotSamples(slot)));
            }
            const float reference = peakOf(bank.slotSamples(0));
            // Either the ordinary press peaks at 0.5, or the loudest sound peaks at 0.9.
            const bool normal = std::abs(reference - 0.5f) < 1e-6f && largest <= 0.9f + 1e-6f;
            const bool capped = std::abs(largest - 0.9f) < 1e-6f;
            EXPECT_TRUE(normal || capped)
                << rawValue(pack) << " " << rate << ": " << reference << ", " << largest;
        }
    }
}

TEST(SoundBank, SameBankEveryTimeAndTakesDifferOnlyInNoise) {
    const SoundBank a = SoundBank::make(SoundPack::thock, 48000);
    EXPECT_EQ(a, SoundBank::make(SoundPack::thock, 48000));
    EXPECT_NE(a.samples(KeyStroke::down, KeySoundVariant::normal, 0),
              a.samples(KeyStroke::down, KeySoundVariant::normal, 1));
    EXPECT_EQ(a.samples(KeyStroke::down, KeySoundVariant::normal, 4),
              a.samples(KeyStroke::down, KeySoundVariant::normal, 1));
    EXPECT_EQ(a.samples(KeyStroke::down, KeySoundVariant::normal, -1),
              a.samples(KeyStroke::down, KeySoundVariant::normal, 2));
}

TEST(SoundBank, LowRatesGiveFiniteQuietEnoughBanks) {
    for (SoundPack pack : allSoundPacks()) {
        for (double rate : {6000.0, 7600.0, 8000.0}) {
            const SoundBank bank = SoundBank::make(pack, rate);
            for (float sample : bank.storage) {
                ASSERT_TRUE(std::isfinite(sample)) << rawValue(pack) << " " << rate;
                ASSERT_LE(std::abs(sample), 0.9f + 1e-6f) << rawValue(pack) << " " << rate;
            }
        }
    }
}

TEST(SoundBank, LayoutFromBuffers) {
    int calls = 0;
    const SoundBank bank(SoundPack::clicky, 22050, [&](KeyStroke stroke, KeySoundVariant variant, int take) {
        EXPECT_EQ(SoundBank::slotIndex(stroke, variant, take), calls++);
        return std::vector<float>(static_cast<std::size_t>(take), 0.25f);
    });
    EXPECT_EQ(calls, 24);
    EXPECT_EQ(bank.storage.size(), 24u);
    EXPECT_EQ(bank.slots[2], (SoundBank::Slot{1, 2}));
}

TEST(SoundStats, MeasuresOfKnownSignals) {
    EXPECT_EQ(SoundStats::measure({}, 48000), SoundStats{});
    const std::vector<float> zeros(100, 0.0f);
    const SoundStats silent = SoundStats::measure(zeros, 48000);
    EXPECT_EQ(silent.onsetMs, 0);
    EXPECT_EQ(silent.centroidHz, 0);
    EXPECT_DOUBLE_EQ(silent.durationMs, 100 * 1000.0 / 48000);

    // A 3 kHz sine from sample 480 on: onset 10 ms, centroid near 3 kHz, rms near 0.707 x peak.
    std::vector<float> sine(4800, 0.0f);
    for (std::size_t i = 480; i < sine.size(); ++i) {
        sine[i] =
            static_cast<float>(0.5 * std::sin(2 * M_PI * 3000 * static_cast<double>(i - 480) / 48000 + 0.3));
    }
    const SoundStats stats = SoundStats::measure(sine, 48000);
    EXPECT_NEAR(stats.peak, 0.5, 5e-3);
    EXPECT_NEAR(stats.onsetMs, 10, 0.05);
    EXPECT_NEAR(stats.centroidHz, 3000, 150);
    EXPECT_NEAR(stats.rms, 0.5 / std::sqrt(2.0) * std::sqrt(0.9), 5e-3);
    EXPECT_EQ(SoundStats::measure(sine, 0), SoundStats{});
}

TEST(SoundStats, ToneLevelAndEnvelope) {
    std::vector<float> sine(4800);
    for (std::size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<float>(std::sin(2 * M_PI * 1000 * static_cast<double>(i) / 48000));
    }
    EXPECT_NEAR(SoundStats::toneLevel(sine, 1000, 48000, 0, 100), 1.0, 1e-3);
    EXPECT_LT(SoundStats::toneLevel(sine, 3000, 48000, 0, 100), 0.01);
    EXPECT_EQ(SoundStats::toneLevel(sine, 1000, 48000, 50, 50), 0);
    const auto envelope = SoundStats::envelope(sine, 48000, 10);
    ASSERT_EQ(envelope.size(), 10u);
    EXPECT_NEAR(envelope[3], 1.0f, 1e-6f);
    EXPECT_EQ(SoundStats::envelope(std::vector<float>(5, 0.5f), 48000, 0).size(), 5u);  // windows of 1
}

TEST(SoundStats, JSONNeedsAllFiveNumbers) {
    const SoundStats stats{45, 0.5, 0.1, 900, 0.25};
    const JSONValue json = toJSON(stats);
    EXPECT_EQ(soundStatsFromJSON(json), stats);
    for (std::string_view key : {"durationMs", "peak", "rms", "centroidHz", "onsetMs"}) {
        JSONValue missing = json;
        missing.asObject()->erase(std::string(key));
        EXPECT_FALSE(soundStatsFromJSON(missing)) << key;
        JSONValue wrong = json;
        wrong.set(key, "1");
        EXPECT_FALSE(soundStatsFromJSON(wrong)) << key;
    }
}

}  // namespace
}  // namespace orvanta
