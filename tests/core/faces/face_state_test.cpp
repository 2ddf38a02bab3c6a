#include "core/faces/face_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvanta {
namespace {

using Side = TriggerPart::Side;
using TM = TriggerModifier;

const KeyModifiers command = KeyModifiers::command;
const KeyModifiers shift = KeyModifiers::shift;
const KeyModifiers option = KeyModifiers::option;
const KeyModifiers control = KeyModifiers::control;

const UUID layerID = *UUID::parse("00000000-0000-4000-8000-000000000001");
// Control and option, either side.
const LayerTrigger controlOption({TriggerPart(TM::control, Side::either),
                                  TriggerPart(TM::option, Side::either)});

BoardFace sheet(KeyModifiers modifiers, bool pinned = false) {
    return BoardFace::cheatsheet(modifiers, pinned);
}

// Plays a person's hands: the held set follows every press and release, as the key state reports it.
struct Hands {
    FaceState state{CheatsheetSettings(FillMode::dimmed, OptionHold::characters, 0.4)};
    KeySet held;
    KeySet latched;

    bool press(KeyID key, double now, bool repeat = false) {
        held.insert(key);
        if (kind(key) == KeyKind::modifier)
            return state.apply(FlagsChanged{key}, held, latched, now);
        return state.apply(KeyDown{key, repeat}, held, latched, now);
    }
    bool release(KeyID key, double now) {
        held.erase(key);
        if (kind(key) == KeyKind::modifier)
            return state.apply(FlagsChanged{key}, held, latched, now);
        return state.apply(KeyUp{key}, held, latched, now);
    }
    void tap(KeyID key, double down, double up) {
        press(key, down);
        release(key, up);
    }
    void doubleTap(KeyID key, double at) {
        tap(key, at, at + 0.0625);
        tap(key, at + 0.125, at + 0.1875);
    }
    bool media(MediaKey key, bool isDown, double now) {
        return state.apply(MediaKeyEvent{key, isDown}, held, latched, now);
    }
    void useLayer(double holdDelay) {
        state.update(std::vector<LayerArming>{{layerID, controlOption, holdDelay}});
    }
    void useOptionHold(OptionHold hold) {
        CheatsheetSettings settings = state.settings();
        settings.optionHold = hold;
        state.update(settings);
    }
};

struct FaceStateTest : testing::Test, Hands {};

TEST_F(FaceStateTest, CheatsheetShowsAfterTheHoldDelay) {
    EXPECT_FALSE(press(KeyID::metaLeft, 10));
    EXPECT_EQ(state.nextDeadline(), 10 + 0.4);
    EXPECT_FALSE(state.tick(10.375));
    EXPECT_EQ(state.face(), BoardFace::keys());
    EXPECT_TRUE(state.tick(10.4));
    EXPECT_EQ(state.face(), sheet(command));
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
    EXPECT_TRUE(release(KeyID::metaLeft, 10.5));
    EXPECT_EQ(state.face(), BoardFace::keys());
}

TEST_F(FaceStateTest, AShortcutTypedBeforeTheFaceKeepsItAwayUntilTheSetIsReleased) {
    press(KeyID::metaLeft, 10);
    press(KeyID::keyC, 10.125);
    release(KeyID::keyC, 10.25);
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
    EXPECT_FALSE(state.tick(11));
    // Adding a modifier to the used set does not bring it back either.
    press(KeyID::shiftLeft, 11.25);
    EXPECT_FALSE(state.tick(12));
    release(KeyID::shiftLeft, 12.25);
    release(KeyID::metaLeft, 12.5);

    press(KeyID::metaLeft, 13);
    EXPECT_EQ(state.nextDeadline(), 13 + 0.4);
    EXPECT_TRUE(state.tick(13.5));
    EXPECT_EQ(state.face(), sheet(command));
}

TEST_F(FaceStateTest, ChangingTheSetRestartsTheDelayOrSwitchesAtOnce) {
    press(KeyID::metaLeft, 10);
    press(KeyID::shiftRight, 10.25);
    EXPECT_EQ(state.nextDeadline(), 10.25 + 0.4);
    EXPECT_FALSE(state.tick(10.5));
    EXPECT_TRUE(state.tick(10.25 + 0.4));
    EXPECT_EQ(state.face(), sheet(command | shift));
    // With a face up, another set with a cheatsheet switches without waiting.
    EXPECT_TRUE(release(KeyID::shiftRight, 11));
    EXPECT_EQ(state.face(), sheet(command));
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
}

TEST_F(FaceStateTest, HeldSetsAndTheFacesTheyEarn) {
    const struct {
        std::string what;
        KeySet keys;
        OptionHold optionHold;
        BoardFace face;
    } cases[] = {
        {"command", {KeyID::metaRight}, OptionHold::characters, sheet(command)},
        {"control", {KeyID::controlLeft}, OptionHold::characters, sheet(control)},
        // Alt types nothing on X11: it shows its shortcuts whatever the option hold.
        {"alt for characters", {KeyID::altLeft}, OptionHold::characters, sheet(option)},
        {"alt for shortcuts", {KeyID::altLeft}, OptionHold::shortcuts, sheet(option)},
        {"shift alt for characters",
         {KeyID::altLeft, KeyID::shiftRight},
         OptionHold::characters,
         sheet(option | shift)},
        // AltGr selects level three: the board keeps its keys, whose legends show that level.
        {"altgr for characters", {KeyID::altRight}, OptionHold::characters, BoardFace::keys()},
        {"shift altgr for characters",
         {KeyID::altRight, KeyID::shiftLeft},
         OptionHold::characters,
         BoardFace::keys()},
        {"shift altgr for shortcuts",
         {KeyID::altRight, KeyID::shiftLeft},
         OptionHold::shortcuts,
         sheet(option | shift)},
        {"control altgr for characters",
         {KeyID::controlLeft, KeyID::altRight},
         OptionHold::characters,
         sheet(control)},
        {"both alts for characters",
         {KeyID::altLeft, KeyID::altRight},
         OptionHold::characters,
         sheet(option)},
        {"shift alone", {KeyID::shiftLeft}, OptionHold::shortcuts, BoardFace::keys()},
        {"both shifts", {KeyID::shiftLeft, KeyID::shiftRight}, OptionHold::shortcuts, BoardFace::keys()},
        {"fn alone", {KeyID::fn}, OptionHold::characters, BoardFace::toolKeys()},
        {"fn option", {KeyID::fn, KeyID::altLeft}, OptionHold::shortcuts, BoardFace::keys()},
        {"fn command",
         {KeyID::fn, KeyID::metaLeft},
         OptionHold::characters,
         sheet(command | KeyModifiers::function)},
        {"caps lock", {KeyID::capsLock}, OptionHold::shortcuts, BoardFace::keys()},
    };
    for (const auto& c : cases) {
        FaceState state(CheatsheetSettings(FillMode::dimmed, c.optionHold, 0.4));
        KeySet held;
        for (KeyID key : c.keys) {
            held.insert(key);
            state.apply(FlagsChanged{key}, held, {}, 1);
        }
        EXPECT_EQ(state.nextDeadline().has_value(), !c.face.isKeys()) << c.what;
        state.tick(2);
        EXPECT_EQ(state.face(), c.face) << c.what;
    }
}

TEST_F(FaceStateTest, TapBoundaries) {
    // A first tap of command, then a second one; times are where each press starts and ends.
    const struct {
        std::string what;
        double down1, up1, down2, up2;
        bool pins;
    } cases[] = {
        {"quick taps", 1, 1.125, 1.25, 1.375, true},
        {"first press exactly tapMax", 1, 1.3, 1.5, 1.5625, true},
        {"first press too long", 1, 1.3125, 1.5, 1.5625, false},
        {"second press exactly tapMax", 1, 1.0625, 1.125, 1.425, true},
        {"second press too long", 1, 1.0625, 1.125, 1.4375, false},
        {"gap exactly doubleTapGap", 1, 1.125, 1.475, 1.5, true},
        {"gap too long", 1, 1.125, 1.5, 1.5625, false},
    };
    for (const auto& c : cases) {
        FaceState state;
        KeySet none;
        const KeySet command{KeyID::metaLeft};
        state.apply(FlagsChanged{KeyID::metaLeft}, command, none, c.down1);
        state.apply(FlagsChanged{KeyID::metaLeft}, none, none, c.up1);
        state.apply(FlagsChanged{KeyID::metaLeft}, command, none, c.down2);
        state.apply(FlagsChanged{KeyID::metaLeft}, none, none, c.up2);
        state.tick(5);
        EXPECT_EQ(state.face(), c.pins ? sheet(KeyModifiers::command, true) : BoardFace::keys()) << c.what;
    }
}

TEST_F(FaceStateTest, DoubleTapsPinSwitchAndUnpin) {
    doubleTap(KeyID::metaLeft, 1);
    EXPECT_EQ(state.face(), sheet(command, true));
    // Which side was tapped does not matter, only the set.
    tap(KeyID::metaRight, 2, 2.0625);
    tap(KeyID::metaLeft, 2.125, 2.1875);
    EXPECT_EQ(state.face(), BoardFace::keys());

    doubleTap(KeyID::metaLeft, 3);
    doubleTap(KeyID::controlRight, 4);
    EXPECT_EQ(state.face(), sheet(control, true));
    // A third tap right after a double tap starts a new pair rather than toggling again.
    tap(KeyID::controlRight, 4.25, 4.3125);
    EXPECT_EQ(state.face(), sheet(control, true));
    // Two taps of a set that has no cheatsheet pin nothing.
    doubleTap(KeyID::shiftLeft, 5);
    EXPECT_EQ(state.face(), sheet(control, true));
}

TEST_F(FaceStateTest, OnlyCleanPressesAreTaps) {
    // Something happens around the first of two command taps (1 to 1.125, then 1.25 to 1.375).
    const struct {
        std::string what;
        std::function<void(Hands&)> around;
        bool pins;
    } cases[] = {
        {"nothing", [](Hands&) {}, true},
        {"letter held from the start",
         [](Hands& t) {
             t.press(KeyID::keyA, 0.5);
             t.press(KeyID::metaLeft, 1);
             t.release(KeyID::keyA, 1.0625);
         },
         false},
        {"letter pressed during",
         [](Hands& t) {
             t.press(KeyID::metaLeft, 1);
             t.press(KeyID::keyA, 1.0625);
             t.release(KeyID::keyA, 1.09375);
         },
         false},
        {"pointer pressed during",
         [](Hands& t) {
             t.press(KeyID::metaLeft, 1);
             t.state.pointerPressed(1.0625);
         },
         false},
        {"media key during",
         [](Hands& t) {
             t.press(KeyID::metaLeft, 1);
             t.media(MediaKey::play, true, 1.0625);
             t.media(MediaKey::play, false, 1.09375);
         },
         false},
        {"key repeat during",
         [](Hands& t) {
             t.press(KeyID::metaLeft, 1);
             t.press(KeyID::keyA, 1.0625, true);
             t.release(KeyID::keyA, 1.09375);
         },
         true},
    };
    for (const auto& c : cases) {
        Hands t;
        c.around(t);
        t.press(KeyID::metaLeft, 1);  // a no-op when the case already pressed it
        t.release(KeyID::metaLeft, 1.125);
        t.tap(KeyID::metaLeft, 1.25, 1.375);
        EXPECT_EQ(t.state.face(), c.pins ? sheet(command, true) : BoardFace::keys()) << c.what;
    }
}

TEST_F(FaceStateTest, APointerPressBetweenTapsForgetsTheFirst) {
    tap(KeyID::metaLeft, 1, 1.0625);
    state.pointerPressed(1.09375);
    tap(KeyID::metaLeft, 1.125, 1.1875);
    EXPECT_EQ(state.face(), BoardFace::keys());
    // The second tap is remembered in its turn.
    tap(KeyID::metaLeft, 1.25, 1.3125);
    EXPECT_EQ(state.face(), sheet(command, true));
    // A pointer press leaves a pinned sheet alone.
    EXPECT_FALSE(state.pointerPressed(1.5));
}

TEST_F(FaceStateTest, APinnedSheetOutranksTheHeldSetAndGoesWithAKey) {
    useOptionHold(OptionHold::shortcuts);
    doubleTap(KeyID::metaLeft, 1);
    press(KeyID::altLeft, 2);
    press(KeyID::shiftLeft, 2);
    state.tick(3);
    EXPECT_EQ(state.face(), sheet(command, true));
    release(KeyID::shiftLeft, 3.25);
    release(KeyID::altLeft, 3.25);
    EXPECT_EQ(state.face(), sheet(command, true));
    EXPECT_TRUE(press(KeyID::keyQ, 4));
    EXPECT_EQ(state.face(), BoardFace::keys());
}

TEST_F(FaceStateTest, RepeatsAndRepressedKeysDoNotUnpin) {
    doubleTap(KeyID::metaLeft, 1);
    EXPECT_FALSE(press(KeyID::keyA, 2, true));
    // A down without the repeat flag for a key already down re-resolves instead of counting as new.
    EXPECT_FALSE(press(KeyID::keyA, 2.125));
    EXPECT_EQ(state.face(), sheet(command, true));
    release(KeyID::keyA, 2.25);
    EXPECT_TRUE(press(KeyID::keyA, 2.5));
    EXPECT_EQ(state.face(), BoardFace::keys());
}

TEST_F(FaceStateTest, MediaKeysUnpinOnlyWhenNewlyDown) {
    doubleTap(KeyID::metaLeft, 1);
    EXPECT_TRUE(media(MediaKey::soundUp, true, 2));
    EXPECT_EQ(state.face(), BoardFace::keys());
    doubleTap(KeyID::metaLeft, 3);
    // Still down from before: a held media key repeating.
    EXPECT_FALSE(media(MediaKey::soundUp, true, 4));
    media(MediaKey::soundUp, false, 4.125);
    EXPECT_TRUE(media(MediaKey::soundUp, true, 4.25));
}

TEST_F(FaceStateTest, LayerFaceAfterItsHoldDelay) {
    useLayer(0.25);
    press(KeyID::controlLeft, 1);
    press(KeyID::altRight, 1);
    EXPECT_EQ(state.nextDeadline(), 1.25);
    EXPECT_FALSE(state.tick(1.125));
    EXPECT_TRUE(state.tick(1.25));
    EXPECT_EQ(state.face(), BoardFace::layer(layerID));
    // A key pressed once the hold has armed keeps the face.
    EXPECT_FALSE(press(KeyID::keyJ, 1.5));
    release(KeyID::keyJ, 1.5625);
    EXPECT_EQ(state.face(), BoardFace::layer(layerID));
    EXPECT_TRUE(release(KeyID::altRight, 2));
    EXPECT_EQ(state.face(), sheet(control));  // a face was up, so control's sheet follows at once
}

TEST_F(FaceStateTest, ALayerFaceNeverFlashesUpTooSoon) {
    useLayer(0.125);
    press(KeyID::controlLeft, 1);
    press(KeyID::altLeft, 1);
    EXPECT_EQ(state.nextDeadline(), 1 + FaceState::layerShowFloor);
    EXPECT_FALSE(state.tick(1.125));
    EXPECT_TRUE(state.tick(1.2));
    EXPECT_EQ(state.face(), BoardFace::layer(layerID));
    release(KeyID::altLeft, 2);
    release(KeyID::controlLeft, 2);

    // With control's sheet already up, the layer's own delay is all it waits.
    press(KeyID::controlLeft, 3);
    state.tick(3.5);
    ASSERT_EQ(state.face(), sheet(control));
    EXPECT_TRUE(press(KeyID::altLeft, 4));
    EXPECT_EQ(state.face(), BoardFace::keys());
    EXPECT_EQ(state.nextDeadline(), 4.125);
    EXPECT_TRUE(state.tick(4.125));
    EXPECT_EQ(state.face(), BoardFace::layer(layerID));
}

TEST_F(FaceStateTest, ALayerFaceCoversAPinnedSheetWhileHeld) {
    useLayer(0.25);
    doubleTap(KeyID::metaLeft, 1);
    press(KeyID::controlLeft, 2);
    press(KeyID::altLeft, 2);
    EXPECT_EQ(state.face(), sheet(command, true));
    EXPECT_TRUE(state.tick(2.25));
    EXPECT_EQ(state.face(), BoardFace::layer(layerID));
    release(KeyID::altLeft, 2.5);
    release(KeyID::controlLeft, 2.5);
    EXPECT_EQ(state.face(), sheet(command, true));
}

TEST_F(FaceStateTest, AKeyPressedBeforeTheDelaySpoilsTheLayerHold) {
    useLayer(0.25);
    press(KeyID::controlLeft, 1);
    press(KeyID::altLeft, 1);
    press(KeyID::keyJ, 1.125);
    release(KeyID::keyJ, 1.1875);
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
    EXPECT_FALSE(state.tick(2));
    release(KeyID::altLeft, 2.25);
    press(KeyID::altLeft, 2.5);
    EXPECT_TRUE(state.tick(2.75));
    EXPECT_EQ(state.face(), BoardFace::layer(layerID));
}

TEST_F(FaceStateTest, ARepressedKeyStillSpoilsTheLayerHold) {
    useLayer(0.25);
    press(KeyID::keyJ, 0.5, true);
    press(KeyID::controlLeft, 1);
    press(KeyID::altLeft, 1);
    press(KeyID::keyJ, 1.125);
    EXPECT_FALSE(state.tick(2));
    EXPECT_EQ(state.face(), BoardFace::keys());
}

TEST_F(FaceStateTest, LatchedModifiersBringTheirFaceAtOnce) {
    latched = {KeyID::metaLeft};
    EXPECT_TRUE(state.latchesChanged(latched, held, 1));
    EXPECT_EQ(state.face(), sheet(command));
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
    EXPECT_TRUE(press(KeyID::shiftLeft, 1.5));
    EXPECT_EQ(state.face(), sheet(command | shift));
    release(KeyID::shiftLeft, 1.75);
    latched = {};
    EXPECT_TRUE(state.latchesChanged(latched, held, 2));
    EXPECT_EQ(state.face(), BoardFace::keys());
    // A latched key that is no modifier changes nothing.
    latched = {KeyID::capsLock};
    EXPECT_FALSE(state.latchesChanged(latched, held, 3));
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
}

TEST_F(FaceStateTest, APinnedAltSheetOutlivesTheOptionHold) {
    // Alt shows its sheet under either choice, so a pin of an Alt set stays whatever the person picks.
    for (const KeySet& keys : {KeySet{KeyID::altLeft}, KeySet{KeyID::altRight, KeyID::shiftRight}}) {
        Hands t;
        t.useOptionHold(OptionHold::shortcuts);
        for (double start : {1.0, 1.125}) {
            for (KeyID key : keys)
                t.press(key, start);
            for (KeyID key : keys)
                t.release(key, start + 0.0625);
        }
        ASSERT_TRUE(t.state.face().asCheatsheet() && t.state.face().asCheatsheet()->pinned);
        const BoardFace pinned = t.state.face();
        CheatsheetSettings settings = t.state.settings();
        settings.optionHold = OptionHold::characters;
        EXPECT_FALSE(t.state.update(settings));
        EXPECT_EQ(t.state.face(), pinned);
    }
}

TEST_F(FaceStateTest, NewSettingsApplyToTheHeldSet) {
    press(KeyID::altRight, 1);
    state.tick(2);
    EXPECT_EQ(state.face(), BoardFace::keys());
    useOptionHold(OptionHold::shortcuts);
    EXPECT_EQ(state.nextDeadline(), 1 + 0.4);  // already overdue: the owner's timer fires at once
    EXPECT_TRUE(state.tick(2.25));
    EXPECT_EQ(state.face(), sheet(option));
    CheatsheetSettings characters = state.settings();
    characters.optionHold = OptionHold::characters;
    EXPECT_TRUE(state.update(characters));
    EXPECT_EQ(state.face(), BoardFace::keys());
}

TEST_F(FaceStateTest, ARightAltThatSelectsNoLevelIsAnAlt) {
    // A layout whose right Alt key is a plain Alt (us): holding it shows Alt's shortcuts.
    press(KeyID::altRight, 1);
    state.tick(2);
    ASSERT_EQ(state.face(), BoardFace::keys());
    state.updateLevelThreeKeys({});
    EXPECT_EQ(state.nextDeadline(), 1 + 0.4);  // already overdue: the owner's timer fires at once
    EXPECT_TRUE(state.tick(2.25));
    EXPECT_EQ(state.face(), sheet(option));
    state.reset();  // the layout's keys stay
    EXPECT_EQ(state.levelThreeKeys(), KeySet{});
}

TEST_F(FaceStateTest, ALayerAddedWhileItsTriggerIsHeldWaitsForTheNextHold) {
    press(KeyID::controlLeft, 1);
    press(KeyID::altLeft, 1);
    state.tick(1.5);
    ASSERT_EQ(state.face(), sheet(control | option));
    EXPECT_TRUE(state.update(std::vector<LayerArming>{{layerID, controlOption, 0.25}}));
    EXPECT_EQ(state.face(), BoardFace::keys());
    EXPECT_FALSE(state.tick(3));
    release(KeyID::altLeft, 3.25);
    press(KeyID::altLeft, 3.5);
    EXPECT_TRUE(state.tick(3.75));
    EXPECT_EQ(state.face(), BoardFace::layer(layerID));

    // Removing the layer hands the board straight to the held set's cheatsheet, as a face was up.
    EXPECT_TRUE(state.update(std::vector<LayerArming>{}));
    EXPECT_EQ(state.face(), sheet(control | option));
}

TEST_F(FaceStateTest, ResetKeepsSettingsAndLayers) {
    useOptionHold(OptionHold::shortcuts);
    useLayer(0.25);
    doubleTap(KeyID::metaLeft, 1);
    press(KeyID::controlLeft, 2);
    const CheatsheetSettings settings = state.settings();
    const std::vector<LayerArming> layers = state.layers();

    state.reset();
    EXPECT_EQ(state.face(), BoardFace::keys());
    EXPECT_EQ(state.nextDeadline(), std::nullopt);
    EXPECT_EQ(state.settings(), settings);
    EXPECT_EQ(state.layers(), layers);

    held.clear();
    press(KeyID::controlLeft, 3);
    press(KeyID::altLeft, 3);
    EXPECT_TRUE(state.tick(3.25));
    EXPECT_EQ(state.face(), BoardFace::layer(layerID));
}

}  // namespace
}  // namespace orvanta
