#include "core/keys/key_state.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

constexpr uint64_t leftShift = EventFlags::shift | DeviceModifierBits::leftShift;
constexpr uint64_t leftOption = EventFlags::option | DeviceModifierBits::leftOption;
constexpr uint64_t rightCommand = EventFlags::command | DeviceModifierBits::rightCommand;

KeyEvent down(KeyID key, uint64_t flags = 0) {
    return KeyDown{key, false, flags, 0};
}
KeyEvent repeat(KeyID key, uint64_t flags = 0) {
    return KeyDown{key, true, flags, 0};
}
KeyEvent up(KeyID key, uint64_t flags = 0) {
    return KeyUp{key, flags, 0};
}
KeyEvent changed(std::optional<KeyID> key, uint64_t flags) {
    return FlagsChanged{key, flags, 0};
}
KeyEvent media(MediaKey key, bool isDown) {
    return MediaKeyEvent{key, isDown, 0};
}

class FakeLiveKeys final : public LiveKeyState {
public:
    bool isDown(KeyID key) const override {
        asked.push_back(key);
        return down.contains(key);
    }
    KeySet down;
    mutable std::vector<KeyID> asked;
};

TEST(KeyState, PressAndRelease) {
    KeyState state(0.375, 1.5);
    EXPECT_TRUE(state.apply(down(KeyID::keyA), 0));
    EXPECT_EQ(state.snapshot().pressed, KeySet{KeyID::keyA});
    EXPECT_TRUE(state.apply(up(KeyID::keyA), 0.125));
    EXPECT_TRUE(state.snapshot().pressed.empty());
    EXPECT_FALSE(state.apply(up(KeyID::keyA), 0.25));  // a second release changes nothing
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
}

TEST(KeyState, SweepAsksTheSystemAboutKeysNotHeardOf) {
    FakeLiveKeys live;
    KeyState state(0.375, 1.5);
    state.apply(down(KeyID::keyA), 0);
    state.apply(down(KeyID::keyB), 0.5);
    EXPECT_EQ(state.nextDeadline(), 1.5);

    EXPECT_FALSE(state.tick(1.25, live));
    EXPECT_TRUE(live.asked.empty());

    live.down = {KeyID::keyA};
    EXPECT_FALSE(state.tick(1.5, live));  // A is still down: kept and asked about again later
    EXPECT_EQ(live.asked, std::vector<KeyID>{KeyID::keyA});
    EXPECT_EQ(state.nextDeadline(), 2.0);

    live.down = {};
    EXPECT_TRUE(state.tick(2.0, live));
    EXPECT_TRUE(state.snapshot().pressed.contains(KeyID::keyA));
    EXPECT_FALSE(state.snapshot().pressed.contains(KeyID::keyB));
    EXPECT_EQ(state.nextDeadline(), 3.0);
    EXPECT_TRUE(state.tick(3.0, live));
    EXPECT_TRUE(state.snapshot().pressed.empty());
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
}

TEST(KeyState, RepeatsKeepAKeyFreshButNeverBringItBack) {
    FakeLiveKeys live;
    KeyState state(0.375, 1.5);
    state.apply(down(KeyID::keyA, EventFlags::capsLock), 0);
    EXPECT_FALSE(state.apply(repeat(KeyID::keyA, EventFlags::capsLock), 1.0));
    EXPECT_EQ(state.nextDeadline(), 2.5);

    EXPECT_TRUE(state.tick(2.5, live));
    EXPECT_FALSE(state.apply(repeat(KeyID::keyA, EventFlags::capsLock), 2.75));
    EXPECT_TRUE(state.snapshot().pressed.empty());
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
}

TEST(KeyState, CharacterLayerFollowsAHoldOfShiftAndOptionAlone) {
    FakeLiveKeys live;
    KeyState state(0.375, 1.5);
    EXPECT_TRUE(state.apply(changed(KeyID::shiftLeft, leftShift), 0));
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::base);
    EXPECT_EQ(state.nextDeadline(), 0.375);

    EXPECT_FALSE(state.tick(0.25, live));
    EXPECT_TRUE(state.tick(0.375, live));
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::shift);

    EXPECT_TRUE(state.apply(changed(KeyID::altLeft, leftShift | leftOption), 0.5));
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::optionShift);

    EXPECT_TRUE(state.apply(down(KeyID::keyA, leftShift | leftOption), 0.625));
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::base);

    // Back to a layer-keys-only hold: the delay starts anew from the release.
    EXPECT_TRUE(state.apply(up(KeyID::keyA, leftShift | leftOption), 0.75));
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::base);
    EXPECT_EQ(state.nextDeadline(), 1.125);
    EXPECT_TRUE(state.apply(changed(KeyID::shiftLeft, leftOption), 1.125));
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::option);
    // Once the layer has switched, the hold is no deadline any more; only the sweep is.
    EXPECT_EQ(state.nextDeadline(), 0.5 + 1.5);
}

TEST(KeyState, OtherModifiersKeepTheBaseLayer) {
    FakeLiveKeys live;
    KeyState state(0.375, 1.5);
    state.apply(changed(KeyID::shiftLeft, leftShift), 0);
    state.apply(changed(KeyID::metaRight, leftShift | rightCommand), 0.125);
    EXPECT_EQ(state.nextDeadline(), 1.5);  // no hold pending
    EXPECT_FALSE(state.tick(1.0, live));
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::base);
}

TEST(KeyState, ZeroHoldDelaySwitchesAtOnce) {
    KeyState state(0, 1.5);
    state.apply(changed(KeyID::altRight, EventFlags::option | DeviceModifierBits::rightOption), 0);
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::option);
}

TEST(KeyState, FlagsReconcileLostModifierReleases) {
    KeyState state(0.375, 1.5);
    state.apply(changed(KeyID::shiftLeft, leftShift), 0);
    state.apply(changed(KeyID::fn, EventFlags::function | leftShift), 0.125);
    state.apply(changed(KeyID::capsLock, leftShift | EventFlags::function | EventFlags::capsLock), 0.25);

    // Shift's and Fn's releases were lost; the next key's flags show neither.
    EXPECT_TRUE(state.apply(down(KeyID::keyA, EventFlags::capsLock), 0.375));
    EXPECT_EQ(state.snapshot().pressed, KeySet{KeyID::keyA});
    EXPECT_TRUE(state.snapshot().capsLockOn);

    // A modifier change that names no key still reconciles and sets caps lock.
    state.apply(changed(KeyID::metaLeft, EventFlags::command | DeviceModifierBits::leftCommand), 0.5);
    EXPECT_TRUE(state.apply(changed(std::nullopt, 0), 0.625));
    EXPECT_EQ(state.snapshot().pressed, KeySet{KeyID::keyA});
    EXPECT_FALSE(state.snapshot().capsLockOn);
}

TEST(KeyState, CapsLockFlashesOnEveryChange) {
    FakeLiveKeys live;
    KeyState state(0.375, 1.5);
    EXPECT_TRUE(state.apply(changed(KeyID::capsLock, EventFlags::capsLock), 10));
    EXPECT_EQ(state.snapshot(), (KeyStateSnapshot{{KeyID::capsLock}, true, CharacterLayer::base, {}}));
    EXPECT_EQ(state.nextDeadline(), 10 + KeyState::capsFlash);
    EXPECT_FALSE(state.tick(10.0625, live));
    EXPECT_TRUE(state.tick(10 + KeyState::capsFlash, live));
    EXPECT_TRUE(state.snapshot().pressed.empty());
    EXPECT_TRUE(state.snapshot().capsLockOn);
    EXPECT_EQ(state.nextDeadline(), std::nullopt);

    // Turning it off flashes too, and any following event ends the flash at once.
    EXPECT_TRUE(state.apply(changed(KeyID::capsLock, 0), 20));
    EXPECT_EQ(state.snapshot(), (KeyStateSnapshot{{KeyID::capsLock}, false, CharacterLayer::base, {}}));
    EXPECT_TRUE(state.apply(down(KeyID::keyQ), 20.0625));
    EXPECT_EQ(state.snapshot().pressed, KeySet{KeyID::keyQ});
}

// A key with a cap of its own that shifts to level three (Caps Lock under lv3:caps_switch, the left Super
// under lv3:lwin_switch) holds level three as the right Alt does, and is the key the board lights.
TEST(KeyState, AKeyThatShiftsToLevelThreeHoldsItAsTheRightAlt) {
    constexpr uint64_t levelThree = EventFlags::option | DeviceModifierBits::rightOption;
    const struct {
        KeyID key;
        std::optional<KeyID> cap;
    } cases[] = {
        {KeyID::capsLock, KeyID::capsLock},
        {KeyID::metaLeft, KeyID::metaLeft},
        {KeyID::backslash, KeyID::backslash},
        {KeyID::altRight, std::nullopt},
    };
    for (const auto& c : cases) {
        KeyState state(0, 1.5);
        EXPECT_TRUE(state.apply(changed(c.key, levelThree), 1)) << rawValue(c.key);
        EXPECT_EQ(state.snapshot(), (KeyStateSnapshot{{KeyID::altRight}, false, CharacterLayer::option, {}}))
            << rawValue(c.key);
        EXPECT_EQ(state.levelThreeCap(), c.cap) << rawValue(c.key);
        // Shift on top keeps it, and its release leaves nothing behind: no flash of the caps lock.
        state.apply(changed(KeyID::shiftLeft, levelThree | leftShift), 1.25);
        EXPECT_EQ(state.snapshot().layer, CharacterLayer::optionShift) << rawValue(c.key);
        state.apply(changed(KeyID::shiftLeft, levelThree), 1.5);
        EXPECT_TRUE(state.apply(changed(c.key, 0), 2)) << rawValue(c.key);
        EXPECT_TRUE(state.snapshot().pressed.empty()) << rawValue(c.key);
        EXPECT_EQ(state.levelThreeCap(), std::nullopt) << rawValue(c.key);
    }
}

TEST(KeyState, MediaKeysLightTheirFRowKey) {
    KeyState state(0.375, 1.5);
    state.apply(changed(KeyID::shiftLeft, leftShift), 0);
    state.apply(changed(KeyID::capsLock, leftShift | EventFlags::capsLock), 0.125);

    // Keyboard illumination has no key on the board: nothing happens, the flash keeps running.
    EXPECT_FALSE(state.apply(media(MediaKey::illuminationUp, true), 0.1875));
    EXPECT_TRUE(state.snapshot().pressed.contains(KeyID::capsLock));

    // Media events carry no flags: shift stays held, caps lock stays on.
    EXPECT_TRUE(state.apply(media(MediaKey::play, true), 0.25));
    EXPECT_EQ(state.snapshot(),
              (KeyStateSnapshot{{KeyID::shiftLeft, KeyID::f8}, true, CharacterLayer::base, {}}));
    EXPECT_TRUE(state.apply(media(MediaKey::play, false), 0.375));
    EXPECT_EQ(state.snapshot().pressed, KeySet{KeyID::shiftLeft});
}

TEST(KeyState, ResetForgetsEverything) {
    KeyState state(0.375, 1.5);
    state.apply(changed(KeyID::shiftLeft, leftShift), 0);
    state.apply(changed(KeyID::capsLock, leftShift), 0.125);
    state.reset(true);
    EXPECT_EQ(state.snapshot(), (KeyStateSnapshot{{}, true, CharacterLayer::base, {}}));
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
    EXPECT_EQ(state.holdDelay(), 0.375);
    EXPECT_EQ(state.sweepAfter(), 1.5);
}

// Times reach the key state as nanosecond stamps turned into seconds, and the product's delays (0.4 s,
// 1.5 s, 0.15 s) are not exact in binary: a deadline that is exactly reached must still count.
TEST(KeyState, BoundariesHoldForNanosecondStampsInSeconds) {
    FakeLiveKeys live;
    const uint64_t starts[] = {7'000'000,   128'000'000,        132'000'000,
                               300'000'000, 86'400'123'456'789, 1'000'000'000'000'000'000};
    auto seconds = [](uint64_t ns) { return static_cast<double>(ns) / 1e9; };
    for (uint64_t start : starts) {
        SCOPED_TRACE(start);
        KeyState hold(0.4, 1.5);
        hold.apply(changed(KeyID::shiftRight, EventFlags::shift | DeviceModifierBits::rightShift),
                   seconds(start));
        EXPECT_FALSE(hold.tick(seconds(start + 399'000'000), live));
        EXPECT_TRUE(hold.tick(seconds(start + 400'000'000), live));
        EXPECT_EQ(hold.snapshot().layer, CharacterLayer::shift);

        KeyState sweep(0.4, 1.5);
        sweep.apply(down(KeyID::keyA), seconds(start));
        EXPECT_FALSE(sweep.tick(seconds(start + 1'499'000'000), live));
        EXPECT_TRUE(sweep.tick(seconds(start + 1'500'000'000), live));

        KeyState caps(0.4, 1.5);
        caps.apply(changed(KeyID::capsLock, EventFlags::capsLock), seconds(start));
        EXPECT_FALSE(caps.tick(seconds(start + 149'000'000), live));
        EXPECT_TRUE(caps.tick(seconds(start + 150'000'000), live));
    }

    // Shift held, A pressed at 0.2 and released at 0.3: the hold restarts and ends at 0.7.
    KeyState state(0.4, 1.5);
    state.apply(changed(KeyID::shiftLeft, leftShift), seconds(0));
    state.apply(down(KeyID::keyA, leftShift), seconds(200'000'000));
    state.apply(up(KeyID::keyA, leftShift), seconds(300'000'000));
    EXPECT_TRUE(state.tick(seconds(700'000'000), live));
    EXPECT_EQ(state.snapshot().layer, CharacterLayer::shift);
}

}  // namespace
}  // namespace orvanta
