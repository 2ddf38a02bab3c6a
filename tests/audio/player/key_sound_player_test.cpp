#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>

#include "audio/player/key_sound_player.h"

namespace orvanta {
namespace {

using L = PlayerLifecycle;
constexpr uint64_t ms = 1'000'000;  // host ticks are nanoseconds

// An offline player whose clock the test sets.
struct Fixture {
    std::shared_ptr<std::atomic<uint64_t>> clock = std::make_shared<std::atomic<uint64_t>>(0);
    std::unique_ptr<KeySoundPlayer> player;

    explicit Fixture(double rate = 48000) {
        auto time = clock;
        player = std::make_unique<KeySoundPlayer>(KeySoundPlayer::Offline{rate, nullptr}, "test.sounds",
                                                  [time] { return time->load(); });
    }

    bool perform(L::Commands commands) {
        std::promise<bool> result;
        player->perform(std::move(commands), [&](bool ok) { result.set_value(ok); });
        return result.get_future().get();
    }
};

SoundBank constantBank(float value, double rate = 48000) {
    return SoundBank(SoundPack::thock, rate,
                     [=](KeyStroke, KeySoundVariant, int) { return std::vector<float>(4800, value); });
}

const KeySound left{KeyStroke::down, KeySoundVariant::normal, -1};

TEST(KeySoundPlayer, OfflineRenderPlaysQueuedSounds) {
    Fixture f;
    EXPECT_EQ(f.player->renderOffline(16).error().kind, KeySoundPlayer::Failure::Kind::notRunning);
    ASSERT_TRUE(f.perform({L::RequestBuffer{}, L::Start{}}));
    f.player->load(constantBank(0.25f));
    auto silent = f.player->renderOffline(16);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->left[0], 0);
    f.player->play(left, 0, 1);
    auto sound = f.player->renderOffline(16);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->left[0], 0.25f);
    EXPECT_EQ(sound->right[0], 0);
    EXPECT_EQ(f.player->renderOffline(4097).error().kind, KeySoundPlayer::Failure::Kind::tooLong);
    EXPECT_TRUE(f.player->renderOffline(4096));
    EXPECT_EQ(f.player->performed(), (L::Commands{L::RequestBuffer{}, L::Start{}}));
}

TEST(KeySoundPlayer, NothingSoundsBeforeARealBank) {
    Fixture f;
    f.perform({L::Start{}});
    f.player->play(left, 0, 1);
    EXPECT_EQ(f.player->renderOffline(64)->left[0], 0);
}

TEST(KeySoundPlayer, FullRingLosesTheOldestTrigger) {
    Fixture f;
    f.perform({L::Start{}});
    f.player->load(constantBank(0.01f));
    for (uint64_t i = 1; i <= 65; ++i) {
        f.clock->store(i);
        f.player->play(left, 0, 1);
    }
    ASSERT_TRUE(f.player->renderOffline(8, 1000));
    const std::vector<uint64_t> latencies = f.player->core().latencies();
    ASSERT_EQ(latencies.size(), 64u);
    EXPECT_EQ(*std::max_element(latencies.begin(), latencies.end()), 998u);  // the first, at 1, was lost
    EXPECT_EQ(*std::min_element(latencies.begin(), latencies.end()), 935u);
}

TEST(KeySoundPlayer, BusyLockDefersTriggersAndBanks) {
    Fixture f;
    f.perform({L::Start{}});
    f.player->load(constantBank(0.25f));
    f.player->play(left, 0, 1);
    f.player->core().lock().lock();
    auto busy = f.player->renderOffline(8);
    f.player->core().lock().unlock();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->left[0], 0);
    EXPECT_EQ(f.player->renderOffline(8)->left[0], 0.25f);  // the next cycle catches up
}

