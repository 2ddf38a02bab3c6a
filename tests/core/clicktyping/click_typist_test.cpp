#include "core/clicktyping/click_typist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "key_post_printing.h"
#include "support/recording_key_poster.h"

namespace orvanta {
namespace {

using Posts = std::vector<KeyPost>;

uint16_t code(KeyID key) {
    return *macKeyCode(key);
}

KeyPost down(uint16_t code, uint64_t flags = 0) {
    return KeyCodePost{.code = code, .isDown = true, .flags = flags};
}
KeyPost up(uint16_t code, uint64_t flags = 0) {
    return KeyCodePost{.code = code, .isDown = false, .flags = flags};
}
KeyPost repeat(uint16_t code, uint64_t flags = 0) {
    return KeyCodePost{.code = code, .isDown = true, .isRepeat = true, .flags = flags};
}

KeyPost mediaDown(MediaKey key) {
    return MediaKeyPost{.key = key, .isDown = true};
}
KeyPost mediaUp(MediaKey key) {
    return MediaKeyPost{.key = key, .isDown = false};
}

constexpr uint64_t shiftLeftFlags = 0x20002;
constexpr uint64_t fnFlag = 0x800000;

class ClickTypistTest : public testing::Test {
protected:
    Posts click(KeyID cap, double now = 0, bool stripFn = false) {
        return typist.capDown(cap, 0, 0, stripFn, now);
    }

    ClickTypist typist{0.5, 0.125, false};
};

TEST_F(ClickTypistTest, LatchedModifierAppliesToTheNextKeyOnly) {
    EXPECT_EQ(click(KeyID::shiftLeft), Posts{});
    EXPECT_EQ(typist.lit(), (KeySet{KeyID::shiftLeft}));
    EXPECT_EQ(click(KeyID::keyA), Posts{down(code(KeyID::keyA), shiftLeftFlags)});
    EXPECT_EQ(typist.lit(), (KeySet{KeyID::shiftLeft, KeyID::keyA}));
    EXPECT_EQ(typist.heldKey(), KeyID::keyA);
    EXPECT_EQ(typist.capUp(0.25), Posts{up(code(KeyID::keyA), shiftLeftFlags)});
    EXPECT_TRUE(typist.lit().empty());
    EXPECT_FALSE(typist.isHolding());

    EXPECT_EQ(click(KeyID::keyA, 0.5), Posts{down(code(KeyID::keyA))});
    EXPECT_EQ(typist.capUp(0.75), Posts{up(code(KeyID::keyA))});
}

TEST_F(ClickTypistTest, LatchFlagsCombineWithThePointersAndTheCallersFlags) {
    for (KeyID key :
         {KeyID::shiftLeft, KeyID::shiftLeft, KeyID::controlRight, KeyID::altRight, KeyID::metaLeft}) {
        click(key);
    }
    // Shift was clicked twice, so it is off again.
    EXPECT_EQ(typist.latched(), (KeySet{KeyID::controlRight, KeyID::altRight, KeyID::metaLeft}));
    EXPECT_EQ(typist.latchedFlags(), 0x42000u | 0x80040u | 0x100008u);
    EXPECT_EQ(typist.capDown(KeyID::keyZ, 0x20004, 0x1, false, 0),
              Posts{down(code(KeyID::keyZ), 0x42000 | 0x80040 | 0x100008 | 0x20004 | 0x1)});

    const struct {
        KeyID key;
        uint64_t flags;
    } table[] = {
        {KeyID::shiftLeft, 0x20002},    {KeyID::shiftRight, 0x20004}, {KeyID::controlLeft, 0x40001},
        {KeyID::controlRight, 0x42000}, {KeyID::altLeft, 0x80020},    {KeyID::altRight, 0x80040},
        {KeyID::metaLeft, 0x100008},    {KeyID::metaRight, 0x100010}, {KeyID::fn, 0x800000},
        {KeyID::capsLock, 0},
    };
    for (const auto& c : table) {
        EXPECT_EQ(ClickTypist::latchFlags(c.key), c.flags) << rawValue(c.key);
        EXPECT_EQ(ClickTypist::latchKeys().contains(c.key), c.flags != 0) << rawValue(c.key);
    }
}

TEST_F(ClickTypistTest, LatchedFnNavigatesUnlessStripped) {
    click(KeyID::fn);
    const Posts posted = click(KeyID::arrowUp);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::get<KeyCodePost>(posted[0]).code, code(KeyID::pageUp));
    EXPECT_EQ(std::get<KeyCodePost>(posted[0]).flags & fnFlag, fnFlag);
    // The cap shown held is the one clicked, not its counterpart.
    EXPECT_EQ(typist.heldKey(), KeyID::arrowUp);
    typist.capUp(0.25);

