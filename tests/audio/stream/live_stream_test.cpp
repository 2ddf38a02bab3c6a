#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "audio/player/key_sound_player.h"
#include "support/cannot_run.h"

namespace orvanta {
namespace {

using L = PlayerLifecycle;

// ALSA's default device becomes its `null` device, through a configuration in a home of our own, so
// that the live stream runs on any machine with ALSA and without a sound card. The home goes when the
// program ends; a process that ends without running its destructors removes it itself.
const std::filesystem::path& useNullDevice() {
    struct NullDeviceHome {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("orvanta-alsa-" + std::to_string(::getpid()));
        NullDeviceHome() {
            std::filesystem::create_directories(path);
            std::ofstream(path / ".asoundrc") << "pcm.!default {\n    type null\n}\n";
            ::setenv("HOME", path.c_str(), 1);
            ::setenv("JACK_NO_START_SERVER", "1", 1);
        }
        ~NullDeviceHome() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const NullDeviceHome home;
    return home.path;
}

bool perform(KeySoundPlayer& player, L::Commands commands) {
    std::promise<bool> result;
    player.perform(std::move(commands), [&](bool ok) { result.set_value(ok); });
    return result.get_future().get();
}

TEST(LiveStream, PlaysRestsWakesAndStopsOnTheNullDevice) {
    useNullDevice();
    const std::optional<OutputDevice::Info> device = OutputDevice::current();
    if (!device) {
        ORVANTA_CANNOT_RUN_HERE("ALSA's null device does not open here, so no live stream can run");
    }
    EXPECT_EQ(device->transport, OutputDevice::Transport::builtIn);
    EXPECT_GT(device->sampleRate, 0);

    std::unique_ptr<KeySoundPlayer> player = KeySoundPlayer::live();
    EXPECT_EQ(player->sampleRate(), device->sampleRate);
    std::promise<double> changed;
    std::atomic<bool> reported{false};
    player->setOnConfigurationChange([&](double rate) {
        if (!reported.exchange(true)) {
            changed.set_value(rate);
        }
    });
    // A bank at a rate other than the device's: the start reports the device's rate.
    const double other = device->sampleRate == 48000 ? 44100 : 48000;
    player->load(SoundBank::make(SoundPack::clicky, other));
    if (!perform(*player, {L::RequestBuffer{}, L::Start{}})) {
        ORVANTA_CANNOT_RUN_HERE("the null device did not start a stream here");
    }
    auto rate = changed.get_future();
    ASSERT_EQ(rate.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_EQ(rate.get(), device->sampleRate);
    EXPECT_TRUE(player->outputFrames().has_value());

    // The render thread drains the sound and measures it; on a loaded machine the device's callbacks can
    // be late, so the wait is generous (it ends as soon as the measure is there).
    player->play({KeyStroke::down, KeySoundVariant::normal, 0}, 0, 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player->latency() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(player->latency());
    EXPECT_EQ(player->latency()->count, 1);
    EXPECT_LT(player->latency()->p50, 50);

    EXPECT_TRUE(perform(*player, {L::Pause{}}));
    EXPECT_TRUE(perform(*player, {L::Start{}}));  // wakes on the same stream
    EXPECT_TRUE(perform(*player, {L::Stop{}, L::ReleaseBuffer{}}));
    EXPECT_EQ(player->outputFrames(), std::nullopt);
    EXPECT_FALSE(player->bufferLags());
    EXPECT_TRUE(player->waitForCommands());
}

// Key sounds are off until the person turns them on: the sound libraries are not loaded with the
// program but when a sound session first opens. Run in a process of its own, which has opened none.
TEST(LiveStreamDeathTest, TheSoundLibraryLoadsWhenASessionFirstOpens) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto loaded = [] { return dlopen("libportaudio.so.2", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    EXPECT_EXIT(
        {
            const bool atStart = loaded();
            const std::filesystem::path& home = useNullDevice();
            (void)OutputDevice::current();
            const int code = atStart ? 1 : loaded() ? 0 : 2;
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvanta
