#include "core/pill/pill_classifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_map>

#include "core/legends/legend_set.h"
#include "core/text/unicode.h"
#include "pill_printing.h"

namespace orvanta {
namespace {

using Caps = std::vector<KeyCapText>;

KeyCapText text(std::string s) {
    return KeyCapText::text(std::move(s));
}
KeyCapText symbol(std::string s) {
    return KeyCapText::symbol(std::move(s));
}

KeyLegends legend(std::string base, std::string shift, std::string option = "",
                  std::string optionShift = "") {
    KeyLegends made;
    made.base = std::move(base);
    made.shift = std::move(shift);
    made.option = std::move(option);
    made.optionShift = std::move(optionShift);
    made.display = unicode::uppercased(made.base);
    return made;
}

KeyEvent down(KeyID key, bool isRepeat = false) {
    return KeyDown{.key = key, .isRepeat = isRepeat};
}

// Everything the classifier asks its caller, with every question counted, so a test can tell that a
// callback that advances state elsewhere (compose) was or was not asked.
struct Desk {
    KeySet held;
    bool capsLockOn = false;
    LegendSet legends;
    bool pcBoard = false;
    TopRowMode topRow = TopRowMode::media;
    std::unordered_map<Combo, std::string> names;
    std::unordered_map<Combo, std::string> tools;
    bool typingVisible = true;
    bool repeated = false;
    bool textFieldFocused = false;
    std::optional<Combo> chordAfter;
    std::optional<std::string> chordName;
    std::optional<ComposedText> composed;
    // The layout types its third level with AltGr, the right Alt.
    KeySet levelThree{KeyID::altRight};
    // The keymap's answer for the keypad; none: the fixed rule.
    std::function<std::optional<KeypadLevel>(KeyID, bool, bool)> keypadLevels;

    int nameCalls = 0, toolCalls = 0, focusCalls = 0, chordCalls = 0, composeCalls = 0;
    std::optional<std::pair<KeyID, KeyModifiers>> composedWith;

    std::optional<std::string> lookup(const std::unordered_map<Combo, std::string>& table, const Combo& c) {
        if (auto it = table.find(c); it != table.end())
            return it->second;
        return std::nullopt;
    }

    auto compose() {
        return [this](KeyID key, KeyModifiers mods) {
            ++composeCalls;
            composedWith = {key, mods};
            return composed;
        };
    }

    std::optional<PillInput> classify(const KeyEvent& event) {
        auto name = [&](const Combo& c) {
            ++nameCalls;
            return lookup(names, c);
        };
        auto tool = [&](const Combo& c) {
            ++toolCalls;
            return lookup(tools, c);
        };
        auto focus = [&] {
            ++focusCalls;
            return textFieldFocused;
        };
        auto chord = [&](const Combo&, const Combo&) {
            ++chordCalls;
            return chordName;
        };
        auto keypad = [&](KeyID key, bool shift, bool numLock) -> std::optional<KeypadLevel> {
            return keypadLevels ? keypadLevels(key, shift, numLock) : std::nullopt;
        };
        return PillClassifier::classify(event, held, capsLockOn, legends, pcBoard, topRow, name, tool,
                                        typingVisible, repeated, focus, chordAfter, chord, compose(),
                                        levelThree, legends.composeKeys, keypad);
    }

    std::optional<std::string> accent(const KeyEvent& event) {
        return PillClassifier::accent(event, held, typingVisible, compose());
    }

