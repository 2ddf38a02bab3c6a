#include "core/keys/fn_triple_tap.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

KeyEvent fnChanged(uint64_t flags) {
    return FlagsChanged{KeyID::fn, flags, 0};
}
const KeyEvent fnPress = fnChanged(EventFlags::function);
const KeyEvent fnRelease = fnChanged(0);

// Feeds presses (with a release after each) and answers what each press answered.
std::vector<bool> pressAt(FnTripleTap& tap, std::initializer_list<double> times) {
    std::vector<bool> answers;
    for (double t : times) {
        answers.push_back(tap.feed(fnPress, t));
        EXPECT_FALSE(tap.feed(fnRelease, t + 0.0625));
    }
    return answers;
}

TEST(FnTripleTap, ThreePressesWithinTheWindowFromTheFirst) {
    FnTripleTap tap(0.625);
    EXPECT_EQ(pressAt(tap, {0, 0.25, 0.625}), (std::vector<bool>{false, false, true}));
    // The count starts over: a fourth press is a first one.
    EXPECT_EQ(pressAt(tap, {0.75, 0.875}), (std::vector<bool>{false, false}));

    FnTripleTap late(0.625);
    EXPECT_EQ(pressAt(late, {0, 0.3125, 0.6875}), (std::vector<bool>{false, false, false}));
    // The late press started a new count.
    EXPECT_EQ(pressAt(late, {0.75, 0.875}), (std::vector<bool>{false, true}));
}

TEST(FnTripleTap, WhatResetsTheCountAndWhatDoesNot) {
    const struct {
        const char* name;
        KeyEvent between;
        bool resets;
    } cases[] = {
        {"letter down", KeyDown{KeyID::keyA, false, 0, 0}, true},
        {"letter up", KeyUp{KeyID::keyA, 0, 0}, false},
        {"Fn key down (alias code)", KeyDown{KeyID::fn, false, EventFlags::function, 0}, false},
        {"other modifier", FlagsChanged{KeyID::shiftLeft, EventFlags::shift, 0}, true},
        {"modifier without key", FlagsChanged{std::nullopt, 0, 0}, true},
        {"media down", MediaKeyEvent{MediaKey::play, true, 0}, true},
        {"media up", MediaKeyEvent{MediaKey::play, false, 0}, false},
        {"Fn with shift", fnChanged(EventFlags::function | EventFlags::shift), true},
        {"Fn with left shift bit", fnChanged(EventFlags::function | DeviceModifierBits::leftShift), true},
        {"Fn with right control bit", fnChanged(EventFlags::function | DeviceModifierBits::rightControl),
         true},
        {"Fn with command", fnChanged(EventFlags::function | EventFlags::command), true},
    };
    for (const auto& c : cases) {
        FnTripleTap tap(0.625);
        EXPECT_FALSE(tap.feed(fnPress, 0)) << c.name;
        EXPECT_FALSE(tap.feed(c.between, 0.125)) << c.name;
        const bool second = tap.feed(fnPress, 0.25);
        const bool third = tap.feed(fnPress, 0.375);
        EXPECT_FALSE(second) << c.name;
        EXPECT_EQ(third, !c.resets) << c.name;
    }

    // Caps lock does not spoil a tap.
    FnTripleTap tap(0.625);
    const KeyEvent withCaps = fnChanged(EventFlags::function | EventFlags::capsLock);
    EXPECT_FALSE(tap.feed(withCaps, 0));
    EXPECT_FALSE(tap.feed(withCaps, 0.125));
    EXPECT_TRUE(tap.feed(withCaps, 0.25));
}

// Key times are nanosecond stamps turned into seconds; a third press exactly at the end of the
// product's 0.6 s window is within it.
TEST(FnTripleTap, WindowBoundaryHoldsForNanosecondStampsInSeconds) {
    auto seconds = [](uint64_t ns) { return static_cast<double>(ns) / 1e9; };
    for (uint64_t first :
         {uint64_t{0}, uint64_t{59'000'000}, uint64_t{339'000'000}, uint64_t{86'400'123'456'789}}) {
        FnTripleTap tap(0.6);
        EXPECT_FALSE(tap.feed(fnPress, seconds(first))) << first;
        EXPECT_FALSE(tap.feed(fnPress, seconds(first + 200'000'000))) << first;
        EXPECT_TRUE(tap.feed(fnPress, seconds(first + 600'000'000))) << first;

        FnTripleTap late(0.6);
        late.feed(fnPress, seconds(first));
        late.feed(fnPress, seconds(first + 300'000'000));
        EXPECT_FALSE(late.feed(fnPress, seconds(first + 601'000'000))) << first;
    }
}

}  // namespace
}  // namespace orvanta
