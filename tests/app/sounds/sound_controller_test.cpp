#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>

#include "app/presentation/sound_controller.h"
#include "app/presentation/sounds_copy.h"
#include "support/manual_scheduler.h"

namespace orvanta {
namespace {

using L = PlayerLifecycle;
namespace Copy = PresentationCopy::Sounds;

class MemoryStore final : public SoundSettingsStore {
public:
    SoundSettings sounds() const override { return settings; }
    void setSoundPack(SoundPack pack) override {
        settings.pack = pack;
        ++saves;
    }
    SoundSettings settings;
    int saves = 0;
};

// Work handed to a thread or queue, run when the test says.
class Tasks {
public:
    SoundController::Post post() {
        return [this](std::function<void()> work) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(work));
        };
    }
    int runAll() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(mutex_);
            now.swap(tasks_);
        }
        for (auto& task : now) {
            task();
        }
        return static_cast<int>(now.size());
    }
    std::size_t pending() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

// Every sound of pack p is a constant: 0.01 x (pack + 1) + 0.1 x take for presses, negative for releases.
SoundBank labelledBank(SoundPack pack, double rate) {
    return SoundBank(pack, rate, [pack](KeyStroke stroke, KeySoundVariant, int take) {
        const float value =
            0.01f * static_cast<float>(static_cast<int>(pack) + 1) + 0.1f * static_cast<float>(take);
        return std::vector<float>(200, stroke == KeyStroke::down ? value : -value);
    });
}

struct Fixture {
    MemoryStore store;
    testing::ManualScheduler scheduler;
    double now = 100;
    Tasks main;
    Tasks background;
    std::optional<OutputDevice::Info> device =
        OutputDevice::Info{"Speakers", OutputDevice::Transport::builtIn, 48000};
    std::unique_ptr<KeySoundPlayer> player;
    std::unique_ptr<SoundController> controller;
    std::vector<SoundPack> made;
    int changes = 0;

    explicit Fixture(bool withPlayer = true, bool forcedOff = false) {
        store.settings.setVolume(1);
        if (withPlayer) {
            player = std::make_unique<KeySoundPlayer>(KeySoundPlayer::Offline{48000, nullptr}, "test.sounds",
                                                      [] { return uint64_t{0}; });
        }
        controller = std::make_unique<SoundController>(SoundController::Parts{
            .store = store,
            .player = player.get(),
            .geometry = [] { return KeyboardGeometry{}; },
            .scheduler = scheduler,
            .clock = [this] { return now; },
            .device = [this] { return device; },
            .random = [] { return 1.0f; },
            .forcedOff = forcedOff,
            .toMain = main.post(),
            .buildQueue = background.post(),
        });
        controller->makeBank = [this](SoundPack pack, double rate) {
            made.push_back(pack);
            return labelledBank(pack, rate);
        };
        controller->onChange = [this] { ++changes; };
    }

    // Runs banks, player commands and main-thread work until nothing is left.
    void settle() {
        for (int round = 0; round < 20; ++round) {
            if (player) {
                player->waitForCommands();
            }
            if (background.runAll() + main.runAll() == 0 && (!player || player->waitForCommands())) {
                if (background.pending() == 0 && main.pending() == 0) {
                    return;
                }
            }
        }
    }

    void choose(std::optional<SoundPack> pack) {
        store.settings.pack = pack;
        controller->settingsChanged();
    }

    // The first left sample after the queued sounds start; each sound is over by the end.
    float firstSample() {
        const auto rendered = player->renderOffline(256);
        return rendered ? rendered->left[0] : NAN;
    }
};

constexpr float centre = 0.70710677f;

TEST(SoundController, ChoosingAPackBuildsThenStarts) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);
    f.choose(SoundPack::thock);
    ASSERT_TRUE(f.controller->building());
    EXPECT_EQ(f.controller->building()->rate, 48000);
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::preparing);
    EXPECT_EQ(f.controller->reportLines()[0], Copy::reportStarting);
    f.settle();
    EXPECT_EQ(f.made, std::vector<SoundPack>{SoundPack::thock});
    EXPECT_EQ(f.player->performed(), (L::Commands{L::RequestBuffer{}, L::Start{}}));
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::running);
    EXPECT_EQ(f.controller->reportLines(), (std::vector<std::string>{std::string(Copy::reportNoSoundsYet),
                                                                     "Sound output: Speakers (built-in)"}));
    EXPECT_TRUE(f.scheduler.isArmed());
    EXPECT_EQ(f.scheduler.delay, 30);
    EXPECT_GT(f.changes, 0);
}

TEST(SoundController, TakesCyclePerStroke) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::linear);
    f.settle();
    const float base = 0.01f;
    const float expected[] = {base, base + 0.1f, base + 0.2f, base};
    const KeyID keys[] = {KeyID::keyA, KeyID::keyS, KeyID::keyD, KeyID::keyF};
    for (int i = 0; i < 4; ++i) {
        f.controller->key(KeyDown{keys[i]}, TypingVisibility::shown);
        EXPECT_NEAR(f.firstSample(), expected[i] * centre, 1e-6) << i;
    }
    f.controller->key(KeyUp{KeyID::keyA}, TypingVisibility::shown);
    EXPECT_NEAR(f.firstSample(), -base * centre, 1e-6);  // releases have their own count
    f.controller->key(KeyDown{KeyID::keyA, true}, TypingVisibility::shown);
    EXPECT_EQ(f.firstSample(), 0);  // repeats are silent
}

