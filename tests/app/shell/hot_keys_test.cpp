#include "app/shell/hot_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_hot_key_platform.h"

namespace orvanta {
namespace {

using namespace HotKeyModifiers;

const HotKeyCombo pause{35, control | option};
const HotKeyCombo spotlight{1, control | shift};

TEST(HotKeyCombo, BuiltInCombinations) {
    EXPECT_EQ(HotKeyCombo::showHide, (HotKeyCombo{40, 0x1900}));
    EXPECT_EQ(HotKeyCombo::clickToType, (HotKeyCombo{17, 0x1900}));
    EXPECT_NE(std::hash<HotKeyCombo>{}(HotKeyCombo::showHide),
              std::hash<HotKeyCombo>{}(HotKeyCombo::clickToType));
}

TEST(HotKey, NumbersCountEveryAttemptAndARefusedOneLeavesNothing) {
    testing::FakeHotKeyPlatform platform;
    platform.refused.insert({HotKeyCombo::clickToType.keyCode, HotKeyCombo::clickToType.modifiers});
    int shown = 0;
    auto first = HotKey::make(platform, HotKeyCombo::showHide, [&] { ++shown; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id(), 1u);
    EXPECT_EQ(HotKey::make(platform, HotKeyCombo::clickToType, [] {}), nullptr);
    EXPECT_FALSE(platform.isRegistered(HotKeyCombo::clickToType));
    auto third = HotKey::make(platform, pause, [] {});
    ASSERT_TRUE(third);
    EXPECT_EQ(third->id(), 3u);

    // Presses run the action once each; releases do nothing.
    EXPECT_TRUE(platform.deliver(HotKeyCombo::showHide, {true, 10}));
    EXPECT_TRUE(platform.deliver(HotKeyCombo::showHide, {false, 20}));
    EXPECT_EQ(shown, 1);

    // Letting go unregisters at once, and the combination can be registered again.
    first.reset();
    EXPECT_FALSE(platform.isRegistered(HotKeyCombo::showHide));
    EXPECT_TRUE(HotKey::make(platform, HotKeyCombo::showHide, [] {}));
}

TEST(HoldHotKey, ReportsPressAndReleaseWithTheEventTimeOnlyWhileTheyRun) {
    testing::FakeHotKeyPlatform platform;
    std::vector<std::string> seen;
    const auto note = [&](std::string what) {
        const auto time = HoldHotKey::eventTime();
        seen.push_back(what + (time ? " " + std::to_string(*time) : " none"));
    };
    auto hold = HoldHotKey::make(
        platform, spotlight, [&] { note("press"); }, [&] { note("release"); });
    auto other = HoldHotKey::make(
        platform, pause, [&] { note("other press"); }, [&] { note("other release"); });
    int plainPresses = 0;
    auto plain = HotKey::make(platform, HotKeyCombo::showHide, [&] { ++plainPresses; });
    ASSERT_TRUE(hold && other && plain);
    EXPECT_NE(hold->id(), other->id());

    platform.deliver(spotlight, {true, 12'500});
    EXPECT_EQ(HoldHotKey::eventTime(), std::nullopt);
    platform.deliver(HotKeyCombo::showHide, {true, 12'600});
    platform.deliver(spotlight, {false, 13'250});
    // A server without a time stamp leaves the time unknown.
    platform.deliver(pause, {true, 0});
    platform.deliver(pause, {false, 14'000});

    EXPECT_EQ(seen, (std::vector<std::string>{"press 12.500000", "release 13.250000", "other press none",
                                              "other release 14.000000"}));
    EXPECT_EQ(plainPresses, 1);
    EXPECT_EQ(HoldHotKey::eventTime(), std::nullopt);
}

TEST(HoldHotKey, ARefusedCombinationYieldsNothing) {
    testing::FakeHotKeyPlatform platform;
    platform.refused.insert({spotlight.keyCode, spotlight.modifiers});
    EXPECT_EQ(HoldHotKey::make(
                  platform, spotlight, [] {}, [] {}),
              nullptr);
    EXPECT_FALSE(platform.isRegistered(spotlight));
}

}  // namespace
}  // namespace orvanta