    Caps caps(KeyModifiers mods, KeyID key) const { return Combo(mods, key).keycaps(legends); }
};

const KeyModifiers cmd = KeyModifiers::command;
const KeyModifiers opt = KeyModifiers::option;
const KeyModifiers shift = KeyModifiers::shift;

TEST(PillClassifier, CommandShortcutKeepsOneNameAndMarksAutoRepeat) {
    Desk desk;
    desk.held = {KeyID::metaRight, KeyID::keyK};
    desk.names.emplace(Combo(cmd, KeyID::keyK), "Clear");
    desk.typingVisible = false;  // shortcuts show whatever privacy says about typing

    EXPECT_EQ(desk.classify(down(KeyID::keyK)),
              PillInput::shortcut({text("Super"), text("K")}, "Clear", false));
    EXPECT_EQ(desk.classify(down(KeyID::keyK, true)),
              PillInput::shortcut({text("Super"), text("K")}, "Clear", true));
    desk.repeated = true;
    EXPECT_EQ(desk.classify(down(KeyID::keyK)),
              PillInput::shortcut({text("Super"), text("K")}, "Clear", true));
    EXPECT_EQ(desk.composeCalls, 0);
}

TEST(PillClassifier, ModifiersComeFromHeldKeysNotFromEventFlags) {
    Desk desk;
    desk.held = {KeyID::keyA};
    const KeyEvent flaggedDown =
        KeyDown{.key = KeyID::keyA, .flags = EventFlags::command | EventFlags::shift};
    EXPECT_EQ(desk.classify(flaggedDown), PillInput::typed("a"));

    desk.held = {KeyID::controlRight, KeyID::keyA};
    EXPECT_EQ(desk.classify(down(KeyID::keyA)),
              PillInput::shortcut(desk.caps(KeyModifiers::control, KeyID::keyA), std::nullopt, false));
    desk.held = {KeyID::fn, KeyID::keyA};
    EXPECT_EQ(desk.classify(down(KeyID::keyA)),
              PillInput::shortcut(desk.caps(KeyModifiers::function, KeyID::keyA), std::nullopt, false));
    // Caps lock held is no modifier.
    desk.held = {KeyID::capsLock, KeyID::keyA};
    EXPECT_EQ(desk.classify(down(KeyID::keyA)), PillInput::typed("a"));
}

TEST(PillClassifier, PlainCharacterKeys) {
    const KeyLegends german = legend("ß", "?");
    const KeyLegends letterA = legend("a", "A", "å", "Å");
    const KeyLegends blank = legend("\t", " ");
    const struct {
        const char* what;
        KeySet held;
        bool capsLockOn;
        KeyID key;
        std::optional<PillInput> expected;
    } cases[] = {
        {"US character, no layout legends", {KeyID::keyQ}, false, KeyID::keyQ, PillInput::typed("q")},
        {"shift upper-cases the US character",
         {KeyID::shiftLeft, KeyID::keyQ},
         false,
         KeyID::keyQ,
         PillInput::typed("Q")},
        {"caps lock upper-cases the base legend", {KeyID::keyA}, true, KeyID::keyA, PillInput::typed("A")},
        {"shift takes the shift legend",
         {KeyID::shiftRight, KeyID::keyA},
         false,
         KeyID::keyA,
         PillInput::typed("A")},
        {"caps lock leaves a letter whose capital is two",
         {KeyID::minus},
         true,
         KeyID::minus,
         PillInput::typed("ß")},
        {"caps lock leaves what is no letter",
         {KeyID::shiftLeft, KeyID::minus},
         true,
         KeyID::minus,
         PillInput::typed("?")},
        {"a legend that prints nothing", {KeyID::slash}, false, KeyID::slash, std::nullopt},
        {"a shifted legend that is only white space",
         {KeyID::shiftLeft, KeyID::slash},
         false,
         KeyID::slash,
         std::nullopt},
        {"a key with neither legend nor US character",
         {KeyID::intlSection},
         false,
         KeyID::intlSection,
         std::nullopt},
    };
    for (const auto& c : cases) {
        Desk desk;
        desk.legends.legends = {{KeyID::minus, german}, {KeyID::keyA, letterA}, {KeyID::slash, blank}};
        desk.held = c.held;
        desk.capsLockOn = c.capsLockOn;
        EXPECT_EQ(desk.classify(down(c.key)), c.expected) << c.what;
        EXPECT_EQ(desk.composeCalls, 1) << c.what;
        EXPECT_EQ(desk.toolCalls, 1) << c.what;
        EXPECT_EQ(desk.nameCalls, 0) << c.what;
    }
}

TEST(PillClassifier, LayoutTypingDecidesBeforeLegends) {
    const struct {
        const char* what;
        std::optional<ComposedText> composed;
        std::optional<PillInput> expected;
    } cases[] = {
        {"text", TypedText{"é"}, PillInput::typed("é")},
        {"a pending dead key shows nothing yet", PendingDeadKey{}, std::nullopt},
        {"text that prints nothing", TypedText{"\x1b"}, std::nullopt},
        {"text that is only white space", TypedText{"\u00a0"}, std::nullopt},
        {"text with something printable", TypedText{" ̈"}, PillInput::typed(" ̈")},
    };
    for (const auto& c : cases) {
        Desk desk;
        desk.legends.legends = {{KeyID::keyE, legend("e", "E")}};
        desk.held = {KeyID::shiftLeft, KeyID::keyE};
        desk.composed = c.composed;
        EXPECT_EQ(desk.classify(down(KeyID::keyE)), c.expected) << c.what;
        ASSERT_TRUE(desk.composedWith) << c.what;
        EXPECT_EQ(*desk.composedWith, std::pair(KeyID::keyE, shift)) << c.what;
    }
}

TEST(PillClassifier, TypedTextIsNeverMarkedAsRepeat) {
    Desk desk;
    desk.held = {KeyID::keyX};
    desk.repeated = true;
    EXPECT_EQ(desk.classify(down(KeyID::keyX, true)), PillInput::typed("x"));
}

TEST(PillClassifier, OptionWithCharacterKey) {
    const KeyLegends letterE = legend("e", "E", "´", "‰");
    const struct {
        const char* what;
        bool withShift;
        bool named;
        bool hasLegend;
        std::optional<ComposedText> composed;
        std::optional<PillInput> expected;  // keycaps filled in below for shortcuts
        int composeCalls;
    } cases[] = {
        {"named by the application", false, true, true, TypedText{"´"},
         PillInput::shortcut({}, "Find Next", false), 0},
        {"dead key pending", false, false, true, PendingDeadKey{}, std::nullopt, 1},
        {"layout types a character", false, false, true, TypedText{"€"}, PillInput::typed("€"), 1},
        {"layout types nothing printable", false, false, true, TypedText{"\x7f"},
         PillInput::shortcut({}, {}, false), 1},
        {"no layout typing: option legend", false, false, true, std::nullopt, PillInput::typed("´"), 1},
        {"no layout typing: option-shift legend", true, false, true, std::nullopt, PillInput::typed("‰"), 1},
        {"no layout typing, no legend", false, false, false, std::nullopt, PillInput::shortcut({}, {}, false),
         1},
    };
    for (const auto& c : cases) {
        Desk desk;
        if (c.hasLegend)
            desk.legends.legends = {{KeyID::keyE, letterE}};
        desk.held = {KeyID::altRight, KeyID::keyE};
        if (c.withShift)
            desk.held.insert(KeyID::shiftRight);
        const KeyModifiers mods = c.withShift ? opt | shift : opt;
        if (c.named)
            desk.names.emplace(Combo(mods, KeyID::keyE), "Find Next");
        desk.composed = c.composed;
        auto expected = c.expected;
        if (expected) {
            if (auto* s = std::get_if<PillInput::Shortcut>(&expected->value))
                s->keycaps = desk.caps(mods, KeyID::keyE);
        }
        EXPECT_EQ(desk.classify(down(KeyID::keyE)), expected) << c.what;
        EXPECT_EQ(desk.composeCalls, c.composeCalls) << c.what;
        EXPECT_EQ(desk.toolCalls, 0) << c.what;
    }
}

// Only the Alt that types the layout's third level (AltGr) types with a letter; the left Alt, and a right
// Alt where nothing types on level three, make shortcuts of it, as Ctrl does.
TEST(PillClassifier, APlainAltMakesAShortcutOfALetter) {
    const struct {
        const char* what;
        KeySet levelThree;
        KeyID alt;
    } cases[] = {
        {"left Alt beside AltGr", {KeyID::altRight}, KeyID::altLeft},
        {"right Alt without a third level", {}, KeyID::altRight},
    };
    for (const auto& c : cases) {
        Desk desk;
        desk.legends.legends = {{KeyID::keyQ, legend("q", "Q", "@", "Ω")}};
        desk.levelThree = c.levelThree;
        desk.held = {c.alt, KeyID::keyQ};
        desk.composed = TypedText{"@"};
        EXPECT_EQ(desk.classify(down(KeyID::keyQ)),
                  PillInput::shortcut(desk.caps(opt, KeyID::keyQ), std::nullopt, false))
            << c.what;
        EXPECT_EQ(desk.composeCalls, 0) << c.what;
        desk.names.emplace(Combo(opt, KeyID::keyQ), "Quit");
        EXPECT_EQ(desk.classify(down(KeyID::keyQ)),
                  PillInput::shortcut(desk.caps(opt, KeyID::keyQ), "Quit", false))
            << c.what;
        // It shows even while typing is hidden, like any shortcut.
        desk.typingVisible = false;
        EXPECT_NE(desk.classify(down(KeyID::keyQ)), std::nullopt) << c.what;
    }
}

TEST(PillClassifier, ToolKeysShowAsShortcutsOnlyWhileTypingShows) {
    Desk desk;
    desk.held = {KeyID::keyV};
    desk.tools.emplace(Combo({}, KeyID::keyV), "Move Tool");
    EXPECT_EQ(desk.classify(down(KeyID::keyV)), PillInput::shortcut({text("V")}, "Move Tool", false));
    EXPECT_EQ(desk.composeCalls, 0);

    desk.typingVisible = false;
    EXPECT_EQ(desk.classify(down(KeyID::keyV)), std::nullopt);
    EXPECT_EQ(desk.toolCalls, 1);
    EXPECT_EQ(desk.composeCalls, 0);

    // In a text field the key types, with Shift too, whatever the tool binding says.
    desk.typingVisible = true;
    desk.textFieldFocused = true;
    desk.composed = TypedText{"v"};
    EXPECT_EQ(desk.classify(down(KeyID::keyV)), PillInput::typed("v"));
    desk.held = {KeyID::shiftLeft, KeyID::keyV};
    desk.tools.emplace(Combo(shift, KeyID::keyV), "Vertical Guide");
    desk.composed = TypedText{"V"};
    EXPECT_EQ(desk.classify(down(KeyID::keyV)), PillInput::typed("V"));
}

TEST(PillClassifier, SpaceBar) {
    Desk desk;
    desk.held = {KeyID::space};
    desk.textFieldFocused = true;
    EXPECT_EQ(desk.classify(down(KeyID::space)), PillInput::space(false, true));
    desk.textFieldFocused = false;
    EXPECT_EQ(desk.classify(down(KeyID::space, true)), PillInput::space(true, false));
    EXPECT_EQ(desk.focusCalls, 2);
    EXPECT_EQ(desk.toolCalls, 0);

    // The layout's own space character is white space, so it is still the space bar.
    desk.composed = TypedText{" "};
    EXPECT_EQ(desk.classify(down(KeyID::space)), PillInput::space(false, false));
    // A dead key followed by a space types the accent.
    desk.composed = TypedText{"`"};
    EXPECT_EQ(desk.classify(down(KeyID::space)), PillInput::typed("`"));

    desk.typingVisible = false;
    desk.composeCalls = desk.focusCalls = 0;
    EXPECT_EQ(desk.classify(down(KeyID::space)), std::nullopt);
    EXPECT_EQ(desk.composeCalls + desk.focusCalls, 0);
}

TEST(PillClassifier, FunctionRowFollowsTopRowMode) {
    const Caps printedF1{symbol("sun.min")};
    const struct {
        TopRowMode topRow;
        bool fnHeld;
        bool named;
        bool printed;
    } cases[] = {
        {TopRowMode::media, false, false, true},        {TopRowMode::media, true, false, false},
        {TopRowMode::media, true, true, false},         {TopRowMode::functionKeys, false, false, false},
        {TopRowMode::functionKeys, false, true, false}, {TopRowMode::functionKeys, true, false, true},
    };
    for (const auto& c : cases) {
        Desk desk;
        desk.topRow = c.topRow;
        desk.held = {KeyID::f1};
        if (c.fnHeld)
            desk.held.insert(KeyID::fn);
        // The fn the system adds to F-keys is never part of the combination.
        if (c.named)
            desk.names.emplace(Combo({}, KeyID::f1), "Help Menu");
        const auto expected =
            c.printed
                ? PillInput::special(printedF1, "Brightness Down", false)
                : PillInput::special(desk.caps({}, KeyID::f1),
                                     c.named ? std::optional<std::string>("Help Menu") : std::nullopt, false);
        EXPECT_EQ(desk.classify(down(KeyID::f1)), expected)
            << static_cast<int>(c.topRow) << " fn " << c.fnHeld << " named " << c.named;
    }

    Desk desk;
    desk.held = {KeyID::shiftLeft, KeyID::f12};
    EXPECT_EQ(desk.classify(down(KeyID::f12, true)),
              PillInput::special({text("Shift"), symbol("speaker.wave.3")}, "Volume Up", true));
    // Keys that print another desktop's own functions on its keyboards are named as the F-keys they are.
    for (KeyID key : {KeyID::f3, KeyID::f4, KeyID::f5, KeyID::f6}) {
        desk.held = {key};
        EXPECT_EQ(desk.classify(down(key)),
                  PillInput::special({text(std::string(rawValue(key)))}, std::nullopt, false));
    }
    desk.held = {KeyID::metaLeft, KeyID::f1};
    EXPECT_EQ(desk.classify(down(KeyID::f1)),
              PillInput::shortcut(desk.caps(cmd, KeyID::f1), std::nullopt, false));
}

TEST(PillClassifier, SpecialKeys) {
    Desk desk;
    desk.typingVisible = false;  // special keys show regardless
    desk.held = {KeyID::controlLeft, KeyID::arrowLeft};
    EXPECT_EQ(desk.classify(down(KeyID::arrowLeft)),
              PillInput::shortcut(desk.caps(KeyModifiers::control, KeyID::arrowLeft), std::nullopt, false));

    desk.held = {KeyID::shiftLeft, KeyID::tab};
    const Caps shiftTab = desk.caps(shift, KeyID::tab);
    ASSERT_EQ(shiftTab.size(), 2u);
    EXPECT_EQ(shiftTab.front(), text("Shift"));
    EXPECT_EQ(desk.classify(down(KeyID::tab)), PillInput::special(shiftTab, "Tab", false));
    desk.names.emplace(Combo(shift, KeyID::tab), "Previous Field");
    EXPECT_EQ(desk.classify(down(KeyID::tab)), PillInput::special(shiftTab, "Previous Field", false));

    const struct {
        KeyID key;
        const char* word;
    } words[] = {{KeyID::enter, "Enter"},         {KeyID::numpadEnter, "Enter"},
                 {KeyID::backspace, "Backspace"}, {KeyID::forwardDelete, "Delete"},
                 {KeyID::pageDown, "Page Down"},  {KeyID::lang1Kana, "Kana"},
                 {KeyID::escape, "Escape"}};
    for (const auto& w : words) {
        desk.held = {w.key};
        EXPECT_EQ(desk.classify(down(w.key, true)), PillInput::special(desk.caps({}, w.key), w.word, true))
            << w.word;
    }
}

// What the pill shows for a special key: its keycaps, then its name when it has one.
std::string shown(const std::optional<PillInput>& input) {
    const auto* special = input ? std::get_if<PillInput::Special>(&input->value) : nullptr;
    if (special == nullptr)
        return "(not special)";
    std::string text;
    for (const KeyCapText& cap : special->keycaps)
        text += (text.empty() ? "" : " ") + cap.string();
    if (special->name)
        text += " " + *special->name;
    return text;
}

TEST(PillClassifier, SpecialKeysAreNamedOnce) {
    Desk desk;
    const struct {
        KeySet held;
        KeyID key;
        std::string_view pill;
    } cases[] = {
        {{}, KeyID::home, "Home"},
        {{}, KeyID::end, "End"},
        {{}, KeyID::pageUp, "PgUp Page Up"},
        {{}, KeyID::pageDown, "PgDn Page Down"},
        {{}, KeyID::lockKey, "Menu"},
        {{}, KeyID::numpadClear, "Num Lock"},
        {{}, KeyID::forwardDelete, "Del Delete"},
        {{}, KeyID::escape, "esc Escape"},
        {{}, KeyID::enter, "\u21A9 Enter"},
        {{}, KeyID::tab, "\u21E5 Tab"},
        {{}, KeyID::arrowLeft, "\u2190 Left"},
        {{}, KeyID::f5, "F5"},
        {{}, KeyID::f19, "F19"},
        {{KeyID::shiftLeft}, KeyID::home, "Shift Home"},
        {{KeyID::shiftRight}, KeyID::lockKey, "Shift Menu"},
    };
    for (const auto& c : cases) {
        desk.held = c.held;
        desk.held.insert(c.key);
        EXPECT_EQ(shown(desk.classify(down(c.key))), c.pill) << rawValue(c.key);
    }
}

TEST(PillClassifier, PCKeysAloneAreTheirNamesAndWithModifiersTheirCaps) {
    // Print Screen, Scroll Lock and Pause arrive in the places of F13 to F15, Insert in Help's, Menu in
    // Lock's.
    // With a modifier the caps show, and the name only where the cap does not already spell it.
    const struct {
        KeyID key;
        const char* word;
        std::string_view withShift;
    } keys[] = {{KeyID::f13, "Print Screen", "Shift PrtSc Print Screen"},
                {KeyID::f14, "Scroll Lock", "Shift ScrLk Scroll Lock"},
                {KeyID::f15, "Pause", "Shift Pause"},
                {KeyID::help, "Insert", "Shift Ins Insert"},
                {KeyID::lockKey, "Menu", "Shift Menu"}};
    for (const auto& k : keys) {
        Desk desk;
        desk.held = {k.key};
        EXPECT_EQ(desk.classify(down(k.key)), PillInput::special({text(k.word)}, std::nullopt, false))
            << k.word;
        desk.held = {KeyID::shiftLeft, k.key};
        EXPECT_EQ(shown(desk.classify(down(k.key))), k.withShift) << k.word;
    }
    Desk desk;
    desk.held = {KeyID::shiftLeft, KeyID::f13};
    EXPECT_EQ(desk.caps(shift, KeyID::f13), (Caps{text("Shift"), text("PrtSc")}));
}

TEST(PillClassifier, FunctionKeysOfTheirOwnAreNamedByTheirFKeyOnEveryBoard) {
    // F13 to F15 of their own arrive as the keys Print Screen, Scroll Lock and Pause arrive as.
    const struct {
        KeyID key;
        KeySet held;
        std::string_view pill;
    } cases[] = {
        {KeyID::f13, {}, "F13"},
        {KeyID::f14, {}, "F14"},
        {KeyID::f15, {}, "F15"},
        {KeyID::f13, {KeyID::shiftLeft}, "Shift F13"},
    };
    for (const bool pcBoard : {false, true}) {
        for (const auto& c : cases) {
            Desk desk;
            desk.pcBoard = pcBoard;
            desk.held = c.held;
            desk.held.insert(c.key);
            EXPECT_EQ(shown(desk.classify(KeyDown{.key = c.key, .flags = EventFlags::ownFunctionKey})),
                      c.pill)
                << c.pill << (pcBoard ? " on a PC board" : "");
        }
        Desk desk;
        desk.pcBoard = pcBoard;
        desk.held = {KeyID::controlLeft, KeyID::f14};
        EXPECT_EQ(desk.classify(KeyDown{.key = KeyID::f14, .flags = EventFlags::ownFunctionKey}),
                  PillInput::shortcut({text("Ctrl"), text("F14")}, std::nullopt, false))
            << (pcBoard ? "on a PC board" : "");
    }
}

TEST(PillClassifier, JapaneseConversionKeysAreNamedAsTheBoardPrintsThem) {
    // The keys beside a JIS space bar arrive as Eisu and Kana whatever the keyboard; a PC board prints
    // Muhenkan and Henkan on them, and the pill names them so.
    const struct {
        bool pcBoard;
        KeyID key;
        std::string_view alone, withShift;
        const char* cap;
    } cases[] = {
        {false, KeyID::lang2Eisu, "英数 Eisu", "Shift 英数 Eisu", "英数"},
        {false, KeyID::lang1Kana, "かな Kana", "Shift かな Kana", "かな"},
        {true, KeyID::lang2Eisu, "無変換 Muhenkan", "Shift 無変換 Muhenkan", "無変換"},
        {true, KeyID::lang1Kana, "変換 Henkan", "Shift 変換 Henkan", "変換"},
    };
    for (const auto& k : cases) {
        Desk desk;
        desk.pcBoard = k.pcBoard;
        desk.held = {k.key};
        EXPECT_EQ(shown(desk.classify(down(k.key))), k.alone);
        desk.held = {KeyID::shiftLeft, k.key};
        EXPECT_EQ(shown(desk.classify(down(k.key))), k.withShift);
        desk.held = {KeyID::controlLeft, k.key};
        EXPECT_EQ(desk.classify(down(k.key)),
                  PillInput::shortcut({text("Ctrl"), text(k.cap)}, std::nullopt, false))
            << k.alone;
    }
}

TEST(PillClassifier, KeypadKeys) {
    // With Num Lock on, as the keypad's digits type.
    auto down = [](KeyID key) { return KeyDown{.key = key, .flags = EventFlags::numLock}; };
    Desk desk;
    desk.held = {KeyID::numpad5};
    EXPECT_EQ(desk.classify(down(KeyID::numpad5)), PillInput::typed("5"));
    desk.held = {KeyID::numpadDivide};
    EXPECT_EQ(desk.classify(down(KeyID::numpadDivide)), PillInput::typed("/"));

    desk.held = {KeyID::altRight, KeyID::numpad5};
    EXPECT_EQ(desk.classify(down(KeyID::numpad5)), PillInput::typed("5"));
    desk.names.emplace(Combo(opt, KeyID::numpad5), "Center");
    EXPECT_EQ(desk.classify(down(KeyID::numpad5)),
              PillInput::shortcut(desk.caps(opt, KeyID::numpad5), "Center", false));

    desk.typingVisible = false;
    EXPECT_EQ(desk.classify(down(KeyID::numpad5)), std::nullopt);
    desk.held = {KeyID::metaLeft, KeyID::numpad5};
    EXPECT_EQ(desk.classify(down(KeyID::numpad5)),
              PillInput::shortcut(desk.caps(cmd, KeyID::numpad5), std::nullopt, false));
    EXPECT_EQ(desk.composeCalls, 0);
}

TEST(PillClassifier, KeypadDigitsNavigateWhileNumLockIsOffAndShiftIsSpentOnlyOnADigit) {
    const struct {
        bool numLock;
        bool shift;
        KeyID key;
        std::string_view pill;
    } cases[] = {
        {false, false, KeyID::numpad1, "End"},
        {false, false, KeyID::numpad2, "\u2193 Down"},
        {false, false, KeyID::numpad3, "PgDn Page Down"},
        {false, false, KeyID::numpad4, "\u2190 Left"},
        {false, false, KeyID::numpad5, "Begin"},
        {false, false, KeyID::numpad6, "\u2192 Right"},
        {false, false, KeyID::numpad7, "Home"},
        {false, false, KeyID::numpad8, "\u2191 Up"},
        {false, false, KeyID::numpad9, "PgUp Page Up"},
        {false, false, KeyID::numpad0, "Insert"},
        {false, false, KeyID::numpadDecimal, "Del Delete"},
        {false, false, KeyID::numpadAdd, "typed +"},
        {false, false, KeyID::numpadDivide, "typed /"},
        {true, false, KeyID::numpad1, "typed 1"},
        {true, false, KeyID::numpad5, "typed 5"},
        {true, false, KeyID::numpadDecimal, "typed ."},
        // Shift is spent where it turns the keypad round to its digits; turning it to the navigation
        // keys, it goes to the application with them.
        {false, true, KeyID::numpad1, "typed 1"},
        {false, true, KeyID::numpadDecimal, "typed ."},
        {true, true, KeyID::numpad1, "Shift End"},
        {true, true, KeyID::numpad5, "Shift Begin"},
        {true, true, KeyID::numpad8, "Shift \u2191 Up"},
    };
    for (const auto& c : cases) {
        Desk desk;
        desk.pcBoard = true;
        desk.held = {c.key};
        if (c.shift)
            desk.held.insert(KeyID::shiftLeft);
        const auto input =
            desk.classify(KeyDown{.key = c.key, .flags = c.numLock ? EventFlags::numLock : uint64_t{0}});
        const auto* typed = input ? std::get_if<PillInput::Typed>(&input->value) : nullptr;
        EXPECT_EQ(typed ? "typed " + typed->text : shown(input), c.pill)
            << rawValue(c.key) << (c.numLock ? " num lock" : "") << (c.shift ? " shift" : "");
    }
    // A shortcut on a navigating keypad key is the navigation key's.
    Desk desk;
    desk.held = {KeyID::controlLeft, KeyID::numpad1};
    desk.names.emplace(Combo(KeyModifiers::control, KeyID::end), "Go to End");
    EXPECT_EQ(desk.classify(down(KeyID::numpad1)),
              PillInput::shortcut(desk.caps(KeyModifiers::control, KeyID::end), "Go to End", false));
}

TEST(PillClassifier, AComposeKeyStartsASequenceAndShowsNothingOfItsOwn) {
    const struct {
        KeySet composeKeys;
        KeySet held;
        KeyID key;
        std::string_view pill;  // "(nothing)" when the key shows nothing
        int composeCalls;
    } cases[] = {
        {{KeyID::lockKey}, {}, KeyID::lockKey, "(nothing)", 1},
        {{KeyID::altRight}, {}, KeyID::altRight, "(nothing)", 1},
        {{KeyID::capsLock}, {}, KeyID::capsLock, "(nothing)", 1},
        {{KeyID::lockKey}, {KeyID::shiftLeft}, KeyID::lockKey, "(nothing)", 1},
        // With Ctrl the applications see a shortcut, not a sequence.
        {{KeyID::lockKey}, {KeyID::controlLeft}, KeyID::lockKey, "shortcut", 0},
        // Where the layout has no Compose key, Menu is Menu.
        {{}, {}, KeyID::lockKey, "Menu", 0},
    };
    for (const auto& c : cases) {
        Desk desk;
        desk.pcBoard = true;
        desk.legends.composeKeys = c.composeKeys;
        desk.composed = PendingDeadKey{};
        desk.held = c.held;
        desk.held.insert(c.key);
        const auto input = desk.classify(down(c.key));
        const bool shortcut = input && std::holds_alternative<PillInput::Shortcut>(input->value);
        EXPECT_EQ(!input ? "(nothing)" : shortcut ? "shortcut" : shown(input), c.pill) << rawValue(c.key);
        EXPECT_EQ(desk.composeCalls, c.composeCalls) << rawValue(c.key);
    }
}

TEST(PillClassifier, MediaKeys) {
    Desk desk;
    desk.typingVisible = false;
    EXPECT_EQ(desk.classify(MediaKeyEvent{.key = MediaKey::soundUp, .isDown = false}), std::nullopt);
    EXPECT_EQ(desk.classify(MediaKeyEvent{.key = MediaKey::illuminationUp, .isDown = true}),
              PillInput::special({symbol("light.max")}, "Keyboard Brighter", false));
    desk.repeated = true;
    EXPECT_EQ(desk.classify(MediaKeyEvent{.key = MediaKey::illuminationDown, .isDown = true}),
              PillInput::special({symbol("light.min")}, "Keyboard Dimmer", true));
    desk.repeated = false;
    desk.held = {KeyID::metaLeft, KeyID::shiftLeft};
    EXPECT_EQ(desk.classify(MediaKeyEvent{.key = MediaKey::rewind, .isDown = true}),
              PillInput::shortcut({text("Shift"), text("Super"), symbol("backward")}, "Previous", false));
    desk.held = {KeyID::fn, KeyID::shiftLeft};
    EXPECT_EQ(desk.classify(MediaKeyEvent{.key = MediaKey::play, .isDown = true}),
              PillInput::special({text("Shift"), symbol("playpause")}, "Play or Pause", false));
}

TEST(PillClassifier, SecondStepOfTwoStepShortcut) {
    Desk desk;
    desk.chordAfter = Combo(cmd, KeyID::keyK);
    desk.chordName = "Comment Line";
    desk.held = {KeyID::metaLeft, KeyID::keyC};
    const auto chord =
        PillInput::chord(desk.caps(cmd, KeyID::keyK), desk.caps(cmd, KeyID::keyC), "Comment Line");
    EXPECT_EQ(desk.classify(down(KeyID::keyC)), chord);
    desk.typingVisible = false;
    EXPECT_EQ(desk.classify(down(KeyID::keyC)), chord);
    EXPECT_EQ(desk.nameCalls, 0);

    // Typing hidden and only shift held: the step is typing, so it shows nothing and goes no further.
    desk.held = {KeyID::shiftLeft, KeyID::keyC};
    EXPECT_EQ(desk.classify(down(KeyID::keyC)), std::nullopt);
    EXPECT_EQ(desk.composeCalls + desk.toolCalls + desk.nameCalls, 0);

    // Auto-repeat and modifier keys never complete a chord.
    desk.chordCalls = 0;
    desk.typingVisible = true;
    EXPECT_EQ(desk.classify(down(KeyID::keyC, true)), PillInput::typed("C"));
    EXPECT_EQ(desk.classify(down(KeyID::shiftLeft)), std::nullopt);
    EXPECT_EQ(desk.chordCalls, 0);

    // An unnamed second step is classified as usual.
    desk.chordName.reset();
    EXPECT_EQ(desk.classify(down(KeyID::keyC)), PillInput::typed("C"));
    EXPECT_EQ(desk.chordCalls, 1);
}

TEST(PillClassifier, ShowsNothingForModifierKeysAndOtherEvents) {
    Desk desk;
    desk.held = {KeyID::shiftLeft, KeyID::controlLeft, KeyID::altLeft,
                 KeyID::metaLeft,  KeyID::fn,          KeyID::capsLock};
    for (KeyID key : {KeyID::capsLock, KeyID::shiftLeft, KeyID::controlRight, KeyID::altRight,
                      KeyID::metaLeft, KeyID::fn, KeyID::touchID}) {
        EXPECT_EQ(desk.classify(down(key)), std::nullopt) << rawValue(key);
    }
    desk.held = {KeyID::keyA};
    EXPECT_EQ(desk.classify(KeyUp{.key = KeyID::keyA}), std::nullopt);
    EXPECT_EQ(desk.classify(FlagsChanged{.key = KeyID::shiftLeft, .flags = EventFlags::shift}), std::nullopt);
    EXPECT_EQ(desk.composeCalls + desk.nameCalls + desk.toolCalls, 0);
}

TEST(PillClassifier, AccentLeftByAnEndingKey) {
    Desk desk;
    desk.held = {KeyID::enter};
    desk.composed = TypedText{"´\r"};
    EXPECT_EQ(desk.accent(down(KeyID::enter)), "´");
    desk.held = {KeyID::shiftLeft, KeyID::arrowLeft};
    desk.composed = TypedText{"\x1c^"};
    EXPECT_EQ(desk.accent(down(KeyID::arrowLeft)), "^");
    EXPECT_EQ(desk.composedWith, std::pair(KeyID::arrowLeft, shift));

    desk.composed = TypedText{"\x1c"};
    EXPECT_EQ(desk.accent(down(KeyID::arrowLeft)), std::nullopt);
    desk.composed = PendingDeadKey{};
    EXPECT_EQ(desk.accent(down(KeyID::arrowLeft)), std::nullopt);
    const int asked = desk.composeCalls;

    desk.composed = TypedText{"´\r"};
    desk.held = {KeyID::metaLeft, KeyID::enter};
    EXPECT_EQ(desk.accent(down(KeyID::enter)), std::nullopt);
    desk.held = {KeyID::keyE};
    EXPECT_EQ(desk.accent(down(KeyID::keyE)), std::nullopt);
    EXPECT_EQ(desk.accent(KeyUp{.key = KeyID::enter}), std::nullopt);
    desk.held = {KeyID::enter};
    desk.typingVisible = false;
    EXPECT_EQ(desk.accent(down(KeyID::enter)), std::nullopt);
    EXPECT_EQ(desk.composeCalls, asked);
}

TEST(PillClassifier, ComboOfAKeyDown) {
    const KeySet held{KeyID::metaRight, KeyID::shiftLeft, KeyID::keyZ};
    EXPECT_EQ(PillClassifier::combo(down(KeyID::keyZ), held), Combo(cmd | shift, KeyID::keyZ));
    EXPECT_EQ(PillClassifier::combo(down(KeyID::shiftLeft), held), std::nullopt);
    EXPECT_EQ(PillClassifier::combo(KeyUp{.key = KeyID::keyZ}, held), std::nullopt);
}

TEST(PillClassifier, Tables) {
    EXPECT_EQ(PillClassifier::words().size(), 20u + 19u);
    EXPECT_EQ(PillClassifier::words().at(KeyID::lockKey), "Menu");  // where X reports the Menu key
    EXPECT_EQ(PillClassifier::words().at(KeyID::f19), "F19");
    EXPECT_EQ(PillClassifier::keypadCharacters().size(), 17u);
    EXPECT_FALSE(PillClassifier::keypadCharacters().contains(KeyID::numpadEnter));
    EXPECT_EQ(PillClassifier::accentEnders().size(), 14u);

    const auto& printed = PillClassifier::printedFunctions();
    // F3 to F6 are named by another desktop's own functions there: on Linux they stay F-keys.
    ASSERT_EQ(printed.size(), 8u);
    for (KeyID key : {KeyID::f3, KeyID::f4, KeyID::f5, KeyID::f6})
        EXPECT_FALSE(printed.contains(key)) << rawValue(key);
    EXPECT_EQ(printed.at(KeyID::f11), (PillClassifier::PrintedFunction{"Volume Down", "speaker.wave.1"}));

    const auto& media = PillClassifier::mediaKeys();
    ASSERT_EQ(media.size(), 12u);
    EXPECT_EQ(media.at(MediaKey::fast), printed.at(KeyID::f9));
    EXPECT_EQ(media.at(MediaKey::brightnessDown), printed.at(KeyID::f1));
    EXPECT_EQ(media.at(MediaKey::mute), (PillClassifier::PrintedFunction{"Mute", "speaker.slash"}));
}

}  // namespace
}  // namespace orvanta
