#include "core/presentation/privacy_rules.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using PrivacyRules::boardKeys;
using PrivacyRules::dotted;
using PrivacyRules::isTyping;

PrivacySettings listing(std::vector<AppRef> apps, bool hideLetters = false) {
    PrivacySettings settings;
    settings.hiddenApps = std::move(apps);
    settings.hideLetters = hideLetters;
    return settings;
}

TEST(PrivacyRules, StateFirstMatchingSituationWins) {
    const AppRef vault("com.example.vault", "Vault");
    const AppRef editor("org.example.editor", "Editor");
    const struct {
        const char* name;
        bool paused, secure;
        std::optional<std::string> holder;
        std::optional<AppRef> front;
        PrivacySettings settings;
        PrivacyState expected;
        bool unseen = false;
    } cases[] = {
        {"paused beats secure input",
         true,
         true,
         "Terminal",
         vault,
         listing({vault}, true),
         {true, TypingVisibility::hidden, PillStatus::paused()}},
        {"secure input names its holder",
         false,
         true,
         "Terminal",
         vault,
         listing({vault}),
         {false, TypingVisibility::hidden, PillStatus::secureInputIn("Terminal")}},
        {"secure input with an empty holder",
         false,
         true,
         "",
         std::nullopt,
         listing({}),
         {false, TypingVisibility::hidden, PillStatus::secureInput()}},
        {"secure input without a holder",
         false,
         true,
         std::nullopt,
         std::nullopt,
         listing({}),
         {false, TypingVisibility::hidden, PillStatus::secureInput()}},
        {"listed app hides even with dotted letters",
         false,
         false,
         std::nullopt,
         vault,
         listing({vault}, true),
         {false, TypingVisibility::hidden, PillStatus::hiddenIn("Vault")}},
        {"listed app without a front name takes the listed name",
         false,
         false,
         std::nullopt,
         AppRef("com.example.vault", ""),
         listing({AppRef("com.example.vault", "Listed Vault")}),
         {false, TypingVisibility::hidden, PillStatus::hiddenIn("Listed Vault")}},
        {"unlisted app with dotted letters",
         false,
         false,
         std::nullopt,
         editor,
         listing({vault}, true),
         {false, TypingVisibility::dots, std::nullopt}},
        {"no front app: only the letters choice", false, false, std::nullopt, std::nullopt, listing({vault}),
         PrivacyState::open()},
        {"secure input beats a front we cannot see into",
         false,
         true,
         "chromium",
         editor,
         listing({}),
         {false, TypingVisibility::hidden, PillStatus::secureInputIn("chromium")},
         true},
        {"a front we cannot see into hides typing, unlisted and with dotted letters, named as the front",
         false,
         false,
         std::nullopt,
         editor,
         listing({vault}, true),
         {false, TypingVisibility::hidden, PillStatus::hiddenIn("Editor")},
         true},
        {"no front app to report: nothing is unseen", false, false, std::nullopt, std::nullopt, listing({}),
         PrivacyState::open(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrivacyRules::state(c.paused, c.secure, c.holder, c.front, c.settings, c.unseen),
                  c.expected)
            << c.name;

    auto nameless = PrivacyRules::state(false, false, std::nullopt, AppRef("com.example.vault", ""),
                                        listing({AppRef("com.example.vault", "")}));
    ASSERT_TRUE(nameless.status);
    EXPECT_EQ(nameless.status->text(), "Typing hidden");
}

TEST(PrivacyRules, WhatCountsAsTyping) {
    const KeySet none;
    const struct {
        KeyID key;
        KeySet held;
        bool typing;
    } presses[] = {
        {KeyID::keyA, none, true},
        {KeyID::keyA, {KeyID::shiftLeft}, true},
        {KeyID::keyA, {KeyID::altRight}, true},
        {KeyID::keyA, {KeyID::metaLeft}, false},
        {KeyID::keyA, {KeyID::controlRight}, false},
        {KeyID::keyA, {KeyID::fn}, false},
        {KeyID::space, none, true},
        {KeyID::numpad1, none, true},
        {KeyID::numpadEnter, none, false},
        {KeyID::numpadClear, none, false},
        {KeyID::tab, none, false},
        {KeyID::backspace, none, false},
        {KeyID::enter, none, false},
        {KeyID::escape, none, false},
        {KeyID::arrowLeft, none, false},
        {KeyID::shiftLeft, none, false},
    };
    for (const auto& p : presses)
        EXPECT_EQ(isTyping(p.key, p.held), p.typing) << rawValue(p.key);

    // A plain Alt makes a shortcut as the pill names it; the Alt that types the third level does not.
    const KeySet altGr{KeyID::altRight};
    const struct {
        KeyID key;
        KeySet held, levelThree;
        bool typing;
    } withLevels[] = {
        {KeyID::keyF, {KeyID::altLeft}, altGr, false},
        {KeyID::keyF, {KeyID::altRight}, altGr, true},
        {KeyID::keyF, {KeyID::altRight, KeyID::shiftLeft}, altGr, true},
        {KeyID::keyF, {KeyID::altRight}, {}, false},
        {KeyID::keyF, {KeyID::altRight, KeyID::controlLeft}, altGr, false},
        {KeyID::keyF, {KeyID::shiftLeft}, {}, true},
    };
    for (const auto& p : withLevels)
        EXPECT_EQ(isTyping(p.key, p.held, p.levelThree), p.typing) << rawValue(p.key);

    EXPECT_TRUE(isTyping(Combo(KeyModifiers::shift, KeyID::keyA)));
    EXPECT_TRUE(isTyping(Combo(KeyModifiers::option.inserting(KeyModifiers::shift), KeyID::keyA)));
    EXPECT_FALSE(isTyping(Combo(KeyModifiers::command, KeyID::keyA)));
    EXPECT_FALSE(isTyping(Combo(KeyModifiers::control, KeyID::keyA)));
    EXPECT_FALSE(isTyping(Combo(KeyModifiers::function, KeyID::keyA)));
    EXPECT_FALSE(isTyping(Combo(KeyModifiers{}, KeyID::f5)));
}

TEST(PrivacyRules, BoardKeysFollowTheTwoRecords) {
    const KeySet pressed{KeyID::keyA, KeyID::keyB, KeyID::shiftLeft};
    const KeySet typed{KeyID::keyA, KeyID::keyB};
    const KeySet hiddenAtDown{KeyID::keyB};
    const PrivacyState shown = PrivacyState::open();
    const PrivacyState dots{false, TypingVisibility::dots, std::nullopt};
    const PrivacyState hidden{false, TypingVisibility::hidden, std::nullopt};
    const PrivacyState paused{true, TypingVisibility::hidden, PillStatus::paused()};

    EXPECT_EQ(boardKeys(pressed, typed, {}, shown), pressed);
    EXPECT_EQ(boardKeys(pressed, typed, hiddenAtDown, shown), (KeySet{KeyID::keyA, KeyID::shiftLeft}));
    EXPECT_EQ(boardKeys(pressed, typed, hiddenAtDown, dots), KeySet{KeyID::shiftLeft});
    EXPECT_TRUE(boardKeys(pressed, typed, {}, hidden).empty());
    EXPECT_TRUE(boardKeys(pressed, typed, hiddenAtDown, paused).empty());
    for (const PillStatus& status : {PillStatus::secureInputIn("xterm"), PillStatus::secureInput()})
        EXPECT_TRUE(
            boardKeys({KeyID::controlLeft, KeyID::enter}, {}, {}, {false, TypingVisibility::hidden, status})
                .empty())
            << status.text();

    // Hidden typing hides its Shift while no shortcut modifier is held, and Control and Alt while held
    // with a key of it.
    const KeySet altGr{KeyID::altRight};
    const struct {
        KeySet pressed, typed, lit;
    } hiddenCases[] = {
        {{KeyID::shiftRight, KeyID::escape}, {}, {KeyID::escape}},
        {{KeyID::controlLeft, KeyID::keyA}, {KeyID::keyA}, {}},
        {{KeyID::controlRight, KeyID::keyQ}, {}, {KeyID::controlRight, KeyID::keyQ}},
        {{KeyID::altLeft, KeyID::backspace}, {KeyID::backspace}, {}},
        {{KeyID::altRight, KeyID::keyQ}, {KeyID::keyQ}, {}},
        {{KeyID::altRight}, {}, {KeyID::altRight}},
        {{KeyID::shiftLeft, KeyID::keyH}, {KeyID::keyH}, {}},
        {{KeyID::controlLeft, KeyID::shiftLeft, KeyID::keyC},
         {},
         {KeyID::controlLeft, KeyID::shiftLeft, KeyID::keyC}},
        {{KeyID::metaLeft, KeyID::shiftRight}, {}, {KeyID::metaLeft, KeyID::shiftRight}},
        {{KeyID::altLeft, KeyID::shiftLeft, KeyID::keyF},
         {},
         {KeyID::altLeft, KeyID::shiftLeft, KeyID::keyF}},
        {{KeyID::altRight, KeyID::shiftLeft, KeyID::keyF}, {KeyID::keyF}, {}},
    };
    for (const auto& c : hiddenCases)
        EXPECT_EQ(boardKeys(c.pressed, c.typed, {}, hidden, altGr), c.lit);
}

// Keys kept dark whatever lights them (the board's clicked caps), by the held modifiers.
TEST(PrivacyRules, DarkKeysWhateverLightsThem) {
    const PrivacyState shown = PrivacyState::open();
    const PrivacyState dots{false, TypingVisibility::dots, std::nullopt};
    const PrivacyState hidden{false, TypingVisibility::hidden, PillStatus::hiddenIn("Vault")};
    const PrivacyState secure{false, TypingVisibility::hidden, PillStatus::secureInputIn("xterm")};
    const PrivacyState paused{true, TypingVisibility::hidden, PillStatus::paused()};
    const KeySet none, control{KeyID::controlLeft}, altGr{KeyID::altRight};
    const struct {
        const char* name;
        PrivacyState state;
        KeySet held;
        KeyID key;
        bool dark;
    } cases[] = {
        {"shown", shown, none, KeyID::keyA, false},
        {"dots: a letter", dots, none, KeyID::keyA, true},
        {"dots: Shift", dots, none, KeyID::shiftLeft, false},
        {"dots: a shortcut's letter", dots, control, KeyID::keyC, false},
        {"hidden: a letter", hidden, none, KeyID::keyA, true},
        {"hidden: with AltGr", hidden, altGr, KeyID::keyQ, true},
        {"hidden: Shift", hidden, none, KeyID::shiftRight, true},
        {"hidden: a shortcut's Shift", hidden, control, KeyID::shiftRight, false},
        {"hidden: a shortcut's letter", hidden, control, KeyID::keyC, false},
        {"hidden: Backspace", hidden, none, KeyID::backspace, true},
        {"hidden: Ctrl+A selects the typing", hidden, control, KeyID::keyA, true},
        {"hidden: Enter", hidden, none, KeyID::enter, false},
        {"secure input: Enter", secure, none, KeyID::enter, true},
        {"secure input: Ctrl", secure, none, KeyID::controlLeft, true},
        {"paused: F5", paused, none, KeyID::f5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrivacyRules::darkKeys(c.state, c.held, altGr).contains(c.key), c.dark) << c.name;
}

TEST(PrivacyRules, SecureInputHearsNoKeys) {
    const struct {
        PrivacyState state;
        bool secure, hearsNone;
    } cases[] = {
        {PrivacyState::open(), false, false},
        {{false, TypingVisibility::hidden, PillStatus::hiddenIn("Vault")}, false, false},
        {{false, TypingVisibility::hidden, PillStatus::secureInputIn("xterm")}, true, true},
        {{false, TypingVisibility::hidden, PillStatus::secureInput()}, true, true},
        {{true, TypingVisibility::hidden, PillStatus::paused()}, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.state.isSecureInput(), c.secure) << (c.state.status ? c.state.status->text() : "none");
        EXPECT_EQ(c.state.hearsNoKeys(), c.hearsNone) << (c.state.status ? c.state.status->text() : "none");
    }
}

TEST(PrivacyRules, EditingKeysCorrectTyping) {
    const KeyModifiers control = KeyModifiers::control, shift = KeyModifiers::shift;
    const struct {
        Combo combo;
        KeySet held;
        bool edits;
    } cases[] = {
        {Combo({}, KeyID::backspace), {}, true},
        {Combo(control, KeyID::backspace), {KeyID::controlLeft}, true},
        {Combo({}, KeyID::forwardDelete), {}, true},
        {Combo(shift, KeyID::arrowLeft), {KeyID::shiftLeft}, true},
        {Combo({}, KeyID::arrowUp), {}, true},
        {Combo(control, KeyID::keyA), {KeyID::controlRight}, true},
        {Combo({}, KeyID::keyA), {}, false},
        {Combo(KeyModifiers::command, KeyID::keyA), {KeyID::metaLeft}, false},
        {Combo(control, KeyID::keyQ), {KeyID::controlLeft}, false},
        {Combo({}, KeyID::escape), {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrivacyRules::editsTyping(c.combo), c.edits) << rawValue(c.combo.key);
        EXPECT_EQ(PrivacyRules::editsTyping(c.combo.key, c.held), c.edits) << rawValue(c.combo.key);
    }
}

TEST(PrivacyRules, DotsKeepSpacesAndCountCharactersAsSeen) {
    EXPECT_EQ(dotted("ab c"), "\u2022\u2022 \u2022");
    EXPECT_EQ(dotted(""), "");
    EXPECT_EQ(dotted("e\u0301"), "\u2022");  // a letter with a combining accent is one character
    EXPECT_EQ(dotted("\U0001F44D\U0001F3FD x"), "\u2022 \u2022");
}

}  // namespace
}  // namespace orvanta
