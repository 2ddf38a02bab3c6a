#include "app/settings/recorder/shortcut_check.h"

#include <gtest/gtest.h>

#include "input/hotkeys/x11_hot_keys.h"

namespace orvanta::testing {
namespace {

using Kind = ShortcutCheck::Kind;

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers alt = KeyModifiers::option;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers fn = KeyModifiers::function;

const SystemShortcutIndex& noSystem() {
    static const SystemShortcutIndex index;
    return index;
}

TEST(OrvantaShortcutCheck, ShortcutsThatWouldCatchTyping) {
    const struct {
        KeyModifiers modifiers;
        KeyID key;
        Kind expected;
    } cases[] = {
        {alt, KeyID::keyA, Kind::needsModifier},
        {alt, KeyID::digit1, Kind::needsModifier},
        {alt, KeyID::comma, Kind::needsModifier},
        {alt, KeyID::space, Kind::needsModifier},
        {alt, KeyID::numpad5, Kind::needsModifier},
        {alt | shift, KeyID::keyA, Kind::needsModifier},
        {alt, KeyID::arrowLeft, Kind::ok},
        {alt, KeyID::escape, Kind::ok},
        {alt, KeyID::enter, Kind::ok},
        {alt, KeyID::tab, Kind::ok},
        {alt, KeyID::f5, Kind::ok},
        {{}, KeyID::f12, Kind::ok},
        {shift, KeyID::f5, Kind::ok},
        {{}, KeyID::space, Kind::needsModifier},
        {{}, KeyID::tab, Kind::needsModifier},
        {shift, KeyID::tab, Kind::needsModifier},
        {cmd, KeyID::keyA, Kind::ok},
        {ctrl, KeyID::space, Kind::ok},
        {ctrl | shift, KeyID::digit4, Kind::ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrvantaShortcutCheck::check(Combo(c.modifiers, c.key), {}, noSystem()).kind, c.expected)
            << rawValue(c.key) << " with " << c.modifiers.rawValue;
}

TEST(OrvantaShortcutCheck, FnFirstThenOwnShortcutsThenTheDesktop) {
    const Combo ctrlAltK(ctrl | alt, KeyID::keyK);
    const std::vector<SystemShortcut> desktop{
        {1, "Lock Screen", KeySignature(ctrl | alt, std::nullopt, "k"), true},
        {2, "Switch Windows", KeySignature(alt, 48), true}};
    const SystemShortcutIndex system(desktop, CommandKeyMap::us());
    const OrvantaShortcutCheck::Taken own{{ctrlAltK, "Show or Hide"}, {ctrlAltK, "Click to Type"}};

    EXPECT_EQ(OrvantaShortcutCheck::check(Combo(fn | ctrl | alt, KeyID::keyK), own, system),
              ShortcutCheck::of(Kind::hasFn));
    // The program's own name wins over the desktop's, and the first of two entries is named.
    EXPECT_EQ(OrvantaShortcutCheck::check(ctrlAltK, own, system),
              ShortcutCheck::of(Kind::usedByOrvanta, "Show or Hide"));
    EXPECT_EQ(OrvantaShortcutCheck::check(ctrlAltK, {}, system),
              ShortcutCheck::of(Kind::usedBySystem, "Lock Screen"));
    EXPECT_EQ(OrvantaShortcutCheck::check(Combo(alt, KeyID::tab), {}, system),
              ShortcutCheck::of(Kind::usedBySystem, "Switch Windows"));
    EXPECT_EQ(OrvantaShortcutCheck::check(Combo(ctrl | alt, KeyID::keyJ), own, system),
              ShortcutCheck::of(Kind::ok));
}

TEST(OrvantaShortcutCheck, HotKeyFormBothWays) {
    const auto hotKey = hotKeyCombo(Combo(ctrl | alt | cmd, KeyID::keyK));
    ASSERT_TRUE(hotKey);
    EXPECT_EQ(*hotKey, (HotKeyCombo{40, 6400}));
    EXPECT_EQ(comboFromHotKey(*hotKey), Combo(ctrl | alt | cmd, KeyID::keyK));
    // Bits other than the four modifiers are ignored; unknown codes give nothing.
    EXPECT_EQ(comboFromHotKey({17, 6400 | 0x8000}), Combo(ctrl | alt | cmd, KeyID::keyT));
    EXPECT_EQ(comboFromHotKey({0x10000, 256}), std::nullopt);
    EXPECT_EQ(hotKeyCombo(Combo(fn | cmd, KeyID::keyK)), std::nullopt);
}

TEST(ShortcutText, SignsRunTogetherWordsAreJoined) {
    const LegendSet legends;
    const std::string written = shortcutText(Combo(ctrl | alt | cmd, KeyID::keyK), legends);
    bool words = false;
    for (const std::string& glyph : (ctrl | alt | cmd).glyphs())
        words = words || glyph.size() > 3;
    // Whatever the modifiers are called, the key comes last and nothing is doubled.
    EXPECT_TRUE(written.ends_with(words ? "+K" : "K")) << written;
    EXPECT_EQ(written.find("++"), std::string::npos);
}

}  // namespace
}  // namespace orvanta::testing
