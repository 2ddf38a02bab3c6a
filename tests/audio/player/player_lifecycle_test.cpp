#include <gtest/gtest.h>

#include "audio/player/player_lifecycle.h"

namespace orvanta {
namespace {

using L = PlayerLifecycle;
using Commands = L::Commands;

const Commands none{};
const Commands startUp{L::RequestBuffer{}, L::Start{}};
const Commands halted{L::Stop{}, L::ReleaseBuffer{}};

// A lifecycle running fennick at 48 kHz since 101 s.
L running() {
    L lifecycle;
    lifecycle.want(SoundPack::fennick, true, 48000, 100);
    lifecycle.bankReady(101);
    return lifecycle;
}

TEST(PlayerLifecycle, PrepareStartRestAndWake) {
    L lifecycle;
    EXPECT_EQ(lifecycle.state(), L::State::off);
    EXPECT_EQ(lifecycle.want(SoundPack::fennick, true, 48000, 100),
              (Commands{L::MakeBank{SoundPack::fennick, 48000}}));
    EXPECT_EQ(lifecycle.state(), L::State::preparing);
    EXPECT_EQ(lifecycle.buildNumber(), 1);
    EXPECT_EQ(lifecycle.want(SoundPack::fennick, true, 48000, 100), none);

    EXPECT_EQ(lifecycle.bankReady(101), startUp);
    EXPECT_EQ(lifecycle.state(), L::State::running);
    EXPECT_EQ(lifecycle.nextDeadline(), 131);
    EXPECT_EQ(lifecycle.buildNumber(), 2);

    EXPECT_EQ(lifecycle.keyDown(110), none);
    EXPECT_EQ(lifecycle.nextDeadline(), 140);
    EXPECT_EQ(lifecycle.tick(139.5), none);
    EXPECT_EQ(lifecycle.tick(140), (Commands{L::Pause{}}));
    EXPECT_EQ(lifecycle.state(), L::State::resting);
    EXPECT_EQ(lifecycle.nextDeadline(), std::nullopt);
    EXPECT_TRUE(lifecycle.bufferHeld());  // resting keeps the buffer

    EXPECT_EQ(lifecycle.keyDown(150), (Commands{L::Start{}}));
    EXPECT_EQ(lifecycle.state(), L::State::running);
    EXPECT_EQ(lifecycle.nextDeadline(), 180);
}

TEST(PlayerLifecycle, TurningOffAndNotAllowed) {
    L lifecycle = running();
    lifecycle.startFailed();
    lifecycle.want(SoundPack::fennick, true, 48000, 102);  // begins again, clearing the problem
    EXPECT_EQ(lifecycle.problem(), std::nullopt);
    EXPECT_EQ(lifecycle.want(SoundPack::fennick, false, 48000, 103), halted);
    EXPECT_EQ(lifecycle.state(), L::State::off);
    EXPECT_EQ(lifecycle.want(SoundPack::fennick, false, 48000, 103), none);

    L failed = running();
    failed.startFailed();
    EXPECT_EQ(failed.want(SoundPack::fennick, false, 48000, 103), none);
    EXPECT_TRUE(failed.problem());  // not allowed keeps the problem
    EXPECT_EQ(failed.want(std::nullopt, true, 48000, 103), none);
    EXPECT_EQ(failed.problem(), std::nullopt);  // no pack clears it

    L on = running();
    EXPECT_EQ(on.want(std::nullopt, true, 48000, 104), halted);
    EXPECT_EQ(on.keyDown(105), none);
}

TEST(PlayerLifecycle, StartFailureAndQuit) {
    L lifecycle = running();
    EXPECT_EQ(lifecycle.startFailed(), halted);
    EXPECT_EQ(lifecycle.problem(), std::string(L::startProblem));
    EXPECT_EQ(lifecycle.state(), L::State::off);
    EXPECT_EQ(lifecycle.startFailed(), none);

    L quitting = running();
    quitting.tick(200);
    EXPECT_EQ(quitting.quit(), halted);
    EXPECT_EQ(quitting.quit(), none);
    EXPECT_EQ(quitting.state(), L::State::off);
}

TEST(PlayerLifecycle, AnotherPackKeepsPlayingUntilItsBankIsReady) {
    L lifecycle = running();
    EXPECT_EQ(lifecycle.want(SoundPack::thock, true, 48000, 110),
              (Commands{L::MakeBank{SoundPack::thock, 48000}}));
    EXPECT_EQ(lifecycle.state(), L::State::running);
    EXPECT_EQ(lifecycle.bankReady(111), none);  // already running
    EXPECT_EQ(lifecycle.ready(), (L::Bank{SoundPack::thock, 48000}));
    // Back to a pack whose bank is ready while another build runs: the build is abandoned.
    lifecycle.want(SoundPack::linear, true, 48000, 112);
    const int number = lifecycle.buildNumber();
    EXPECT_TRUE(lifecycle.isCurrent(number));
    EXPECT_EQ(lifecycle.want(SoundPack::thock, true, 48000, 113), none);
    EXPECT_FALSE(lifecycle.isCurrent(number));
    EXPECT_FALSE(lifecycle.isCurrent(lifecycle.buildNumber()));  // nothing is being built
}

TEST(PlayerLifecycle, BankForAPackNoLongerWantedDoesNotStart) {
    L lifecycle;
    lifecycle.want(SoundPack::clicky, true, 48000, 1);
    lifecycle.want(SoundPack::clicky, false, 48000, 2);
    EXPECT_EQ(lifecycle.bankReady(3), none);
    EXPECT_EQ(lifecycle.ready(), (L::Bank{SoundPack::clicky, 48000}));
    EXPECT_EQ(lifecycle.state(), L::State::off);
    EXPECT_EQ(lifecycle.want(SoundPack::clicky, true, 48000, 4), startUp);
    EXPECT_EQ(L{}.bankReady(5), none);
}

TEST(PlayerLifecycle, ConfigurationChanges) {
    L sameRate = running();
    sameRate.tick(131);
    EXPECT_EQ(sameRate.configurationChanged(48000, 140),
              (Commands{L::Stop{}, L::ReleaseBuffer{}, L::RequestBuffer{}, L::Start{}}));
    EXPECT_EQ(sameRate.state(), L::State::running);
    EXPECT_EQ(sameRate.nextDeadline(), 170);

    L newRate = running();
    EXPECT_EQ(newRate.configurationChanged(44100, 120),
              (Commands{L::Stop{}, L::ReleaseBuffer{}, L::MakeBank{SoundPack::fennick, 44100}}));
    EXPECT_EQ(newRate.state(), L::State::preparing);
    EXPECT_EQ(newRate.configurationChanged(44100, 121), none);
    EXPECT_EQ(newRate.bankReady(122), startUp);

    // Off with the ready rate and no problem: nothing to do. With a problem: try again.
    L off = running();
    off.want(SoundPack::fennick, true, 48000, 102);
    off.quit();
    EXPECT_EQ(off.configurationChanged(48000, 130), none);  // nothing wanted
    L idle;
    idle.want(SoundPack::fennick, true, 48000, 1);
    idle.bankReady(2);
    idle.want(SoundPack::fennick, false, 48000, 3);
    idle.want(SoundPack::fennick, true, 48000, 4);
    idle.startFailed();
    EXPECT_EQ(idle.configurationChanged(48000, 5), startUp);
    L quiet;
    quiet.want(SoundPack::fennick, true, 44100, 1);
    quiet.bankReady(2);
    quiet.startFailed();
    quiet.want(SoundPack::fennick, true, 44100, 3);  // begins again
    quiet.startFailed();
    quiet.want(std::nullopt, true, 44100, 4);
    EXPECT_EQ(quiet.configurationChanged(44100, 5), none);
}

}  // namespace
}  // namespace orvanta
