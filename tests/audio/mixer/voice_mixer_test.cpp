#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/mixer/voice_mixer.h"

namespace orvanta {
namespace {

// A bank whose every sound is `length` samples of one constant value, so levels are easy to read.
std::unique_ptr<const SoundBank> constantBank(int length, float value = 0.5f) {
    return std::make_unique<const SoundBank>(SoundPack::linear, 48000, [=](KeyStroke, KeySoundVariant, int) {
        return std::vector<float>(static_cast<std::size_t>(length), value);
    });
}

struct Out {
    std::vector<float> left, right;
    explicit Out(int frames)
        : left(static_cast<std::size_t>(frames), 9), right(static_cast<std::size_t>(frames), 9) {}
};

Out render(VoiceMixer& mixer, int frames, uint64_t hostTime = 0, float volume = 1) {
    Out out(frames);
    mixer.render(frames, hostTime, volume, out.left.data(), out.right.data());
    return out;
}

const KeySound centre{KeyStroke::down, KeySoundVariant::normal, 0};

TEST(VoiceMixer, PanLaws) {
    const struct {
        float pan;
        float left, right;
    } cases[] = {
        {0, 0.70710677f, 0.70710677f},
        {-1, 1, 0},
        {-3, 1, 0},
        {1, 0, 1},
        {5, 0, 1},
        {std::nanf(""), 0.70710677f, 0.70710677f},
        {INFINITY, 0.70710677f, 0.70710677f},
    };
    for (const auto& c : cases) {
        VoiceMixer mixer(constantBank(1000));
        mixer.trigger({KeyStroke::down, KeySoundVariant::normal, c.pan}, 0, 1, 0);
        const Out out = render(mixer, 16);
        EXPECT_NEAR(out.left[3], 0.5f * c.left, 1e-6) << c.pan;
        EXPECT_NEAR(out.right[3], 0.5f * c.right, 1e-6) << c.pan;
    }
}

TEST(VoiceMixer, RatesAreClampedAndInterpolated) {
    const struct {
        float rate;
        double expected;
    } cases[] = {{std::nanf(""), 1.0}, {2.0f, 1.04}, {0.5f, 0.96}, {1.02f, 1.02}};
    for (const auto& c : cases) {
        // A ramp sound: the value read at frame k is its read position.
        auto bank =
            std::make_unique<const SoundBank>(SoundPack::linear, 48000, [](KeyStroke, KeySoundVariant, int) {
                std::vector<float> ramp(1000);
                for (std::size_t i = 0; i < ramp.size(); ++i) {
                    ramp[i] = static_cast<float>(i) / 1000;
                }
                return ramp;
            });
        VoiceMixer mixer(std::move(bank));
        mixer.trigger({KeyStroke::down, KeySoundVariant::normal, -1}, 0, c.rate, 0);
        const Out out = render(mixer, 300);
        EXPECT_NEAR(out.left[100], c.expected * 100 / 1000, 1e-5) << c.rate;
        EXPECT_NEAR(out.left[299], c.expected * 299 / 1000, 1e-5) << c.rate;  // across a chunk boundary
    }
}

TEST(VoiceMixer, SilenceAfterTheSoundAndVoiceFreed) {
    VoiceMixer mixer(constantBank(100));
    mixer.trigger(centre, 0, 1, 0);
    const Out out = render(mixer, 128);
    EXPECT_GT(out.left[99], 0);
    for (int k = 100; k < 128; ++k) {
        EXPECT_EQ(out.left[static_cast<std::size_t>(k)], 0) << k;
    }
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(VoiceMixer, VolumeRule) {
    const struct {
        float volume;
        float gain;
    } cases[] = {{1.5f, 1}, {0.5f, 0.5f}, {-0.2f, 0}, {std::nanf(""), 0}, {INFINITY, 0}};
    for (const auto& c : cases) {
        VoiceMixer mixer(constantBank(1000));
        mixer.trigger({KeyStroke::down, KeySoundVariant::normal, -1}, 0, 1, 0);
        EXPECT_NEAR(render(mixer, 8, 0, c.volume).left[2], 0.5f * c.gain, 1e-6) << c.volume;
    }
}

TEST(VoiceMixer, ClipsToFullScale) {
    VoiceMixer mixer(constantBank(1000, 0.9f));
    for (int i = 0; i < 4; ++i) {
        mixer.trigger({KeyStroke::down, KeySoundVariant::normal, -1}, i, 1, 0);
    }
    EXPECT_EQ(render(mixer, 8).left[3], 1.0f);
}

TEST(VoiceMixer, StealingFadesTheOldestOut) {
    VoiceMixer mixer(constantBank(100000, 0.01f));
    for (int i = 0; i < VoiceMixer::maxVoices; ++i) {
        mixer.trigger({KeyStroke::down, KeySoundVariant::normal, -1}, i, 1, 0);
    }
    render(mixer, 32);
    const double first = mixer.voice(0).position;
    mixer.trigger({KeyStroke::up, KeySoundVariant::normal, -1}, 0, 1, 0);
    EXPECT_EQ(mixer.voice(0).order, 16u);  // the oldest voice took the new sound
    EXPECT_TRUE(mixer.fadingVoice(0).active);
    EXPECT_EQ(mixer.fadingVoice(0).fade, 64);
    EXPECT_EQ(mixer.fadingVoice(0).position, first);

    // The fade spans two cycles: 40 frames, then the remaining 24, then nothing.
    render(mixer, 40);
    EXPECT_EQ(mixer.fadingVoice(0).fade, 24);
    EXPECT_TRUE(mixer.fadingVoice(0).active);
    render(mixer, 40);
    EXPECT_FALSE(mixer.fadingVoice(0).active);
}

TEST(VoiceMixer, FadeLevelFallsLinearly) {
    // Only the stolen voice sounds on the left: every other voice is panned right.
    VoiceMixer mixer(constantBank(100000, 0.5f));
    mixer.trigger({KeyStroke::down, KeySoundVariant::normal, -1}, 0, 1, 0);
    for (int i = 1; i < VoiceMixer::maxVoices; ++i) {
        mixer.trigger({KeyStroke::down, KeySoundVariant::normal, 1}, i, 1, 0);
    }
    render(mixer, 8);
    mixer.trigger({KeyStroke::down, KeySoundVariant::normal, 1}, 0, 1, 0);
    const Out out = render(mixer, 128);
    EXPECT_NEAR(out.left[0], 0.5f, 1e-6);
    EXPECT_NEAR(out.left[32], 0.5f * 32 / 64, 1e-6);
    EXPECT_NEAR(out.left[63], 0.5f / 64, 1e-6);
    EXPECT_NEAR(out.left[64], 0, 1e-6);  // full right still leaks cos(pi/2) in 32 bits
}

TEST(VoiceMixer, FifthStealOverwritesTheLeastFadeLeft) {
    VoiceMixer mixer(constantBank(100000, 0.01f));
    for (int i = 0; i < VoiceMixer::maxVoices; ++i) {
        mixer.trigger(centre, i, 1, 0);
    }
    render(mixer, 1);
    for (int steal = 0; steal < 4; ++steal) {
        mixer.trigger(centre, 0, 1, 0);
        render(mixer, 1);          // the new voice sounds, so the next steal fades it
        render(mixer, steal + 1);  // each fading voice has a different amount left
    }
    int least = 0;
    for (int i = 1; i < VoiceMixer::fadingVoices; ++i) {
        if (mixer.fadingVoice(i).fade < mixer.fadingVoice(least).fade) {
            least = i;
        }
    }
    const uint64_t replacedOrder = mixer.fadingVoice(least).order;
    mixer.trigger(centre, 0, 1, 0);
    EXPECT_EQ(mixer.fadingVoice(least).fade, 64);
    EXPECT_NE(mixer.fadingVoice(least).order, replacedOrder);
}

TEST(VoiceMixer, StalePendingVoiceIsReplacedNotFaded) {
    VoiceMixer mixer(constantBank(1000));
    for (int i = 0; i < VoiceMixer::maxVoices + 1; ++i) {
        mixer.trigger(centre, i, 1, 0);  // none has sounded yet
    }
    for (int i = 0; i < VoiceMixer::fadingVoices; ++i) {
        EXPECT_FALSE(mixer.fadingVoice(i).active);
    }
}

TEST(VoiceMixer, LateTriggersAreDropped) {
    const uint64_t ms = 1'000'000;  // host ticks are nanoseconds here
    const struct {
        uint64_t trigger, cycle;
        bool sounds;
    } cases[] = {
        {1000 * ms, 1100 * ms, false}, {1000 * ms, 1040 * ms, true}, {0, 5000 * ms, true},
        {1000 * ms, 0, true},          {1000 * ms, 900 * ms, true},
    };
    for (const auto& c : cases) {
        VoiceMixer mixer(constantBank(1000));
        mixer.trigger(centre, 0, 1, c.trigger);
        EXPECT_EQ(render(mixer, 8, c.cycle).left[1] != 0, c.sounds) << c.trigger << " " << c.cycle;
    }
}

TEST(VoiceMixer, LoadStopsEveryVoice) {
    VoiceMixer mixer(constantBank(100000));
    for (int i = 0; i < VoiceMixer::maxVoices + 2; ++i) {
        mixer.trigger(centre, i, 1, 0);
        render(mixer, 1);
    }
    auto old = mixer.load(constantBank(10));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(mixer.activeVoices(), 0);
    for (int i = 0; i < VoiceMixer::fadingVoices; ++i) {
        EXPECT_FALSE(mixer.fadingVoice(i).active);
    }
    EXPECT_EQ(render(mixer, 8).left[0], 0);
}

TEST(VoiceMixer, EmptySoundsFreeTheirVoiceAtOnce) {
    VoiceMixer mixer(constantBank(0));
    mixer.trigger(centre, 0, 1, 0);
    EXPECT_EQ(render(mixer, 8).left[0], 0);
    EXPECT_EQ(mixer.activeVoices(), 0);
    Out untouched(4);
    mixer.render(0, 0, 1, untouched.left.data(), untouched.right.data());
    EXPECT_EQ(untouched.left[0], 9);
}

TEST(VoiceMixer, TakesWrapAndBankSoundsPlay) {
    auto bank = std::make_unique<const SoundBank>(SoundBank::make(SoundPack::clicky, 48000));
    const std::vector<float> take1 = bank->samples(KeyStroke::down, KeySoundVariant::normal, 1);
    VoiceMixer mixer(std::move(bank));
    mixer.trigger({KeyStroke::down, KeySoundVariant::normal, -1}, 4, 1, 0);
    const Out out = render(mixer, 256);
    for (std::size_t k = 0; k < 256; ++k) {
        EXPECT_EQ(out.left[k], take1[k]) << k;
    }
}

}  // namespace
}  // namespace orvanta
