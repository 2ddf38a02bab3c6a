#include "coordinator_fixture.h"

namespace orvanta::testing {
namespace {

constexpr uint64_t leftCommand = 0x100008;

using PillFeeding = CoordinatorTest;

TEST_F(PillFeeding, TypedTextFollowsThePrivacyState) {
    const struct {
        TypingVisibility typing;
        std::string text;
    } cases[] = {
        {TypingVisibility::shown, "ab c"},
        {TypingVisibility::dots, "\u2022\u2022 \u2022"},
    };
    for (const auto& c : cases) {
        make();
        attachPill();
        coordinator->set(PrivacyState{false, c.typing, std::nullopt});
        for (KeyID key : {KeyID::keyA, KeyID::keyB, KeyID::space, KeyID::keyC})
            type(key);
        EXPECT_EQ(pillText(), c.text);
    }

    make();
    attachPill();
    coordinator->set(PrivacyState{false, TypingVisibility::hidden, std::nullopt});
    type(KeyID::keyA);
    EXPECT_EQ(pillText(), "");
    down(KeyID::escape);  // the board still lights keys that do not type
    EXPECT_EQ(board->last.pressed, KeySet{KeyID::escape});
}

// A password's shape: where its capitals were and how it was corrected stay off the board and the pill.
TEST_F(PillFeeding, HiddenTypingHidesItsShiftAndCorrectionsToo) {
    constexpr uint64_t leftShift = 0x20002, leftControl = 0x40001;
    const struct {
        std::string_view what;
        std::optional<KeyID> modifier;
        uint64_t flags;
        KeyID key;
        KeySet lit;
        bool chip;
    } cases[] = {
        {"a capital", KeyID::shiftLeft, leftShift, KeyID::keyP, {}, false},
        {"Backspace", std::nullopt, 0, KeyID::backspace, {}, false},
        {"Delete", std::nullopt, 0, KeyID::forwardDelete, {}, false},
        {"an arrow", std::nullopt, 0, KeyID::arrowLeft, {}, false},
        {"Shift with an arrow", KeyID::shiftLeft, leftShift, KeyID::arrowRight, {}, false},
        {"Ctrl+A", KeyID::controlLeft, leftControl, KeyID::keyA, {}, false},
        {"Ctrl+Backspace", KeyID::controlLeft, leftControl, KeyID::backspace, {}, false},
        // What neither types nor corrects shows as ever.
        {"Escape", std::nullopt, 0, KeyID::escape, {KeyID::escape}, true},
        {"Ctrl+Q", KeyID::controlLeft, leftControl, KeyID::keyQ, {KeyID::controlLeft, KeyID::keyQ}, true},
    };
    for (const auto& c : cases) {
        make();
        attachPill();
        coordinator->set(PrivacyState{false, TypingVisibility::hidden, std::nullopt});
        if (c.modifier)
            modifiers(c.modifier, c.flags);
        down(c.key, c.flags);
        EXPECT_EQ(board->last.pressed, c.lit) << c.what;
        EXPECT_EQ(!pill->last.empty(), c.chip) << c.what;
    }
}

TEST_F(PillFeeding, DottedTypingHidesNamesOfTypingCombinations) {
    make();
    book->names = {{Combo(KeyModifiers::command, KeyID::keyS), "Save"}};
    attachPill();
    coordinator->set(PrivacyState{false, TypingVisibility::dots, std::nullopt});
    modifiers(KeyID::metaLeft, leftCommand);
    down(KeyID::keyS, leftCommand);
    ASSERT_FALSE(pill->last.empty());
    const auto* chip = std::get_if<PillChip::Keys>(&pill->last.back().chip.value);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->name, "Save");  // a shortcut is no typing: its name stays
}

// The board puts a press on screen before the caption is worked out, and before the rest of the key's work
// where there is no pill: the press is what a person looks for. Releases wait for the loop's frame.
TEST_F(PillFeeding, ThePressIsOnTheBoardBeforeThePillIsFed) {
    make();
    attachPill();
    int pillRendersAtPresent = -1;
    int openTransactionsAtPresent = -1;
    board->onPresentNow = [&] {
        pillRendersAtPresent = pill->renderCount;
        openTransactionsAtPresent = transactions.depth;
    };
    const int rendersBefore = pill->renderCount;
    down(KeyID::keyA);
    EXPECT_EQ(board->presentNows, 1);
    EXPECT_EQ(board->last.pressed, KeySet{KeyID::keyA});
    EXPECT_EQ(pillRendersAtPresent, rendersBefore);  // the caption came after
    EXPECT_EQ(openTransactionsAtPresent, 0);         // the press was committed
    EXPECT_EQ(pillText(), "a");
    up(KeyID::keyA);
    EXPECT_EQ(board->presentNows, 1);

    OverlaySettings keyboard;
    keyboard.mode = OverlayMode::keyboard;
    make(keyboard);
    attachPill();
    openTransactionsAtPresent = -1;
    board->onPresentNow = [&] { openTransactionsAtPresent = transactions.depth; };
    down(KeyID::keyB);
    EXPECT_EQ(board->presentNows, 1);
    EXPECT_EQ(board->last.pressed, KeySet{KeyID::keyB});
    EXPECT_EQ(openTransactionsAtPresent, 0);
    up(KeyID::keyB);
    EXPECT_EQ(board->presentNows, 1);
}

TEST_F(PillFeeding, NothingIsFedWhereThePillIsNotInUse) {
    OverlaySettings keyboard;
    keyboard.mode = OverlayMode::keyboard;
    make(keyboard);
    attachPill();
    const int renders = pill->renderCount;
    type(KeyID::keyA);
    EXPECT_EQ(pill->renderCount, renders);
    EXPECT_TRUE(pill->last.empty());
    EXPECT_FALSE(pill->shown);

    make();
    type(KeyID::keyA);  // no pill attached yet
    attachPill();
    EXPECT_TRUE(pill->shown);
    type(KeyID::keyB);
    EXPECT_EQ(pillText(), "b");

    // Switching the pill off empties it.
    coordinator->select(OverlayMode::keyboard);
    EXPECT_TRUE(pill->last.empty());
    EXPECT_FALSE(pill->shown);
}

TEST_F(PillFeeding, ChordsStartOnlyAfterAShortcutThatMayStartOne) {
    make();
    attachPill();
    const Combo commandK(KeyModifiers::command, KeyID::keyK);
    const Combo commandB(KeyModifiers::command, KeyID::keyB);

    modifiers(KeyID::metaLeft, leftCommand);
    down(KeyID::keyK, leftCommand);
    up(KeyID::keyK, leftCommand);
    modifiers(KeyID::shiftLeft, leftCommand | 0x20002);  // a modifier alone keeps the first step
    modifiers(KeyID::shiftLeft, leftCommand);
    down(KeyID::keyB, leftCommand);
    ASSERT_FALSE(book->chordAsks.empty());
    EXPECT_EQ(book->chordAsks.back(), std::make_pair(commandK, commandB));
    up(KeyID::keyB, leftCommand);

    book->chordAsks.clear();
    down(KeyID::keyK, leftCommand);
    up(KeyID::keyK, leftCommand);
    modifiers(KeyID::metaLeft, 0);
    type(KeyID::keyA);  // a plain letter ends it (after being asked about as the second step)
    book->chordAsks.clear();
    modifiers(KeyID::metaLeft, leftCommand);
    down(KeyID::keyB, leftCommand);
    for (const auto& ask : book->chordAsks)
        EXPECT_NE(ask.first, commandK);
}

TEST_F(PillFeeding, NoticesShowOnTheBoardAlwaysAndOnThePillWhenInUse) {
    OverlaySettings keyboard;
    keyboard.mode = OverlayMode::keyboard;
    make(keyboard);
    attachPill();
    const int renders = pill->renderCount;
    coordinator->showNotice("Layer saved");
    ASSERT_EQ(board->notices.size(), 1u);
    EXPECT_EQ(board->notices[0], std::make_pair(std::string("Layer saved"), 3.0));
    EXPECT_EQ(pill->renderCount, renders);

    coordinator->select(OverlayMode::both);
    coordinator->showNotice("Again");
    ASSERT_FALSE(pill->last.empty());
    const auto* chip = std::get_if<PillChip::Keys>(&pill->last.back().chip.value);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->kind, ChipKind::notice);
}

