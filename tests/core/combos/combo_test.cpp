#include "core/combos/combo.h"

#include <gtest/gtest.h>

#include "core/legends/legend_set.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers fn = KeyModifiers::function;

TEST(Combo, DropsTheFnThatKeysCarryByThemselves) {
    for (KeyID key :
         {KeyID::f5, KeyID::f19, KeyID::arrowLeft, KeyID::home, KeyID::forwardDelete, KeyID::numpadClear}) {
        EXPECT_EQ(Combo(fn | cmd, key).modifiers, cmd) << rawValue(key);
        EXPECT_EQ(Combo(fn | cmd, key), Combo(cmd, key)) << rawValue(key);
    }
    for (KeyID key : {KeyID::keyA, KeyID::space, KeyID::enter, KeyID::numpad1})
        EXPECT_EQ(Combo(fn | cmd, key).modifiers, fn | cmd) << rawValue(key);
}

TEST(Combo, EventFlagsCarryTheLeftDeviceBits) {
    EXPECT_EQ(Combo(ctrl | opt | shift | cmd | fn, KeyID::keyA).eventFlags(), 0x9E002Bu);
    EXPECT_EQ(Combo(shift, KeyID::keyA).eventFlags(), 0x20002u);
    EXPECT_EQ(Combo(fn, KeyID::keyA).eventFlags(), 0x800000u);
    EXPECT_EQ(Combo(fn, KeyID::f5).eventFlags(), 0u);
    EXPECT_EQ(Combo({}, KeyID::keyA).eventFlags(), 0u);
}

TEST(Combo, FromEventFlagsReadsGenericBitsAndDropsImpliedFn) {
    // Right command and fn, as an F-key press reports them.
    uint64_t flags = 0x100000 | 0x10 | 0x800000 | 0x10000;
    EXPECT_EQ(Combo::fromEventFlags(flags, KeyID::f5), Combo(cmd, KeyID::f5));
    EXPECT_EQ(Combo::fromEventFlags(flags, KeyID::keyK), Combo(cmd | fn, KeyID::keyK));
    auto posted = Combo(ctrl | opt | shift | cmd | fn, KeyID::keyK);
    EXPECT_EQ(Combo::fromEventFlags(posted.eventFlags(), posted.key), posted);
}

TEST(Combo, FixedTables) {
    ASSERT_EQ(Combo::functionKeys().size(), 19u);
    EXPECT_EQ(Combo::functionKeys().front(), KeyID::f1);
    EXPECT_EQ(Combo::functionKeys().back(), KeyID::f19);
    EXPECT_EQ(Combo::fRow().size(), 19u);
    EXPECT_FALSE(Combo::fRow().contains(KeyID::escape));
    EXPECT_EQ(Combo::namedGlyphs().size(), 16u + 12u + 19u);
}

// A Cyrillic layout: the A key prints Ф but Command shortcuts on it use the Latin A.
class ComboKeycaps : public ::testing::Test {
protected:
    LegendSet cyrillic{
        .legends = {{KeyID::keyA, KeyLegends{"ф", "Ф", "ƒ", "Ƒ", "Ф", std::nullopt}},
                    {KeyID::keyS, KeyLegends{"ы", "Ы", "", "", "", std::nullopt}},
                    {KeyID::digit1, KeyLegends{"1", "!", "", "", "1", DualLegend{"!", "1"}}}},
        .sourceName = "Russian",
        .command = {{KeyID::keyA, "A"}},
        .typing = nullptr,
    };
    LegendSet empty;
};

TEST_F(ComboKeycaps, CommandShowsTheCommandLayerCharacter) {
    using T = std::vector<KeyCapText>;
    EXPECT_EQ(Combo(cmd, KeyID::keyA).keycaps(cyrillic),
              (T{KeyCapText::text("Super"), KeyCapText::text("A")}));
    EXPECT_EQ(Combo(shift, KeyID::keyA).keycaps(cyrillic),
              (T{KeyCapText::text("Shift"), KeyCapText::text("Ф")}));
    EXPECT_EQ(Combo(cmd, KeyID::keyB).keycaps(cyrillic),
              (T{KeyCapText::text("Super"), KeyCapText::text("B")}));
    EXPECT_EQ(Combo(fn | ctrl | opt | shift | cmd, KeyID::keyA).keycaps(cyrillic),
              (T{KeyCapText::text("fn"), KeyCapText::text("Ctrl"), KeyCapText::text("Alt"),
                 KeyCapText::text("Shift"), KeyCapText::text("Super"), KeyCapText::text("A")}));
    EXPECT_EQ(Combo(fn, KeyID::f5).keycaps(cyrillic), (T{KeyCapText::text("F5")}));
}

TEST_F(ComboKeycaps, GlyphOfEachKind) {
    const struct {
        KeyID key;
        KeyCapText expected;
    } cases[] = {
        {KeyID::escape, KeyCapText::text("esc")},
        {KeyID::space, KeyCapText::text("Space")},
        {KeyID::fn, KeyCapText::text("fn")},
        {KeyID::f13, KeyCapText::text("PrtSc")},  // Print Screen arrives in F13's place
        {KeyID::f16, KeyCapText::text("F16")},
        {KeyID::arrowUp, KeyCapText::text("↑")},
        {KeyID::keyA, KeyCapText::text("Ф")},
        {KeyID::keyS, KeyCapText::text("S")},  // an empty legend falls back to the US character
        {KeyID::digit1, KeyCapText::text("1")},
        {KeyID::intlSection, KeyCapText::text("§")},
        {KeyID::intlRo, KeyCapText::text("_")},
        {KeyID::intlYen, KeyCapText::text("¥")},
        {KeyID::capsLock, KeyCapText::text("⇪")},
        {KeyID::metaRight, KeyCapText::text("Super")},
        {KeyID::lang2Eisu, KeyCapText::text("英数")},
        {KeyID::help, KeyCapText::text("Ins")},
        {KeyID::numpadClear, KeyCapText::text("Num Lock")},
        {KeyID::numpadAdd, KeyCapText::text("+")},
        {KeyID::touchID, KeyCapText::symbol("touchid")},
        {KeyID::lockKey, KeyCapText::text("Menu")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Combo::glyph(c.key, cyrillic), c.expected) << rawValue(c.key);
    EXPECT_EQ(Combo::glyph(KeyID::keyA, empty), KeyCapText::text("A"));
    EXPECT_EQ(Combo::glyph(KeyID::bracketLeft, empty), KeyCapText::text("["));
}

TEST(KeyCapText, TextAndSymbolOfTheSameNameDiffer) {
    EXPECT_NE(KeyCapText::text("lock"), KeyCapText::symbol("lock"));
    EXPECT_NE(std::hash<KeyCapText>{}(KeyCapText::text("lock")),
              std::hash<KeyCapText>{}(KeyCapText::symbol("lock")));
    EXPECT_EQ(KeyCapText::symbol("lock").string(), "lock");
    EXPECT_TRUE(KeyCapText::symbol("lock").isSymbol());
}

}  // namespace
}  // namespace orvanta