    click(KeyID::fn);
    EXPECT_EQ(typist.capDown(KeyID::arrowUp, fnFlag, fnFlag, true, 0.5), Posts{down(code(KeyID::arrowUp))});
}

TEST_F(ClickTypistTest, MediaCapsPressAndReleaseWithoutRepeating) {
    EXPECT_EQ(click(KeyID::f10), Posts{mediaDown(MediaKey::mute)});
    EXPECT_EQ(typist.nextDeadline(), std::nullopt);
    EXPECT_EQ(typist.tick(8), Posts{});
    EXPECT_EQ(typist.capUp(8), Posts{mediaUp(MediaKey::mute)});

    click(KeyID::fn);
    EXPECT_EQ(click(KeyID::f10, 9), Posts{down(code(KeyID::f10), fnFlag)});

    ClickTypist standard(0.5, 0.125, true);
    EXPECT_EQ(standard.capDown(KeyID::f10, 0, 0, false, 0), Posts{down(code(KeyID::f10))});
    standard.releaseAll();
    standard.capDown(KeyID::fn, 0, 0, false, 0);
    EXPECT_EQ(standard.capDown(KeyID::f10, 0, 0, false, 0), Posts{mediaDown(MediaKey::mute)});

    typist.releaseAll();
    typist.setTopRowPrintsMedia(false);
    EXPECT_EQ(click(KeyID::f10), Posts{down(code(KeyID::f10))});
}

TEST_F(ClickTypistTest, HeldKeyRepeatsAfterTheDelayThenEveryInterval) {
    click(KeyID::keyA, 0.25);
    EXPECT_EQ(typist.nextDeadline(), 0.75);
    EXPECT_EQ(typist.tick(0.625), Posts{});
    EXPECT_EQ(typist.tick(0.75), Posts{repeat(code(KeyID::keyA))});
    EXPECT_EQ(typist.nextDeadline(), 0.875);
    EXPECT_EQ(typist.tick(0.875), Posts{repeat(code(KeyID::keyA))});
    EXPECT_EQ(typist.nextDeadline(), 1.0);

    // Two intervals late: one repeat, and the rhythm starts again from now.
    EXPECT_EQ(typist.tick(1.25), Posts{repeat(code(KeyID::keyA))});
    EXPECT_EQ(typist.nextDeadline(), 1.375);
    EXPECT_EQ(typist.tick(1.25), Posts{});

    // Late by less than an interval: the rhythm keeps its beat.
    EXPECT_EQ(typist.tick(1.4375), Posts{repeat(code(KeyID::keyA))});
    EXPECT_EQ(typist.nextDeadline(), 1.5);

    typist.capUp(1.5);
    EXPECT_EQ(typist.nextDeadline(), std::nullopt);
    EXPECT_EQ(typist.tick(2), Posts{});
}

TEST_F(ClickTypistTest, RepeatsCarryTheLatchesOfTheirPress) {
    click(KeyID::shiftLeft);
    click(KeyID::keyA, 0);
    EXPECT_EQ(typist.tick(0.5), Posts{repeat(code(KeyID::keyA), shiftLeftFlags)});
}

TEST_F(ClickTypistTest, RepeatDeadlinesHoldForTimesReadFromAClock) {
    // Seconds from a clock are decimal fractions that doubles cannot hold exactly: 0.1 + 0.2 lands one
    // rounding step past 0.3. A timer armed for the deadline must still find it reached.
    ClickTypist decimal(0.2, 0.1, false);
    decimal.capDown(KeyID::keyA, 0, 0, false, 0.1);
    EXPECT_EQ(decimal.tick(0.3), Posts{repeat(code(KeyID::keyA))});
    EXPECT_EQ(decimal.tick(0.4), Posts{repeat(code(KeyID::keyA))});
    EXPECT_EQ(decimal.tick(0.5), Posts{repeat(code(KeyID::keyA))});
}

TEST_F(ClickTypistTest, TopRowAliasCodesNeverRepeat) {
    EXPECT_EQ(click(KeyID::f3), Posts{down(160)});
    EXPECT_EQ(typist.nextDeadline(), std::nullopt);
    EXPECT_EQ(typist.tick(4), Posts{});
    EXPECT_EQ(typist.capUp(4), Posts{up(160)});
}

TEST(ClickTypist, UnusableRepeatTimesMeanNoRepeat) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double delay, interval;
    } cases[] = {{0.5, 0}, {0.5, -0.125}, {0.5, nan}, {0.5, inf}, {nan, 0.125}, {inf, 0.125}};
    for (const auto& c : cases) {
        ClickTypist typist(c.delay, c.interval, false);
        EXPECT_EQ(typist.capDown(KeyID::keyA, 0, 0, false, 0), Posts{down(code(KeyID::keyA))});
        EXPECT_EQ(typist.nextDeadline(), std::nullopt) << c.delay << " " << c.interval;
        EXPECT_EQ(typist.tick(1024), Posts{}) << c.delay << " " << c.interval;
    }
    // A zero delay is usable: the first repeat is due at once.
    ClickTypist immediate(0, 0.125, false);
    immediate.capDown(KeyID::keyA, 0, 0, false, 0.25);
    EXPECT_EQ(immediate.tick(0.25), Posts{repeat(code(KeyID::keyA))});
    EXPECT_EQ(immediate.nextDeadline(), 0.375);
}

