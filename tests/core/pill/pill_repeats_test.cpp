#include "core/pill/pill_repeats.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(PillRepeats, KeyDownAgainWhileHeldIsARepeat) {
    PillRepeats repeats;
    const KeySet heldA{KeyID::keyA};
    EXPECT_FALSE(repeats.isRepeat(KeyDown{.key = KeyID::keyA}, heldA));
    EXPECT_TRUE(repeats.isRepeat(KeyDown{.key = KeyID::keyA}, heldA));
    EXPECT_FALSE(repeats.isRepeat(KeyUp{.key = KeyID::keyA}, {}));
    EXPECT_FALSE(repeats.isRepeat(KeyDown{.key = KeyID::keyA}, heldA));

    // The event's own auto-repeat flag is a repeat even for a key-down never seen.
    EXPECT_TRUE(repeats.isRepeat(KeyDown{.key = KeyID::keyB, .isRepeat = true}, {KeyID::keyA, KeyID::keyB}));
    EXPECT_FALSE(repeats.isRepeat(FlagsChanged{.key = KeyID::shiftLeft}, {KeyID::keyA, KeyID::keyB}));
    EXPECT_EQ(repeats.down, (KeySet{KeyID::keyA, KeyID::keyB}));
}

TEST(PillRepeats, KeysNoLongerHeldAreForgotten) {
    PillRepeats repeats;
    repeats.isRepeat(KeyDown{.key = KeyID::keyA}, {KeyID::keyA});
    // The key-up never arrived, but the key state no longer holds the key.
    repeats.isRepeat(FlagsChanged{.key = KeyID::shiftLeft, .flags = EventFlags::shift}, {KeyID::shiftLeft});
    EXPECT_FALSE(repeats.isRepeat(KeyDown{.key = KeyID::keyA}, {KeyID::shiftLeft, KeyID::keyA}));

    repeats.reset();
    EXPECT_EQ(repeats, PillRepeats{});
    EXPECT_FALSE(repeats.isRepeat(KeyDown{.key = KeyID::keyA}, {KeyID::keyA}));
}

TEST(PillRepeats, AMediaKeyPressedAgainRepeatsWhetherOrNotACapLights) {
    // Volume Up lights F12 on some boards and nothing on others: what the key state holds does not matter.
    for (const KeySet& held : {KeySet{KeyID::f12}, KeySet{}}) {
        PillRepeats repeats;
        EXPECT_FALSE(repeats.isRepeat(MediaKeyEvent{.key = MediaKey::soundUp, .isDown = true}, held));
        EXPECT_TRUE(repeats.isRepeat(MediaKeyEvent{.key = MediaKey::soundUp, .isDown = true}, held));
        EXPECT_TRUE(repeats.isRepeat(
            MediaKeyEvent{.key = MediaKey::soundUp, .isDown = true, .isRepeat = true}, held));
        EXPECT_FALSE(repeats.isRepeat(MediaKeyEvent{.key = MediaKey::soundUp, .isDown = false}, held));
        EXPECT_FALSE(repeats.isRepeat(MediaKeyEvent{.key = MediaKey::soundUp, .isDown = true}, held));
        // The server's repeat says so even where the press went unseen.
        repeats.reset();
        EXPECT_TRUE(repeats.isRepeat(
            MediaKeyEvent{.key = MediaKey::soundUp, .isDown = true, .isRepeat = true}, held));
    }

    // The illumination keys sit on no key of the board, so only their own key-up ends them.
    PillRepeats repeats;
    EXPECT_FALSE(repeats.isRepeat(MediaKeyEvent{.key = MediaKey::illuminationUp, .isDown = true}, {}));
    EXPECT_TRUE(repeats.isRepeat(MediaKeyEvent{.key = MediaKey::illuminationUp, .isDown = true}, {}));
    repeats.isRepeat(MediaKeyEvent{.key = MediaKey::illuminationUp, .isDown = false}, {});
    EXPECT_FALSE(repeats.isRepeat(MediaKeyEvent{.key = MediaKey::illuminationUp, .isDown = true}, {}));
}

}  // namespace
}  // namespace orvanta
