#include "coordinator_fixture.h"

namespace orvanta::testing {
namespace {

constexpr uint64_t leftCommand = 0x100008;
constexpr uint64_t leftShift = 0x20002;
constexpr uint64_t leftOption = 0x80020;
constexpr uint64_t rightOption = 0x80040;

using Faces = CoordinatorTest;

Layer sampleLayer(std::string name) {
    return Layer(UUID::random(), std::move(name), true, LayerKind::custom, LayerTrigger::hyper());
}

TEST_F(Faces, CheatsheetIsAppliedOnceWhileHeldAndClearedOnce) {
    make();
    reallyDown = {KeyID::metaLeft};  // the sweep finds it still down
    coordinator->attach(book);
    modifiers(KeyID::metaLeft, leftCommand);
    while (!coordinator->face().asCheatsheet() && fireTimer()) {
    }
    ASSERT_TRUE(coordinator->face().asCheatsheet());
    ASSERT_EQ(board->faces.size(), 1u);
    ASSERT_TRUE(board->faces[0]);
    EXPECT_EQ(board->faces[0]->face, coordinator->face());
    EXPECT_EQ(board->faces[0]->held, KeySet{KeyID::metaLeft});

    now += 1;  // Command stays held, nothing changes
    fireTimer();
    EXPECT_EQ(board->faces.size(), 1u);

    modifiers(KeyID::metaLeft, 0);
    ASSERT_EQ(board->faces.size(), 2u);
    EXPECT_FALSE(board->faces[1]);
}

TEST_F(Faces, WithoutAShortcutBookEveryFaceIsPlainKeys) {
    make();
    modifiers(KeyID::metaLeft, leftCommand);
    for (int i = 0; i < 3; ++i)
        fireTimer();
    EXPECT_TRUE(board->faces.empty());
}

TEST_F(Faces, CapsLockIsNoHeldModifierButALatchIs) {
    make();
    coordinator->attach(book);
    coordinator->preview(Combo(KeyModifiers::command, KeyID::keyC));  // a face to compare against
    const std::size_t applied = board->faces.size();
    modifiers(KeyID::capsLock, 0x10000);
    EXPECT_EQ(board->faces.size(), applied);
    coordinator->latchesChanged({KeyID::shiftLeft});
    ASSERT_GT(board->faces.size(), applied);
    EXPECT_TRUE(board->faces.back()->held.contains(KeyID::shiftLeft));
}

TEST_F(Faces, PreviewLightsTheCombinationWithItsFace) {
    make();
    coordinator->attach(book);
    coordinator->preview(Combo(KeyModifiers::command, KeyID::keyC));
    EXPECT_EQ(board->last.pressed, (KeySet{KeyID::keyC, KeyID::metaLeft}));
    EXPECT_EQ(board->last.layer, CharacterLayer::base);
    ASSERT_TRUE(board->faces.back());
    EXPECT_EQ(board->faces.back()->face, BoardFace::cheatsheet(KeyModifiers::command, false));
    EXPECT_TRUE(board->faces.back()->held.contains(KeyID::metaLeft));
    EXPECT_TRUE(board->faces.back()->sendsShownSet);

    const int renders = board->renderCount;
    coordinator->preview(Combo(KeyModifiers::command, KeyID::keyC));
    EXPECT_EQ(board->renderCount, renders);

    for (KeyModifiers modifiers : {KeyModifiers{}, KeyModifiers::function}) {
        coordinator->preview(Combo(modifiers, KeyID::f5));
        EXPECT_EQ(board->faces.back()->face, BoardFace::toolKeys());
    }
}

TEST_F(Faces, ARealKeyPressEndsThePreviewUnlessOurWindowHasTheKeys) {
    make();
    int ended = 0;
    coordinator->onPreviewEnded = [&] { ++ended; };
    bool ownKey = true;
    coordinator->ownWindowIsKey = [&] { return ownKey; };

    coordinator->preview(Combo(KeyModifiers::command, KeyID::keyC));
    type(KeyID::keyA);
    EXPECT_TRUE(coordinator->previewCombo());

    ownKey = false;
    up(KeyID::keyB);
    modifiers(KeyID::shiftLeft, leftShift);
    down(KeyID::keyB, 0, true);
    EXPECT_TRUE(coordinator->previewCombo());
    down(KeyID::keyD);
    EXPECT_FALSE(coordinator->previewCombo());
    EXPECT_EQ(ended, 1);

    coordinator->preview(Combo(KeyModifiers::command, KeyID::keyC));
    coordinator->preview(std::nullopt);
    EXPECT_EQ(ended, 1);  // ended by its caller: no call
}

TEST_F(Faces, PreviewShowsAHiddenBoardForItsOwnTime) {
    OverlaySettings pillOnly;
    pillOnly.mode = OverlayMode::pill;
    make(pillOnly);
    EXPECT_FALSE(board->shown);
    coordinator->preview(Combo(KeyModifiers::command, KeyID::keyC));
    EXPECT_TRUE(board->shown);
    coordinator->preview(std::nullopt);
    EXPECT_FALSE(board->shown);

    make();
    coordinator->preview(Combo(KeyModifiers::command, KeyID::keyC));
    coordinator->preview(std::nullopt);
    EXPECT_TRUE(board->shown);
}

TEST_F(Faces, TemporaryLayerStandsInForPlainKeysOnly) {
    OverlaySettings keyboard;
    keyboard.mode = OverlayMode::keyboard;
    make(keyboard);
    coordinator->attach(book);
    Layer layer = sampleLayer("Arrows");
    coordinator->setTemporaryLayer(layer);
    ASSERT_TRUE(board->faces.back());
    EXPECT_EQ(board->faces.back()->face, BoardFace::layer(layer.id));
    EXPECT_EQ(board->faces.back()->tag, "Arrows");

    // A held modifier's cheatsheet wins, and the layer comes back after it.
    modifiers(KeyID::metaLeft, leftCommand);
    while (!coordinator->face().asCheatsheet() && fireTimer()) {
    }
    EXPECT_TRUE(board->faces.back()->face.asCheatsheet());
    modifiers(KeyID::metaLeft, 0);
    EXPECT_EQ(board->faces.back()->face, BoardFace::layer(layer.id));

    // Dropped when the board goes off screen.
    coordinator->toggleVisible();
    EXPECT_FALSE(coordinator->temporaryLayer());
    EXPECT_FALSE(board->faces.back());
}

TEST_F(Faces, TemporaryLayerIsRefusedInPillMode) {
    make();
    coordinator->setTemporaryLayer(sampleLayer("One"));
    ASSERT_TRUE(coordinator->temporaryLayer());
    coordinator->select(OverlayMode::pill);
    EXPECT_FALSE(coordinator->temporaryLayer());
    coordinator->setTemporaryLayer(sampleLayer("Two"));
    EXPECT_FALSE(coordinator->temporaryLayer());
}

TEST_F(Faces, WhichKeysTheOverlayShows) {
    make();
    attachPill();
    coordinator->set(PrivacyState{false, TypingVisibility::hidden, std::nullopt});
    down(KeyID::keyA);
    down(KeyID::pageDown);
    EXPECT_FALSE(coordinator->shows(KeyID::keyA));
    EXPECT_TRUE(coordinator->shows(KeyID::pageDown));
    EXPECT_EQ(board->last.pressed, KeySet{KeyID::pageDown});

    KeyStateSnapshot stage{{KeyID::keyA, KeyID::pageDown, KeyID::keyZ}, true, CharacterLayer::shift, {}};
    KeyStateSnapshot filtered = coordinator->privacyFiltered(stage);
    EXPECT_EQ(filtered.pressed, KeySet{KeyID::pageDown});
    EXPECT_TRUE(filtered.capsLockOn);
    // Hidden typing's Shift is dark, and the legends do not show its capitals either.
    EXPECT_EQ(filtered.layer, CharacterLayer::base);

    // A key pressed while hidden stays dark until released, even once typing shows again.
    coordinator->set(PrivacyState::open());
    EXPECT_FALSE(coordinator->shows(KeyID::keyA));
    up(KeyID::keyA);
    down(KeyID::keyA);
    EXPECT_TRUE(coordinator->shows(KeyID::keyA));

    coordinator->select(OverlayMode::pill);
    EXPECT_TRUE(coordinator->shows(KeyID::keyQ));
    coordinator->set(PrivacyState{true, TypingVisibility::hidden, PillStatus::paused()});
    EXPECT_FALSE(coordinator->shows(KeyID::keyQ));
    EXPECT_EQ(coordinator->privacyFiltered(stage).layer, CharacterLayer::base);
}

TEST_F(Faces, PausedLegendsStayOnTheBaseLayer) {
    make();
    modifiers(KeyID::shiftLeft, leftShift);
    fireTimer();
    EXPECT_EQ(board->last.layer, CharacterLayer::shift);
    coordinator->set(PrivacyState{true, TypingVisibility::hidden, PillStatus::paused()});
    EXPECT_EQ(board->last.layer, CharacterLayer::base);
    EXPECT_TRUE(board->last.pressed.empty());
}

TEST_F(Faces, AltShowsItsShortcutsAndAltGrItsCharacters) {
    // A layout with level three on AltGr (de): ä on level three of A.
    legends.altGr = true;
    legends.legends[KeyID::keyA] = KeyLegends{"a", "A", "\u00E6", "\u00C6", "A", std::nullopt};
    make();
    coordinator->attach(book);
    const auto settle = [this] {
        for (int i = 0; i < 4 && fireTimer(); ++i) {
        }
    };

    reallyDown = {KeyID::altLeft};  // the sweep finds it still down
    modifiers(KeyID::altLeft, leftOption);
    settle();
    EXPECT_EQ(coordinator->face(), BoardFace::cheatsheet(KeyModifiers::option, false));
    EXPECT_EQ(board->last.layer, CharacterLayer::base);
    modifiers(KeyID::altLeft, 0);

    reallyDown = {KeyID::altRight};
    modifiers(KeyID::altRight, rightOption);
    settle();
    EXPECT_EQ(coordinator->face(), BoardFace::keys());
    EXPECT_EQ(board->last.layer, CharacterLayer::option);
    modifiers(KeyID::altRight, 0);

    // us: the right Alt key is a plain Alt and nothing types on level three.
    legends = LegendSet{};
    legends.legends[KeyID::keyA] = KeyLegends{"a", "A", "", "", "A", std::nullopt};
    coordinator->inputSourceChanged();
    modifiers(KeyID::altRight, rightOption);
    settle();
    EXPECT_EQ(coordinator->face(), BoardFace::cheatsheet(KeyModifiers::option, false));
    EXPECT_EQ(board->last.layer, CharacterLayer::base);
}

// The key under the finger: Caps Lock made the level-three key lights its own cap and brings level three,
// as AltGr does; the keycode with no cap of its own lights the right Alt in its stead.
TEST_F(Faces, TheKeyThatHoldsLevelThreeLightsItsOwnCap) {
    legends.altGr = true;
    legends.legends[KeyID::keyA] = KeyLegends{"a", "A", "\u00E6", "\u00C6", "A", std::nullopt};
    const struct {
        KeyID told;
        KeySet lit;
    } cases[] = {
        {KeyID::capsLock, {KeyID::capsLock}},
        {KeyID::metaLeft, {KeyID::metaLeft}},
        {KeyID::altRight, {KeyID::altRight}},
    };
    for (const auto& c : cases) {
        make();
        reallyDown = {KeyID::altRight};  // the live state holds level three as the right Alt
        modifiers(c.told, rightOption);
        for (int i = 0; i < 4 && fireTimer(); ++i) {
        }
        EXPECT_EQ(board->last.pressed, c.lit) << rawValue(c.told);
        EXPECT_EQ(board->last.layer, CharacterLayer::option) << rawValue(c.told);
        modifiers(c.told, 0);
        EXPECT_TRUE(board->last.pressed.empty()) << rawValue(c.told);
    }
}

}  // namespace
}  // namespace orvanta::testing