TEST_F(ClickTypistTest, CapsLockTogglesAtOnceAndLeavesTheLatches) {
    click(KeyID::shiftLeft);
    EXPECT_EQ(click(KeyID::capsLock), Posts{CapsLockToggle{}});
    EXPECT_EQ(typist.lit(), (KeySet{KeyID::shiftLeft, KeyID::capsLock}));
    EXPECT_EQ(typist.nextDeadline(), std::nullopt);
    EXPECT_EQ(typist.capUp(0.25), Posts{});
    EXPECT_EQ(typist.latched(), (KeySet{KeyID::shiftLeft}));
    EXPECT_EQ(click(KeyID::keyA, 0.5), Posts{down(code(KeyID::keyA), shiftLeftFlags)});
}

TEST_F(ClickTypistTest, PressingAnotherCapReleasesTheHeldOneFirst) {
    click(KeyID::shiftLeft);
    click(KeyID::keyA);
    // The latch went with A's release, so B gets no shift.
    EXPECT_EQ(click(KeyID::keyB, 0.25),
              (Posts{up(code(KeyID::keyA), shiftLeftFlags), down(code(KeyID::keyB))}));
    EXPECT_EQ(typist.heldKey(), KeyID::keyB);

    EXPECT_EQ(click(KeyID::f8, 0.5), (Posts{up(code(KeyID::keyB)), mediaDown(MediaKey::play)}));
    EXPECT_EQ(click(KeyID::metaLeft, 0.75), Posts{mediaUp(MediaKey::play)});
    EXPECT_FALSE(typist.isHolding());
    EXPECT_EQ(typist.latched(), (KeySet{KeyID::metaLeft}));
}

TEST_F(ClickTypistTest, ReleaseAllLetsGoOfTheHeldCapAndTheLatches) {
    EXPECT_EQ(typist.releaseAll(), Posts{});

    click(KeyID::shiftLeft);
    click(KeyID::keyA);
    EXPECT_EQ(typist.releaseAll(), Posts{up(code(KeyID::keyA), shiftLeftFlags)});
    EXPECT_TRUE(typist.lit().empty());
    EXPECT_EQ(typist.nextDeadline(), std::nullopt);

    click(KeyID::fn);
    click(KeyID::capsLock);
    EXPECT_EQ(typist.releaseAll(), Posts{});
    EXPECT_TRUE(typist.lit().empty());

    click(KeyID::f11);
    EXPECT_EQ(typist.releaseAll(), Posts{mediaUp(MediaKey::soundDown)});
}

TEST_F(ClickTypistTest, CapWithoutACodePostsNothing) {
    click(KeyID::shiftLeft);
    EXPECT_EQ(click(KeyID::touchID), Posts{});
    EXPECT_FALSE(typist.isHolding());
    EXPECT_EQ(typist.latched(), (KeySet{KeyID::shiftLeft}));
}

