#include "core/legends/legend_provider.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/table_layout.h"

namespace orvanta {
namespace {

using testing::TableLayout;

LegendSet legendsOf(const TableLayout& layout) {
    return LegendProvider::legends(std::make_shared<TableLayout>(layout));
}

TEST(LegendProvider, USLayout) {
    const LegendSet set = legendsOf(testing::usLayout());
    EXPECT_EQ(set.sourceName, "U.S.");
    // Letters, digits and the eleven punctuation keys; the space bar never has legends.
    EXPECT_EQ(set.legends.size(), 47u);
    EXPECT_FALSE(set.legends.contains(KeyID::space));
    EXPECT_TRUE(set.command.empty());
    EXPECT_EQ(set.legends.at(KeyID::keyA), (KeyLegends{"a", "A", "å", "Å", "A", std::nullopt}));
    EXPECT_EQ(set.legends.at(KeyID::digit1), (KeyLegends{"1", "!", "º", "‚", "1", DualLegend{"!", "1"}}));
    EXPECT_EQ(set.legends.at(KeyID::slash), (KeyLegends{"/", "?", "÷", "¿", "/", DualLegend{"?", "/"}}));
    // A layer that types nothing stays empty without costing the key its other legends.
    EXPECT_EQ(set.legends.at(KeyID::keyK).optionShift, "");
    ASSERT_NE(set.typing, nullptr);
    EXPECT_EQ(set.typing->identity(), layoutIdentity(testing::usLayout()));
}

TEST(LegendProvider, LegendsFollowTheLayout) {
    const struct {
        const char* layout;
        TableLayout (*make)();
        KeyID key;
        KeyLegends legends;
    } cases[] = {
        {"German Y key types z", testing::germanLayout, KeyID::keyY, {"z", "Z", "Ω", "ˇ", "Z", std::nullopt}},
        {"German ß keeps its lower case",
         testing::germanLayout,
         KeyID::minus,
         {"ß", "?", "¿", "˙", "ß", DualLegend{"?", "ß"}}},
        {"German umlaut", testing::germanLayout, KeyID::semicolon, {"ö", "Ö", "œ", "Œ", "Ö", std::nullopt}},
        {"French é shifts to 2",
         testing::frenchLayout,
         KeyID::digit2,
         {"é", "2", "", "", "É", DualLegend{"2", "é"}}},
        {"French A key types q", testing::frenchLayout, KeyID::keyA, {"q", "Q", "‡", "Ω", "Q", std::nullopt}},
        {"Russian letter", testing::russianLayout, KeyID::keyA, {"ф", "Ф", "å", "Å", "Ф", std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(legendsOf(c.make()).legends.at(c.key), c.legends) << c.layout;
    }
}

TEST(LegendProvider, CommandCharactersWhereTheCommandLayerDiffers) {
    const LegendSet russian = legendsOf(testing::russianLayout());
    EXPECT_EQ(russian.command.at(KeyID::keyA), "A");
    EXPECT_EQ(russian.command.at(KeyID::keyZ), "Z");
    EXPECT_EQ(russian.command.at(KeyID::bracketLeft), "[");
    EXPECT_FALSE(russian.command.contains(KeyID::digit1));
    EXPECT_FALSE(russian.command.contains(KeyID::slash));

    // Command typing the upper case of the plain letter is the same letter.
    auto layout = testing::usLayout();
    layout.keys[KeyID::keyB].command = "B";
    layout.keys[KeyID::keyC].command = "";
    EXPECT_TRUE(legendsOf(layout).command.empty());
}

TEST(LegendProvider, DeadKeyPrintsItsMarkAndLeavesTheNextKeyAlone) {
    auto layout = std::make_shared<TableLayout>(testing::germanLayout());
    const LegendSet set = LegendProvider::legends(layout);
    EXPECT_EQ(set.legends.at(KeyID::equal).base, "´");
    EXPECT_EQ(set.legends.at(KeyID::equal).shift, "`");
    EXPECT_EQ(set.legends.at(KeyID::bracketLeft).base, "ü");
    for (const auto& request : layout->requests) {
        EXPECT_EQ(request.action, KeyAction::display);
        EXPECT_EQ(request.options, KeyTranslationOptions::noDeadKeys);
        EXPECT_EQ(request.maxLength, 8u);
    }
    // Four layers and the Command layer for each of the keys that can print.
    EXPECT_EQ(layout->requests.size(), 5u * 47u + 4u * 3u);
}

TEST(LegendProvider, NothingPrintableGivesNoLegend) {
    auto layout = testing::usLayout();
    layout.keys[KeyID::keyQ] = {"\t", "\x1b", "", "\x7f"};
    layout.keys[KeyID::keyW] = {"w", "\tW", "", ""};
    // Only joiners, overrides, private-use characters and soft hyphens: nothing would draw.
    layout.keys[KeyID::keyR] = {"\u200D", "\u202E", "\uE000", "\u00AD"};
    layout.failingKeys = {KeyID::keyE};
    const LegendSet set = legendsOf(layout);
    EXPECT_FALSE(set.legends.contains(KeyID::keyQ));
    EXPECT_FALSE(set.legends.contains(KeyID::keyR));
    EXPECT_FALSE(set.legends.contains(KeyID::keyE));
    EXPECT_EQ(set.legends.at(KeyID::keyW), (KeyLegends{"w", "", "", "", "W", std::nullopt}));
}

TEST(LegendProvider, ShortLayoutDataGivesAnEmptySet) {
    auto layout = testing::usLayout();
    layout.bytes.resize(39);
    const LegendSet set = legendsOf(layout);
    EXPECT_TRUE(set.legends.empty());
    EXPECT_TRUE(set.command.empty());
    EXPECT_EQ(set.sourceName, "U.S.");
    EXPECT_EQ(set.typing, nullptr);
    EXPECT_EQ(LegendProvider::translate(0x00, 0, layout), "");

    layout.bytes.resize(40);
    EXPECT_EQ(legendsOf(layout).legends.size(), 47u);
    EXPECT_EQ(LegendProvider::legends(nullptr), LegendSet{});
}

TEST(LegendProvider, DualLegend) {
    const struct {
        const char *base, *shift;
        std::optional<DualLegend> dual;
    } cases[] = {
        {"1", "!", DualLegend{"!", "1"}}, {"é", "2", DualLegend{"2", "é"}},
        {"a", "A", std::nullopt},         {"ф", "Ф", std::nullopt},
        {"ß", "SS", std::nullopt},        {"ß", "?", DualLegend{"?", "ß"}},
        {"-", "-", std::nullopt},         {"", "!", std::nullopt},
        {"1", "", std::nullopt},          {"ab", "AB", DualLegend{"AB", "ab"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LegendProvider::dual(c.base, c.shift), c.dual) << c.base << " " << c.shift;
    }
}

TEST(LegendSet, TypingsCompareByIdentity) {
    const auto us = testing::usLayout();
    EXPECT_EQ(legendsOf(us), legendsOf(us));

    auto otherBytes = us;
    otherBytes.bytes[0] ^= 1;
    EXPECT_NE(legendsOf(us), legendsOf(otherBytes));

    LegendSet withoutTyping = legendsOf(us);
    withoutTyping.typing = nullptr;
    EXPECT_NE(withoutTyping, legendsOf(us));
    EXPECT_EQ(withoutTyping, withoutTyping);
}

TEST(LegendProvider, InvisibleAndDirectionalTextIsMadePrintable) {
    const std::pair<std::string, std::string> table[] = {
        {"\u202E", ""},              // right-to-left override alone
        {"\u2066", ""},              // left-to-right isolate alone
        {"\u200F", ""},              // right-to-left mark
        {"\u200D", ""},              // zero-width joiner
        {"\u200C", ""},              // zero-width non-joiner
        {"\u00AD", ""},              // soft hyphen
        {"\u00A0", ""},              // no-break space
        {"\uE60B", ""},              // private use
        {"\u0301", "\u25CC\u0301"},  // a bare combining mark
        {"a\u202Eb", "ab"},          // an override inside text would reorder what follows
        {"\u05D0", "\u05D0"},        // right-to-left letters stay
        {"\u00E9", "\u00E9"},
        {"", ""},
    };
    for (const auto& [text, printable] : table)
        EXPECT_EQ(LegendProvider::printableLegend(text), printable) << text;
}

}  // namespace
}  // namespace orvanta
