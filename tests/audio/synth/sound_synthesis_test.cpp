#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/synth/sound_synthesis.h"

namespace orvanta {
namespace {

TEST(PackSynth, LinearPressLengthAndTail) {
    const SoundRecipe press =
        PackRecipes::recipe(SoundPack::linear, KeyStroke::down, KeySoundVariant::normal);
    const std::vector<float> samples = PackSynth::render(press, 48000, 31431);
    ASSERT_EQ(samples.size(), 2160u);  // 40 ms plus 5 ms of tail
    EXPECT_NE(samples[1000], 0.0f);
    // Nothing sounds after the components end; the half-cosine fade ends on an exact 0.
    EXPECT_TRUE(std::all_of(samples.begin() + 1921, samples.end(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(samples.back(), 0.0f);
}

TEST(PackSynth, SameSeedSameSamplesAndNeighbouringSeedsDiffer) {
    for (SoundPack pack : allSoundPacks()) {
        const SoundRecipe recipe = PackRecipes::recipe(pack, KeyStroke::down, KeySoundVariant::space);
        const auto a = PackSynth::render(recipe, 48000, 31431);
        EXPECT_EQ(a, PackSynth::render(recipe, 48000, 31431)) << rawValue(pack);
        EXPECT_NE(a, PackSynth::render(recipe, 48000, 31432)) << rawValue(pack);
    }
}

TEST(PackSynth, ComponentOffsetAndSilentComponentsStillDrawNoise) {
    // The fennick press's second component starts at 12 ms: sample 576 at 48 kHz, rising from 0.
    const Envelope rise{1.0, 12, 45};
    EXPECT_EQ(rise.samples(576, 4, 48000).front(), 0.0);
    EXPECT_GT(rise.samples(576, 4, 48000)[1], 0.0);
    const SoundRecipe loud{{SoundComponent::noise(SoundFilter::lowpass(1000), 1, 0, 10),
                            SoundComponent::noise(SoundFilter::lowpass(1000), 1, 12, 10)}};
    SoundRecipe quiet = loud;
    std::get<SoundComponent::Noise>(quiet.components[0].kind).gain = 0;
    const auto a = PackSynth::render(loud, 48000, 7);
    const auto b = PackSynth::render(quiet, 48000, 7);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(b[100], 0.0f);
    EXPECT_EQ(a[700], b[700]);  // the second component drew the same noise
}

TEST(PackSynth, EmptyResults) {
    const SoundRecipe press =
        PackRecipes::recipe(SoundPack::linear, KeyStroke::down, KeySoundVariant::normal);
    EXPECT_TRUE(PackSynth::render(press, 0, 1).empty());
    EXPECT_TRUE(PackSynth::render(press, -48000, 1).empty());
    EXPECT_TRUE(PackSynth::render(press, std::nan(""), 1).empty());
    EXPECT_TRUE(PackSynth::render(SoundRecipe{}, 48000, 1).empty());
}

TEST(PackSynth, LowOutputRatesStayFinite) {
    // Headset profiles run at 8 kHz and below, under the frequency of some filters.
    for (double rate : {4000.0, 6000.0, 7600.0, 8000.0}) {
        for (SoundPack pack : allSoundPacks()) {
            for (KeySoundVariant variant : allKeySoundVariants()) {
                const auto samples =
                    PackSynth::render(PackRecipes::recipe(pack, KeyStroke::down, variant), rate, 5);
                for (float sample : samples) {
                    ASSERT_TRUE(std::isfinite(sample)) << rawValue(pack) << " at " << rate;
                    ASSERT_LT(std::abs(sample), 100.0f) << rawValue(pack) << " at " << rate;
                }
            }
        }
    }
}

TEST(Envelope, Values) {
    const Envelope envelope{2.0, 10, 30};
    EXPECT_EQ(envelope.value(9.5), 0);
    EXPECT_NEAR(envelope.value(10.15), 1.0, 1e-12);  // half way up the attack
    EXPECT_DOUBLE_EQ(envelope.value(10.3), 2.0);
    EXPECT_NEAR(envelope.value(40), 0.001, 1e-15);
    EXPECT_EQ(envelope.value(40.0001), 0);
    EXPECT_EQ((Envelope{0, 0, 30}).value(5), 0);
    EXPECT_EQ((Envelope{1, 0, 0.25}).value(0.28), 0);  // no longer than the attack: no fall
}

TEST(Envelope, SamplesFollowTheCurve) {
    const Envelope envelope{0.8, 2, 20};
    const auto samples = envelope.samples(0, 1200, 48000);
    for (int n = 0; n < 1200; ++n) {
        EXPECT_NEAR(samples[static_cast<std::size_t>(n)], envelope.value(n * 1000.0 / 48000), 1e-9) << n;
    }
    EXPECT_TRUE(envelope.samples(0, 0, 48000).empty());
}

TEST(Biquad, CoefficientsAndStability) {
    const Biquad low(SoundFilter::lowpass(1000), 48000);
    EXPECT_TRUE(low.isStable());
    EXPECT_DOUBLE_EQ(low.b0, low.b2);
    EXPECT_NEAR(low.b0 + low.b1 + low.b2, 1 + low.a1 + low.a2, 1e-15);  // unity gain at DC
    const Biquad band(SoundFilter::bandpass(2000, 1.2), 48000);
    EXPECT_EQ(band.b1, 0);
    EXPECT_EQ(band.b2, -band.b0);
    // Above half the rate the cookbook's band-pass would be unstable; it is held under the limit.
    EXPECT_TRUE(Biquad(SoundFilter::bandpass(3800, 1.6), 7000).isStable());
    EXPECT_TRUE(Biquad(SoundFilter::lowpass(1800), 3000).isStable());
}

TEST(SeededNoise, SplitMixSequenceAndRange) {
    SeededNoise noise{0};
    // First SplitMix64 output for seed 0 is 0xE220A8397B1DCDAF.
    EXPECT_EQ(noise.next(), static_cast<double>(0xE220A8397B1DCDAFULL >> 11) / 4503599627370496.0 - 1);
    for (int i = 0; i < 10000; ++i) {
        const double value = noise.next();
        ASSERT_GE(value, -1.0);
        ASSERT_LT(value, 1.0);
    }
}

}  // namespace
}  // namespace orvanta