TEST(SoundController, HidingTheOverlayStopsAndReleases) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::clicky);
    f.settle();
    const int before = f.changes;
    EXPECT_EQ(f.controller->quietNote(), std::nullopt);
    f.controller->overlayShownChanged(false);
    f.settle();
    EXPECT_EQ(f.player->performed(),
              (L::Commands{L::RequestBuffer{}, L::Start{}, L::Stop{}, L::ReleaseBuffer{}}));
    EXPECT_EQ(f.controller->quietNote(), std::string(Copy::hiddenNote));
    EXPECT_GT(f.changes, before);
    EXPECT_EQ(f.controller->reportLines()[0], Copy::reportHidden);
    EXPECT_FALSE(f.scheduler.isArmed());

    // Playing always ignores the overlay.
    f.store.settings.playWhen = SoundPlayWhen::always;
    f.controller->settingsChanged();
    f.settle();
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::running);
    EXPECT_TRUE(f.controller->playsWhileHidden());
    EXPECT_EQ(f.controller->quietNote(), std::nullopt);
}

TEST(SoundController, PausedIsQuiet) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::clicky);
    f.settle();
    f.controller->pausedChanged(true);
    f.settle();
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);
    EXPECT_EQ(f.controller->quietNote(),
              "Orvanta is paused, so sounds are quiet. Choose Resume in the menu.");
    EXPECT_EQ(f.controller->reportLines()[0], Copy::reportPaused);
}

TEST(SoundController, StudioPreviewPlaysWhileHidden) {
    Fixture f;
    f.choose(SoundPack::linear);
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);
    f.controller->preview("typewriter");
    f.settle();
    EXPECT_TRUE(f.controller->isPreviewing());
    EXPECT_TRUE(f.controller->playsWhileHidden());
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::running);
    EXPECT_EQ(f.controller->lifecycle().ready()->pack, SoundPack::typewriter);
    f.controller->preview(std::nullopt);  // previewing silence
    f.settle();
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);
    EXPECT_FALSE(f.controller->playsWhileHidden());
    f.controller->endPreview();
    f.settle();
    EXPECT_FALSE(f.controller->isPreviewing());
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);  // hidden, and playing only when shown
}

TEST(SoundController, NewestBankRequestWins) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::linear);
    f.choose(SoundPack::fennick);
    EXPECT_EQ(f.controller->queued()->pack, SoundPack::fennick);
    f.choose(SoundPack::laptop);
    EXPECT_EQ(f.controller->queued()->pack, SoundPack::laptop);
    f.settle();
    EXPECT_EQ(f.made, (std::vector<SoundPack>{SoundPack::linear, SoundPack::laptop}));
    EXPECT_EQ(f.controller->lifecycle().ready()->pack, SoundPack::laptop);
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::running);
}

TEST(SoundController, ThemesChangeThePackOnlyWhileSoundsAreOn) {
    Fixture f;
    f.controller->themeSoundChanged("thock");
    EXPECT_EQ(f.store.settings.pack, std::nullopt);
    f.choose(SoundPack::linear);
    f.controller->themeSoundChanged("thock");
    EXPECT_EQ(f.store.settings.pack, SoundPack::thock);
    EXPECT_EQ(f.store.saves, 1);
    f.controller->themeSoundChanged("no such pack");
    f.controller->themeSoundChanged(std::nullopt);
    EXPECT_EQ(f.store.settings.pack, SoundPack::thock);
    EXPECT_EQ(f.store.saves, 1);
}

TEST(SoundController, RestsAfterThirtySecondsAndTheNextPressWakes) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::fennick);
    f.settle();
    f.now = 130;
    ASSERT_TRUE(f.scheduler.fire());
    f.settle();
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::resting);
    EXPECT_EQ(f.controller->reportLines()[0], Copy::reportResting);
    EXPECT_FALSE(f.scheduler.isArmed());

    // The waking press is queued before the start and sounds in the first cycle.
    f.now = 140;
    f.controller->key(KeyDown{KeyID::keyQ}, TypingVisibility::shown);
    f.settle();
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::running);
    EXPECT_EQ(f.player->performed().back(), L::Command{L::Start{}});
    EXPECT_NEAR(f.firstSample(), 0.02f * centre, 1e-6);
    EXPECT_EQ(f.scheduler.delay, 30);

    // A press while running only moves the deadline; the armed timer re-arms for it when it fires.
    f.now = 150;
    f.controller->key(KeyDown{KeyID::keyW}, TypingVisibility::shown);
    f.now = 170;
    ASSERT_TRUE(f.scheduler.fire());
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::running);
    EXPECT_EQ(f.scheduler.delay, 10);
}

