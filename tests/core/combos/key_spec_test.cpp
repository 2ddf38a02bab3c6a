#include "core/combos/key_spec.h"

#include <gtest/gtest.h>

#include "core/combos/menu_key_characters.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers fn = KeyModifiers::function;

uint16_t code(KeyID key) {
    return *macKeyCode(key);
}

TEST(KeySpec, CanonicalForm) {
    const struct {
        std::string_view written, canonical;
    } cases[] = {
        {"CMD+Shift+K", "shift+cmd+k"},
        {"cmd+shift+[KeyK]", "shift+cmd+[KeyK]"},
        {"cmd+[keyk]", "cmd+[KeyK]"},
        {"alt+x", "opt+x"},
        {"fn+ctrl+alt+cmd+a", "ctrl+opt+cmd+fn+a"},
        {"cmd+plus", "cmd+plus"},
        {"cmd+PLUS", "cmd+plus"},
        {"cmd+k cmd+l", "cmd+k cmd+l"},
        {"Return", "return"},
        {"cmd+delete", "cmd+delete"},
        {"cmd+[delete]", "cmd+forwarddelete"},
        {"ctrl+F19", "ctrl+f19"},
        {"cmd+[f5]", "cmd+f5"},
        {"cmd+[NumLock]", "cmd+[NumLock]"},
        {"shift+⇤", "shift+tab"},
        {"⇤", "shift+tab"},
        {"cmd+↩", "cmd+return"},
        {"cmd+\uF704", "cmd+f1"},
        {"cmd+?\u20DD", "cmd+[Help]"},
        {"cmd+É", "cmd+é"},
        {"[", "["},
        {"cmd+]", "cmd+]"},
        // Linux's words read as the files' own.
        {"Super+Shift+K", "shift+cmd+k"},
        {"win+k", "cmd+k"},
        {"meta+left", "cmd+left"},
        {"ctrl+alt+super+t", "ctrl+opt+cmd+t"},
        {"altgr+e", "opt+e"},
        {"hyper+k", "ctrl+opt+shift+cmd+k"},
        {"fn+super+f5", "cmd+fn+f5"},
    };
    for (const auto& c : cases) {
        auto steps = KeySpec::parse(c.written);
        ASSERT_TRUE(steps) << c.written;
        EXPECT_EQ(KeySpec::format(*steps), c.canonical) << c.written;
    }
}

TEST(KeySpec, RefusedTexts) {
    const std::string_view refused[] = {
        "",
        "cmd+",
        "cmd++",
        "+",
        "cmd+k  cmd+l",  // two spaces make an empty step
        "a b c",
        " cmd+k",
        "cmd+k ",
        "cmd+[nosuchkey]",
        "cmd+[]]",
        "cmd+[TouchID]",  // no key code to name
        "cmd+f20",
        "cmd+\t",
        "cmd+\u00A0",  // no-break space
        "cmd+\u0085",  // a control character
        "cmd+ab",
        "command+k",
        "cmd+shift",
        "cmd+\xff",   // malformed UTF-8
        "cmd+\xc3",   // truncated sequence
        "cmd+cmd+k",  // a modifier written twice
        "alt+opt+x",
        "shift+ctrl+SHIFT+a",
        "super+cmd+k",
        "win+meta+k",
        "alt+altgr+x",
        "hyper+shift+k",
        "shift+hyper+k",
        "rsuper+k",  // a step names no side
        "lctrl+k",
        "windows+k",
    };
    for (auto text : refused)
        EXPECT_FALSE(KeySpec::parse(text)) << text;
}