TEST_F(PillFeeding, ThePillDocksAboveTheBoardOnceItsFrameIsKnown) {
    make();
    attachPill();
    EXPECT_TRUE(pill->docks.empty());  // mode both, no frame yet: shown undocked
    EXPECT_TRUE(pill->shown);
    const ScreenRect frame{100, 40, 600, 220};
    coordinator->boardFrameChanged(frame);
    ASSERT_EQ(pill->docks.size(), 1u);
    EXPECT_EQ(pill->docks[0], frame);

    coordinator->select(OverlayMode::pill);
    EXPECT_EQ(pill->docks.back(), std::nullopt);
    const std::size_t docks = pill->docks.size();
    coordinator->boardFrameChanged({0, 0, 10, 10});  // stored, not docked outside mode both
    EXPECT_EQ(pill->docks.size(), docks);
    coordinator->select(OverlayMode::both);
    EXPECT_EQ(pill->docks.back(), (ScreenRect{0, 0, 10, 10}));
}

TEST_F(PillFeeding, ItemsAgeOnTheCoordinatorsTimer) {
    make();
    attachPill();
    type(KeyID::keyA);
    ASSERT_TRUE(scheduler.isArmed());
    for (int i = 0; i < 10 && !pill->last.empty(); ++i)
        fireTimer();
    EXPECT_TRUE(pill->last.empty());
    EXPECT_FALSE(scheduler.isArmed());  // an idle overlay runs no timer
}

