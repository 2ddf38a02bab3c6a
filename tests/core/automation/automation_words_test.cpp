#include <gtest/gtest.h>

#include "core/automation/key_assignment.h"
#include "core/automation/key_name.h"
#include "core/automation/trigger_text.h"
#include "core/legends/command_key_map.h"

namespace orvanta {
namespace {

TEST(KeyName, CanonicalForms) {
    const struct {
        std::string written;
        std::optional<std::string> canonical;
    } cases[] = {
        {"A", "a"},
        {"ESC", "escape"},
        {"Backspace", "delete"},
        {"F5", "f5"},
        {"+", "plus"},
        {"%2b", "plus"},
        {"%2B", "plus"},
        {"%41", "a"},
        {"\u00E9", "\u00E9"},
        {"1", "1"},
        {"left", "left"},
        {std::string(33, 'a'), std::nullopt},
        {" ", std::nullopt},
        {"\t", std::nullopt},
        {"%20", std::nullopt},
        {"", std::nullopt},
        {"\uE000", std::nullopt},
        {"cmd+a", std::nullopt},
        {"a b", std::nullopt},
        {"cmd+q", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyName::canonical(c.written), c.canonical) << c.written;
}

TEST(KeyName, PhysicalKeyOnTheLayout) {
    const struct {
        std::string written;
        std::optional<KeyID> key;
    } cases[] = {
        {"A", KeyID::keyA},       {"esc", KeyID::escape},  {"F5", KeyID::f5}, {"left", KeyID::arrowLeft},
        {"1", KeyID::digit1},     {"shift", std::nullopt},  // a modifier carries no layer action
        {"\u00E9", std::nullopt},                           // no key of the US layout types it
        {"cmd+a", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyName::key(c.written, CommandKeyMap::us()), c.key) << c.written;
}

// Links keep the words they always had, so that a link written before reads as it did; and the names links
// are written with read as the same key.
TEST(KeyName, LinksKeepTheirWords) {
    const struct {
        std::string written;
        KeyID key;
    } cases[] = {
        {"delete", KeyID::backspace},
        {"backspace", KeyID::backspace},
        {"forwarddelete", KeyID::forwardDelete},
        {"return", KeyID::enter},
        {"enter", KeyID::numpadEnter},
        {"[NumpadEnter]", KeyID::numpadEnter},
        {"[Help]", KeyID::help},
        {"[Delete]", KeyID::forwardDelete},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyName::key(c.written, CommandKeyMap::us()), c.key) << c.written;
        const auto name = KeyName::canonical(c.written);
        ASSERT_TRUE(name) << c.written;
        EXPECT_EQ(KeyName::key(KeyName::written(*name), CommandKeyMap::us()), c.key)
            << c.written << " written as " << KeyName::written(*name);
    }
    EXPECT_EQ(KeyName::written("delete"), "backspace");
    EXPECT_EQ(KeyName::written("enter"), "[NumpadEnter]");
    const struct {
        std::string canonical;
        std::string spoken;
    } words[] = {{"delete", "backspace"}, {"forwarddelete", "delete"}, {"return", "enter"},
                 {"enter", "kpenter"},    {"[Help]", "insert"},        {"left", "left"}};
    for (const auto& w : words)
        EXPECT_EQ(KeyName::spoken(w.canonical), w.spoken) << w.canonical;
}

TEST(KeyAssignment, ReadsEachForm) {
    const struct {
        std::string text;
        std::optional<KeyAssignment> read;
    } cases[] = {
        {"hello", KeyAssignment::text("hello")},
        {"text:", std::nullopt},
        {"s:arrow.left", KeyAssignment::symbol("arrow.left")},
        {"symbol:star", KeyAssignment::symbol("star")},
        {"s:arrow.left|Back", KeyAssignment::symbolText("arrow.left", "Back")},
        {"symtext:star|Hi", KeyAssignment::symbolText("star", "Hi")},
        {"symtext:star", std::nullopt},
        {"s:Arrow", std::nullopt},
        {"s:.dot", std::nullopt},
        {"s:dot.", std::nullopt},
        {"a:org.gnome.TextEditor", KeyAssignment::app("org.gnome.TextEditor")},
        {"app:..bad", std::nullopt},
        {"Text:hi", KeyAssignment::text("Text:hi")},
        {"Note: ring", KeyAssignment::text("Note: ring")},
        {"text:-", KeyAssignment::text("-")},
        {std::string(121, 'x'), std::nullopt},
        {std::string(120, 'x'), KeyAssignment::text(std::string(120, 'x'))},
        {"one\ntwo", KeyAssignment::text("one two")},
        {"  padded\t", KeyAssignment::text("padded")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyAssignment::parse(c.text), c.read) << c.text;
}

// Too long is said only of a text refused for its words' length alone: never of one that reads, nor of
// one refused for its symbol or its application.
TEST(KeyAssignment, TooLongOnlyWhereTheWordsAloneAreRefused) {
    const std::string longest(120, 'x');
    const std::string over(121, 'x');
    const struct {
        std::string text;
        bool tooLong;
    } cases[] = {
        {"hello", false},
        {longest, false},
        {"  " + longest + "\t", false},
        {over, true},
        {"text:" + over, true},
        {"text:" + longest, false},
        {"Note:" + over, true},
        {"s:star|" + over, true},
        {"symtext:star|" + over, true},
        {"symtext:star|" + longest, false},
        {"s:Arrow|" + over, false},
        {"s:star", false},
        {"a:" + over, false},
        {"app:org.gnome.TextEditor", false},
        {"text:", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyAssignment::isTextTooLong(c.text), c.tooLong) << c.text;
        if (c.tooLong) {
            EXPECT_FALSE(KeyAssignment::parse(c.text)) << c.text;
        }
    }
}

TEST(KeyAssignment, WrittenFormReadsBackAsItself) {
    const KeyAssignment cases[] = {
        KeyAssignment::text("hello"),
        KeyAssignment::text("s:star"),
        KeyAssignment::text("-"),
        KeyAssignment::text("a:b.c"),
        KeyAssignment::symbol("star"),
        KeyAssignment::app("org.gnome.TextEditor"),
        KeyAssignment::symbolText("magnifyingglass", "Find"),
    };
    for (const auto& assignment : cases)
        EXPECT_EQ(KeyAssignment::parse(assignment.written()), assignment) << assignment.written();
    EXPECT_EQ(KeyAssignment::text("s:star").written(), "text:s:star");
    EXPECT_EQ(KeyAssignment::text("-").written(), "text:-");
    EXPECT_EQ(KeyAssignment::text("hello").written(), "hello");
}

TEST(KeyAssignment, LayerKeyShowsWordsAndNamesApps) {
    const std::string words(30, 'w');
    const LayerKey text = KeyAssignment::text(words).layerKey(nullptr);
    EXPECT_EQ(text.action, LayerAction::showSymbol(std::string(KeyAssignment::textSymbol), words));
    EXPECT_EQ(text.display, CapFace::text(std::string(24, 'w')));

    const auto named = [](const std::string& id) -> std::optional<std::string> {
        if (id == "org.gnome.TextEditor")
            return "  Text Editor\n";
        return std::string(" ");
    };
    EXPECT_EQ(KeyAssignment::app("org.gnome.TextEditor").layerKey(named).action,
              LayerAction::openApp("org.gnome.TextEditor", "Text Editor"));
    EXPECT_EQ(KeyAssignment::app("x.y").layerKey(named).action, LayerAction::openApp("x.y", "x.y"));
}

TEST(TriggerText, ReadsEitherKeyboardsWordsAndWritesLinuxOnes) {
    const struct {
        std::string text;
        std::optional<std::string> written;   // nothing: refused
        std::optional<std::string> portable;  // the links' form
    } cases[] = {
        {"rsuper-rshift", "rsuper-rshift", "rcmd-rshift"},
        {" RCMD-rshift ", "rsuper-rshift", "rcmd-rshift"},
        {"rwin+rshift", "rsuper-rshift", "rcmd-rshift"},
        {"Shift-rMeta", "rsuper-shift", "rcmd-shift"},
        {"lcommand", "lsuper", "lcmd"},
        {"super+shift", "super-shift", "cmd-shift"},
        {"win", "super", "cmd"},
        {"lsuper-rsuper", "lsuper-rsuper", "lcmd-rcmd"},
        {"lcmd-rcmd", "lsuper-rsuper", "lcmd-rcmd"},
        {"ctrl-alt", "alt-ctrl", "opt-ctrl"},
        {"control+option", "alt-ctrl", "opt-ctrl"},
        {"lalt", "lalt", "lopt"},
        {"ropt", "ralt", "ropt"},
        {"altgr", "ralt", "ropt"},
        {"AltGr-lalt", "lalt-ralt", "lopt-ropt"},
        {"lctrl-rcontrol", "lctrl-rctrl", "lctrl-rctrl"},
        {"fn-lctrl", "lctrl-fn", "lctrl-fn"},
        {"ctrl-opt-shift-cmd", "hyper", "hyper"},
        {"ctrl-alt-shift-super", "hyper", "hyper"},
        {"HYPER", "hyper", "hyper"},
        {"ctrl-alt-shift", "shift-alt-ctrl", "shift-opt-ctrl"},
        {"altgr-ralt", std::nullopt, std::nullopt},
        {"altgr-alt", std::nullopt, std::nullopt},
        {"laltgr", std::nullopt, std::nullopt},
        {"raltgr", std::nullopt, std::nullopt},
        {"lsuper-super", std::nullopt, std::nullopt},
        {"super-cmd", std::nullopt, std::nullopt},
        {"win-meta", std::nullopt, std::nullopt},
        {"lcmd-cmd", std::nullopt, std::nullopt},
        {"super--shift", std::nullopt, std::nullopt},
        {"-super", std::nullopt, std::nullopt},
        {"super-", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"lfn", std::nullopt, std::nullopt},
        {"rfn", std::nullopt, std::nullopt},
        {"hyper-fn", std::nullopt, std::nullopt},
        {"left-super", std::nullopt, std::nullopt},
        {"windows", std::nullopt, std::nullopt},
        {"command+RIGHTSHIFT", std::nullopt, std::nullopt},
        {std::string(65, 'a'), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto trigger = TriggerText::parse(c.text);
        ASSERT_EQ(trigger.has_value(), c.written.has_value()) << c.text;
        if (!trigger)
            continue;
        EXPECT_EQ(TriggerText::format(*trigger), *c.written) << c.text;
        EXPECT_EQ(TriggerText::formatPortable(*trigger), c.portable.value_or("")) << c.text;
        // Both written forms read back as the same trigger.
        EXPECT_EQ(TriggerText::parse(TriggerText::format(*trigger)), trigger) << c.text;
        EXPECT_EQ(TriggerText::parse(TriggerText::formatPortable(*trigger)), trigger) << c.text;
    }
    EXPECT_EQ(TriggerText::parse("rsuper-rshift"),
              LayerTrigger({TriggerPart(TriggerModifier::command, TriggerPart::Side::right),
                            TriggerPart(TriggerModifier::shift, TriggerPart::Side::right)}));
    EXPECT_EQ(TriggerText::parse("altgr"),
              LayerTrigger({TriggerPart(TriggerModifier::option, TriggerPart::Side::right)}));
    EXPECT_EQ(TriggerText::parse("hyper"), LayerTrigger::hyper());
}

}  // namespace
}  // namespace orvanta
