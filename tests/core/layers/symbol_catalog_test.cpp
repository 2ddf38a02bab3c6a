#include "core/layers/symbol_catalog.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(SymbolCatalog, HoldsTwoHundredFortyEightNamesInFifteenGroupsEachWithWords) {
    EXPECT_EQ(SymbolCatalog::groups().size(), 15u);
    EXPECT_EQ(SymbolCatalog::names().size(), 248u);
    EXPECT_EQ(SymbolCatalog::names().front(), "globe");
    EXPECT_EQ(SymbolWords::table().size(), 251u);
    for (const std::string& name : SymbolCatalog::names())
        EXPECT_NE(SymbolWords::phrase(name), SymbolWords::unknown) << name;
}

TEST(SymbolCatalog, SearchesNamesAndGroupTitles) {
    const auto all = SymbolCatalog::matching("");
    EXPECT_EQ(all.size(), 248u);
    EXPECT_EQ(SymbolCatalog::matching("  "), all);
    EXPECT_EQ(SymbolCatalog::matching("."), all);
    const auto arrowsUp = SymbolCatalog::matching("Arrow UP");
    EXPECT_EQ(arrowsUp, (std::vector<std::string>{"square.and.arrow.up", "arrow.up", "arrow.up.right",
                                                  "arrow.up.arrow.down", "arrow.up.circle"}));
    // A word of a group title finds the whole group; a word may sit inside a longer one.
    EXPECT_EQ(SymbolCatalog::matching("money").size(), 20u);
    const auto circle = SymbolCatalog::matching("circle");
    EXPECT_NE(std::find(circle.begin(), circle.end(), "arrow.triangle.2.circlepath"), circle.end());
    EXPECT_TRUE(SymbolCatalog::matching("zebra").empty());
}

TEST(SymbolCatalog, DrawableKeepsWhatTheSystemCanDraw) {
    const auto kept = SymbolCatalog::drawable([](const std::string& name) { return name != "globe"; });
    EXPECT_EQ(kept.front().names.front(), "safari");
    // A group whose names are all undrawable is left out.
    const auto people =
        SymbolCatalog::drawable([](const std::string& name) { return name.starts_with("person"); });
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].title, "People");
}

TEST(SymbolWords, PhrasesLabelsAndKeyNames) {
    const struct {
        std::string_view name, phrase, label;
    } cases[] = {
        {"globe", "a globe", "Globe"},
        {"wifi", "the Wi-Fi sign", "Wi-Fi sign"},
        {"bubble.left.and.bubble.right", "two speech bubbles", "Two speech bubbles"},
        {"airpods", "earbuds", "Earbuds"},
        {"iphone", "a phone", "Phone"},
        {"no.such.symbol", "a symbol", "Symbol"},
        {"questionmark.app.dashed", "a question mark", "Question mark"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SymbolWords::phrase(c.name), c.phrase) << c.name;
        EXPECT_EQ(SymbolWords::label(c.name), c.label) << c.name;
    }
    EXPECT_EQ(SymbolWords::keyName("touchid"), "Fingerprint");
    EXPECT_EQ(SymbolWords::label("touchid"), "Fingerprint");
    EXPECT_EQ(SymbolWords::keyName("lock"), "Lock");
}

}  // namespace
}  // namespace orvanta