TEST_F(PillFeeding, ChipsWaitWhileThePointerRestsOnThePillAndLeaveOnceItGoes) {
    make();
    attachPill();
    type(KeyID::keyA);
    ASSERT_FALSE(pill->last.empty());
    ASSERT_TRUE(pill->onPointerRest);
    pill->onPointerRest(true);
    now += 60;
    for (int i = 0; i < 10 && scheduler.isArmed(); ++i)
        fireTimer();
    EXPECT_FALSE(pill->last.empty()) << "the chips left with the pointer resting on the pill";
    // Their time running out is marked once; the rest then runs no timer.
    EXPECT_FALSE(scheduler.isArmed());
    ASSERT_FALSE(pill->last.empty());
    EXPECT_TRUE(pill->last.front().isLive());

    pill->onPointerRest(false);
    ASSERT_TRUE(scheduler.isArmed());
    for (int i = 0; i < 10 && !pill->last.empty(); ++i)
        fireTimer();
    EXPECT_TRUE(pill->last.empty());
    EXPECT_FALSE(scheduler.isArmed());
}

TEST_F(PillFeeding, KeysAreNamedAsTheChosenBoardPrintsThem) {
    const struct {
        KeyboardModel model;
        const char* cap;
        const char* name;
    } cases[] = {
        {KeyboardModel::pcFullSize, "無変換", "Muhenkan"},
        {KeyboardModel::macBook, "英数", "Eisu"},
    };
    for (const auto& c : cases) {
        make();
        attachPill();
        coordinator->select(std::optional<KeyboardModel>(c.model));
        type(KeyID::lang2Eisu);
        ASSERT_FALSE(pill->last.empty());
        const auto* chip = std::get_if<PillChip::Keys>(&pill->last.back().chip.value);
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->keycaps, std::vector<KeyCapText>{KeyCapText::text(c.cap)}) << c.name;
        EXPECT_EQ(chip->name, c.name);
    }
}

TEST_F(PillFeeding, PointerClicksAndLayerKeysAreCaptioned) {
    make();
    attachPill();
    coordinator->mouseClicked(PillInput::click({KeyCapText::text("Left click")}, "Click"));
    ASSERT_EQ(pill->last.size(), 1u);
    EXPECT_EQ(std::get<PillChip::Keys>(pill->last[0].chip.value).kind, ChipKind::click);

    Layer layer(UUID::random(), "Apps", true, LayerKind::custom, LayerTrigger::hyper());
    layer.keys.emplace(KeyID::keyT, LayerKey(LayerAction::typeText("hello"), std::nullopt, "Greeting"));
    coordinator->layerRan(layer, KeyID::keyT);
    ASSERT_EQ(pill->last.size(), 2u);
    const auto& chip = std::get<PillChip::Keys>(pill->last[1].chip.value);
    EXPECT_EQ(chip.kind, ChipKind::layer);
    EXPECT_EQ(chip.name, "Greeting");
    coordinator->layerRan(layer, KeyID::keyQ);  // no entry for that key
    EXPECT_EQ(pill->last.size(), 2u);
}

// While an input method composes text of its own, the keys it takes never show as typed: the text it
// commits does, as privacy lets it, and a key it never answers for shows as the key.
TEST_F(PillFeeding, AnInputMethodsTextShowsInsteadOfTheKeysItTook) {
    const struct {
        const char* what;
        PrivacyState privacy;
        std::string text;
    } cases[] = {
        {"typing shown", PrivacyState{false, TypingVisibility::shown, std::nullopt}, "κa"},
        {"typing dotted", PrivacyState{false, TypingVisibility::dots, std::nullopt}, "\u2022\u2022"},
        {"typing hidden", PrivacyState{false, TypingVisibility::hidden, std::nullopt}, ""},
        {"secure input", PrivacyState{false, TypingVisibility::hidden, PillStatus::secureInputIn("xterm")},
         ""},
    };
    for (const auto& c : cases) {
        make();
        attachPill();
        coordinator->set(c.privacy);
        coordinator->inputMethodSaid({InputMethodNews::Engine{true}});
        type(KeyID::keyK);
        EXPECT_EQ(pillText(), "") << c.what;  // held for the input method's answer
        coordinator->inputMethodSaid({InputMethodNews::Answer{KeyID::keyK, true, {"\u03ba"}, false}});
        type(KeyID::keyA);
        coordinator->inputMethodSaid({InputMethodNews::Answer{KeyID::keyA, false, {}, false}});
        EXPECT_EQ(pillText(), c.text) << c.what;
    }

    make();
    attachPill();
    coordinator->inputMethodSaid({InputMethodNews::Engine{true}});
    type(KeyID::keyK);
    ASSERT_TRUE(scheduler.isArmed());
    while (pill->last.empty() && fireTimer()) {
    }
    ASSERT_EQ(pill->last.size(), 1u);
    const auto* chip = std::get_if<PillChip::Keys>(&pill->last[0].chip.value);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->keycaps, std::vector<KeyCapText>{KeyCapText::text("K")});

    // Without an engine that composes, keys show at once and a commit is no text of its own.
    coordinator->inputMethodSaid({InputMethodNews::Engine{false}});
    type(KeyID::keyB);
    coordinator->inputMethodSaid({InputMethodNews::Commit{"\u03c9"}});
    EXPECT_EQ(pillText(), "b");
}

}  // namespace
}  // namespace orvanta::testing