TEST(KeySpec, KeysAreBounded) {
    std::string marked = "e";  // one grapheme however many combining marks it carries
    for (int i = 0; i < 40; ++i)
        marked += "\u0301";
    std::string repeated;
    for (int i = 0; i < 30000; ++i)
        repeated += "cmd+";
    const std::string refused[] = {
        "cmd+" + marked,
        "cmd+" + std::string(1 << 20, 'a'),
        repeated + "k",
        "cmd+k " + std::string(KeySpec::maxTextBytes, 'x'),
    };
    for (const std::string& text : refused)
        EXPECT_FALSE(KeySpec::parse(text)) << text.substr(0, 40);
    // The longest characters people type as one key still read.
    for (std::string_view text :
         {"cmd+\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "opt+\U0001F1E9\U0001F1EA"})
        EXPECT_TRUE(KeySpec::parse(text)) << text;
}

TEST(KeySpec, ParsedSteps) {
    using Steps = std::vector<KeySignature>;
    EXPECT_EQ(KeySpec::parse("cmd+plus"), (Steps{{cmd, std::nullopt, "+"}}));
    EXPECT_EQ(KeySpec::parse("alt+x"), KeySpec::parse("opt+x"));
    EXPECT_EQ(KeySpec::parse("CMD+Shift+K"), (Steps{{cmd | shift, std::nullopt, "k"}}));
    EXPECT_EQ(KeySpec::parse("cmd+[keyk]"), (Steps{{cmd, code(KeyID::keyK)}}));
    EXPECT_EQ(KeySpec::parse("cmd+delete"), (Steps{{cmd, code(KeyID::backspace)}}));
    EXPECT_EQ(KeySpec::parse("cmd+[delete]"), (Steps{{cmd, code(KeyID::forwardDelete)}}));
    EXPECT_EQ(KeySpec::parse("enter"), (Steps{{{}, code(KeyID::numpadEnter)}}));
    EXPECT_EQ(KeySpec::parse("cmd+k cmd+l"), (Steps{{cmd, std::nullopt, "k"}, {cmd, std::nullopt, "l"}}));
}

TEST(KeySpec, FormatOfSignaturesFromOtherSources) {
    const struct {
        KeySignature step;
        std::string_view expected;
    } cases[] = {
        {{{}, std::nullopt, "⇤"}, "shift+tab"},
        {{cmd, std::nullopt, "\x19"}, "shift+cmd+tab"},
        {{{}, code(KeyID::tab), "⇤"}, "tab"},  // a known code wins over the character
        {{{}}, "?"},
        {{{}, code(KeyID::f1)}, "f1"},
        {{{}, code(KeyID::keyA)}, "[KeyA]"},
        {{cmd, code(KeyID::keyK), "x"}, "cmd+[KeyK]"},
        {{{}, 200}, "[200]"},
        {{{}, 200, "←"}, "left"},
        {{{}, std::nullopt, "\uF716"}, "f19"},
        {{{}, std::nullopt, "f7"}, "f7"},
        {{{}, std::nullopt, "\r"}, "return"},
        {{{}, std::nullopt, "+"}, "plus"},
        {{fn | ctrl | opt | shift | cmd, std::nullopt, "q"}, "ctrl+opt+shift+cmd+fn+q"},
    };
    for (const auto& c : cases) {
        const KeySignature steps[] = {c.step};
        EXPECT_EQ(KeySpec::format(steps), c.expected) << c.step.storageKey();
    }
}

TEST(KeySpec, PhysicalFormNamesKeysNotCharacters) {
    const Combo chord[] = {Combo(ctrl | opt | shift | cmd, KeyID::keyK), Combo(fn, KeyID::f5)};
    EXPECT_EQ(KeySpec::physical(chord), "ctrl+opt+shift+cmd+[KeyK] f5");
    EXPECT_EQ(KeySpec::physical({}), "");
}

TEST(KeySpec, PhysicalFormOfEveryKeyParsesBackToItsKeyCode) {
    for (KeyID key : allKeyIDs()) {
        auto keyCode = macKeyCode(key);
        if (!keyCode)
            continue;
        const Combo combo[] = {Combo(cmd | opt, key)};
        auto steps = KeySpec::parse(KeySpec::physical(combo));
        ASSERT_TRUE(steps) << rawValue(key);
        ASSERT_EQ(steps->size(), 1u);
        EXPECT_EQ(steps->front(), KeySignature(cmd | opt, keyCode)) << rawValue(key);
    }
}

TEST(KeySpec, Tables) {
    EXPECT_EQ(KeySpec::keyNames().size(), 15u + 19u);
    EXPECT_EQ(KeySpec::namesByKey().size(), KeySpec::keyNames().size());
    EXPECT_EQ(KeySpec::physicalCodes().size(), keyIDCount - 1);  // all but TouchID
    EXPECT_EQ(KeySpec::physicalCodes().at("numpadenter"), code(KeyID::numpadEnter));
}

TEST(MenuKeyCharacters, LookUp) {
    EXPECT_EQ(MenuKeyCharacters::table().size(), 37u + 2u * 19u);
    const struct {
        std::string_view character;
        std::optional<KeyID> expected;
    } cases[] = {
        {"↩", KeyID::enter},        {"\x03", KeyID::numpadEnter},
        {"\x7f", KeyID::backspace}, {"\uF728", KeyID::forwardDelete},
        {"?\u20DD", KeyID::help},   {"かな", KeyID::lang1Kana},
        {"\uF704", KeyID::f1},      {"\uF716", KeyID::f19},
        {"f7", KeyID::f7},          {"f19", KeyID::f19},
        {"f20", std::nullopt},      {"\uF717", std::nullopt},
        {"F7", std::nullopt},       {"x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuKeyCharacters::key(c.character), c.expected) << c.character;
    EXPECT_TRUE(MenuKeyCharacters::backTab().contains("⇤"));
    EXPECT_TRUE(MenuKeyCharacters::backTab().contains("\x19"));
    EXPECT_EQ(MenuKeyCharacters::backTab().size(), 2u);
}

}  // namespace
}  // namespace orvanta