TEST(SoundController, SleepHaltsAndWakeStartsAgain) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::thock);
    f.settle();
    f.controller->systemWillSleep();
    f.settle();
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);
    f.controller->systemDidWake();
    f.settle();
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::running);
    EXPECT_EQ(f.made.size(), 1u);  // the bank still fits
}

TEST(SoundController, FailedStartBecomesTheProblem) {
    Fixture f;
    f.player->setStartFails(true);
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::linear);
    f.settle();
    EXPECT_TRUE(f.controller->hasProblem());
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);
    EXPECT_EQ(f.controller->note(), std::string(L::startProblem));
    EXPECT_EQ(f.controller->reportLines()[0], L::startProblem);
    // The next change that lets sounds play tries again.
    f.player->setStartFails(false);
    f.controller->overlayShownChanged(false);
    f.controller->overlayShownChanged(true);
    f.settle();
    EXPECT_FALSE(f.controller->hasProblem());
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::running);
}

TEST(SoundController, NotesByOutput) {
    Fixture f;
    EXPECT_EQ(f.controller->note(), std::string(Copy::offNote));
    EXPECT_EQ(f.controller->reportLines(), std::vector<std::string>{std::string(Copy::reportOff)});
    const struct {
        OutputDevice::Transport transport;
        std::optional<std::string_view> note;
    } cases[] = {
        {OutputDevice::Transport::bluetooth, Copy::bluetoothNote},
        {OutputDevice::Transport::hdmi, Copy::displayNote},
        {OutputDevice::Transport::displayPort, Copy::displayNote},
        {OutputDevice::Transport::airPlay, Copy::airPlayNote},
        {OutputDevice::Transport::usb, std::nullopt},
    };
    for (const auto& c : cases) {
        f.device = OutputDevice::Info{"Out", c.transport, 44100};
        f.choose(std::nullopt);
        f.choose(SoundPack::laptop);  // reads the output again while off
        EXPECT_EQ(f.controller->note(), c.note ? std::optional<std::string>(*c.note) : std::nullopt);
    }
    EXPECT_EQ(f.controller->rate(), 44100);
    f.device.reset();
    EXPECT_EQ(f.controller->reportLines()[1], Copy::reportNoOutput);
}

TEST(SoundController, QuitHaltsAndWaitsForThePlayer) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::linear);
    f.settle();
    f.controller->quit();
    EXPECT_EQ(f.player->performed(),
              (L::Commands{L::RequestBuffer{}, L::Start{}, L::Stop{}, L::ReleaseBuffer{}}));
    EXPECT_FALSE(f.scheduler.isArmed());
}

TEST(SoundController, QuitDoesNotHangOnAStuckPlayer) {
    Fixture f;
    f.controller->overlayShownChanged(true);
    f.choose(SoundPack::linear);
    f.settle();
    // A sound backend that never returns holds the player's queue.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    f.player->perform({}, [released](bool) { released.wait(); });
    const auto before = std::chrono::steady_clock::now();
    f.controller->quit();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(4));
    EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);
    release.set_value();
    EXPECT_TRUE(f.player->waitForCommands());
}

TEST(SoundController, InertWithoutPlayerOrWhenForcedOff) {
    for (bool forced : {false, true}) {
        Fixture f(/*withPlayer=*/forced, /*forcedOff=*/forced);  // no player at all, or one forced off
        f.controller->overlayShownChanged(true);
        f.choose(SoundPack::linear);
        f.controller->key(KeyDown{KeyID::keyA}, TypingVisibility::shown);
        f.settle();
        EXPECT_TRUE(f.made.empty());
        EXPECT_EQ(f.controller->lifecycle().state(), L::State::off);
        EXPECT_EQ(f.controller->reportLines(), std::vector<std::string>{std::string(Copy::reportOff)});
        EXPECT_FALSE(f.controller->playsWhileHidden());
        f.controller->quit();
    }
}

TEST(SoundController, ReportLines) {
    EXPECT_EQ(Copy::reportLatency(3.26, 7.5, 1),
              "Key to sound: p50 3.3 ms, p95 7.5 ms (trigger to speaker, last 1 sound)");
    EXPECT_EQ(Copy::reportLatency(3, 7, 12),
              "Key to sound: p50 3.0 ms, p95 7.0 ms (trigger to speaker, last 12 sounds)");
    EXPECT_EQ(Copy::reportOutput("Speakers", OutputDevice::Transport::usb, 128, false),
              "Sound output: Speakers (USB), 128 frames");
    EXPECT_EQ(Copy::reportOutput("TV", OutputDevice::Transport::hdmi, 1024, true),
              "Sound output: TV (HDMI), 1024 frames: 128 could not be set, so sounds may lag");
    EXPECT_EQ(Copy::reportOutput("X", OutputDevice::Transport::other, std::nullopt, true),
              "Sound output: X (other): 128 frames could not be set, so sounds may lag");
}

TEST(SoundController, RandomPitchStaysInRange) {
    for (int i = 0; i < 1000; ++i) {
        const float pitch = SoundController::randomPitch();
        ASSERT_GE(pitch, 0.96f);
        ASSERT_LE(pitch, 1.04f);
    }
}

}  // namespace
}  // namespace orvanta