TEST_F(ClickTypistTest, PostedEventsCarryImpliedFlagsAndTheMarker) {
    RecordingKeyPoster poster;
    click(KeyID::shiftLeft);
    for (const Posts& posts : {click(KeyID::arrowLeft), typist.tick(0.5), typist.capUp(0.5)}) {
        EXPECT_EQ(poster.post(posts), Posts{});
    }
    const uint64_t flags = 0xA00000 | shiftLeftFlags;
    EXPECT_EQ(poster.posted,
              (std::vector<SyntheticEvent>{
                  SyntheticKeyEvent{.code = 123, .isDown = true, .flags = flags},
                  SyntheticKeyEvent{.code = 123, .isDown = true, .isRepeat = true, .flags = flags},
                  SyntheticKeyEvent{.code = 123, .isDown = false, .flags = flags},
              }));
    for (const auto& event : poster.posted) {
        EXPECT_EQ(std::get<SyntheticKeyEvent>(event).userData, SyntheticEvents::marker);
    }

    // A refused caps-lock toggle comes back for the caller to unlight the cap.
    poster.capsLockAvailable = false;
    EXPECT_EQ(poster.post(click(KeyID::capsLock, 1)), Posts{CapsLockToggle{}});
}

TEST(ClickTypistSnapshot, ClickedCapsShowAsHeld) {
    const KeyStateSnapshot base{};
    const KeyStateSnapshot realShiftHeld{
        .pressed = {KeyID::shiftLeft}, .capsLockOn = true, .layer = CharacterLayer::shift, .dark = {}};
    const struct {
        const char* name;
        KeyStateSnapshot snapshot;
        KeySet lit, latched;
        KeySet pressed;
        CharacterLayer layer;
    } cases[] = {
        {"latched shift",
         base,
         {KeyID::shiftLeft},
         {KeyID::shiftLeft},
         {KeyID::shiftLeft},
         CharacterLayer::shift},
        {"shift and a key",
         base,
         {KeyID::shiftLeft, KeyID::keyA},
         {KeyID::shiftLeft},
         {KeyID::shiftLeft, KeyID::keyA},
         CharacterLayer::base},
        {"option", base, {KeyID::altRight}, {KeyID::altRight}, {KeyID::altRight}, CharacterLayer::option},
        {"shift and option",
         base,
         {KeyID::shiftRight, KeyID::altLeft},
         {KeyID::shiftRight, KeyID::altLeft},
         {KeyID::shiftRight, KeyID::altLeft},
         CharacterLayer::optionShift},
        {"real shift and latched option",
         realShiftHeld,
         {KeyID::altLeft},
         {KeyID::altLeft},
         {KeyID::shiftLeft, KeyID::altLeft},
         CharacterLayer::optionShift},
        {"real shift and a clicked key",
         realShiftHeld,
         {KeyID::keyA},
         {},
         {KeyID::shiftLeft, KeyID::keyA},
         CharacterLayer::base},
        {"lit shift not latched", base, {KeyID::shiftLeft}, {}, {KeyID::shiftLeft}, CharacterLayer::base},
        {"command", base, {KeyID::metaLeft}, {KeyID::metaLeft}, {KeyID::metaLeft}, CharacterLayer::base},
    };
    for (const auto& c : cases) {
        const KeyStateSnapshot shown = withClicks(c.snapshot, c.lit, c.latched);
        EXPECT_EQ(shown.pressed, c.pressed) << c.name;
        EXPECT_EQ(shown.layer, c.layer) << c.name;
        EXPECT_EQ(shown.capsLockOn, c.snapshot.capsLockOn) << c.name;
    }
    EXPECT_EQ(withClicks(realShiftHeld, {}, {KeyID::fn}), realShiftHeld);
}

TEST(ClickTypistSnapshot, FollowsTheTypist) {
    ClickTypist typist(0.5, 0.125, false);
    typist.capDown(KeyID::shiftLeft, 0, 0, false, 0);
    EXPECT_EQ(withClicks({}, typist.lit(), typist.latched()).layer, CharacterLayer::shift);
    typist.capDown(KeyID::keyA, 0, 0, false, 0);
    EXPECT_EQ(withClicks({}, typist.lit(), typist.latched()).layer, CharacterLayer::base);
    typist.capUp(0.25);
    EXPECT_EQ(withClicks({}, typist.lit(), typist.latched()), KeyStateSnapshot{});
}

}  // namespace
}  // namespace orvanta