TEST(KeySoundPlayer, SecondLoadReplacesAnUnplayedBank) {
    Fixture f;
    f.perform({L::Start{}});
    f.player->load(constantBank(0.125f));
    f.player->load(constantBank(0.375f));
    f.player->play(left, 0, 1);
    EXPECT_EQ(f.player->renderOffline(8)->left[0], 0.375f);
    // The swapped-out bank waits for the queue to free it; a third bank then goes in.
    f.perform({});
    f.player->load(constantBank(0.0625f));
    f.player->play(left, 1, 1);
    EXPECT_EQ(f.player->renderOffline(8)->left[0], 0.0625f);
}

TEST(KeySoundPlayer, VolumeIsClamped) {
    Fixture f;
    const struct {
        double set;
        float stored;
    } cases[] = {{2, 1}, {-1, 0}, {std::nan(""), 0}, {0.5, 0.5f}, {INFINITY, 0}};
    for (const auto& c : cases) {
        f.player->setVolume(c.set);
        EXPECT_EQ(f.player->volume(), c.stored) << c.set;
    }
}

TEST(KeySoundPlayer, LateTriggersAreDroppedAndNotCounted) {
    Fixture f;
    f.perform({L::Start{}});
    f.player->load(constantBank(0.25f));
    f.clock->store(1000 * ms);
    f.player->play(left, 0, 1);
    EXPECT_EQ(f.player->renderOffline(8, 1060 * ms)->left[0], 0);
    EXPECT_EQ(f.player->latency(), std::nullopt);
    f.player->play(left, 0, 1);
    EXPECT_EQ(f.player->renderOffline(8, 1010 * ms)->left[0], 0.25f);
    const std::optional<Percentiles> latency = f.player->latency();
    ASSERT_TRUE(latency);
    EXPECT_EQ(latency->count, 1);
    EXPECT_DOUBLE_EQ(latency->p50, 10);
    // Stamped after the cycle read its clock (a key pressed while the callback starts): it sounds and
    // counts as no wait at all.
    f.clock->store(2000 * ms);
    f.player->play(left, 0, 1);
    EXPECT_EQ(f.player->renderOffline(8, 1999 * ms)->left[0], 0.5f);  // on top of the one still sounding
    ASSERT_EQ(f.player->latency()->count, 2);
    EXPECT_DOUBLE_EQ(f.player->latency()->p50, 0);
}

TEST(KeySoundPlayer, RateChangeAtStartCallsTheHandler) {
    const struct {
        double output;
        bool called;
    } cases[] = {{48001, true}, {47999, true}, {48000.4, false}, {44100, true}};
    for (const auto& c : cases) {
        Fixture f;
        std::atomic<double> reported{0};
        f.player->setOnConfigurationChange([&](double rate) { reported = rate; });
        f.player->load(constantBank(0.1f, 48000));
        f.player->setSimulatedOutputRate(c.output);
        f.perform({L::Start{}});
        EXPECT_EQ(reported.load() == c.output, c.called) << c.output;
    }
}

TEST(KeySoundPlayer, FailedStartReportsFalseAndTheRestStillRuns) {
    Fixture f;
    f.player->setStartFails(true);
    EXPECT_FALSE(f.perform({L::Start{}, L::Pause{}}));
    EXPECT_EQ(f.player->performed(), (L::Commands{L::Start{}, L::Pause{}}));
    f.player->setStartFails(false);
    EXPECT_TRUE(f.perform({L::Start{}}));
    EXPECT_TRUE(f.perform({L::Stop{}}));
    EXPECT_EQ(f.player->renderOffline(8).error().kind, KeySoundPlayer::Failure::Kind::notRunning);
}

TEST(KeySoundPlayer, WaitingForCommandsIsBounded) {
    Fixture f;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    f.player->perform({}, [released](bool) { released.wait(); });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(f.player->waitForCommands(std::chrono::milliseconds(100)));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    release.set_value();
    EXPECT_TRUE(f.player->waitForCommands());
}

TEST(KeySoundPlayer, NoOfflineEngineWithoutARate) {
    Fixture f(0);
    EXPECT_FALSE(f.perform({L::Start{}}));
    EXPECT_EQ(f.player->renderOffline(8).error().kind, KeySoundPlayer::Failure::Kind::notRunning);
}

}  // namespace
}  // namespace orvanta
