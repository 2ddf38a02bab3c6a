#include <gtest/gtest.h>

#include "core/shortcuts/harvested_table.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;

TEST(ShortcutTable, IncompleteWheneverTruncatedOrReadsFailed) {
    EXPECT_FALSE(ShortcutTable("a", "A", {}, 0, 0, false, 0, false).incomplete());
    EXPECT_TRUE(ShortcutTable("a", "A", {}, 0, 0, true, 0, false).incomplete());
    EXPECT_TRUE(ShortcutTable("a", "A", {}, 0, 0, false, 2, false).incomplete());
    const ShortcutTable marked = ShortcutTable("a", "A", {}, 0.5, 7, false, 0, false).markedIncomplete();
    EXPECT_TRUE(marked.incomplete());
    EXPECT_EQ(marked.structureHash(), 7);
}

TEST(ShortcutTable, LookupByKeyCodeThenCharacterFirstItemWins) {
    const ShortcutTable table("a", "A",
                              {
                                  {"Quit", KeySignature(cmd, 12, "q"), {"File", "Quit"}},
                                  {"Also Quit", KeySignature(cmd, 12), {"File", "Also Quit"}},
                                  {"Query", KeySignature(cmd, std::nullopt, "y"), {"Edit", "Query"}},
                              },
                              0, 0, false, 0, false);
    EXPECT_EQ(table.item(12, cmd)->title, "Quit");
    EXPECT_EQ(table.item(99, cmd, "Q")->title, "Quit");
    EXPECT_EQ(table.item(99, cmd, "y")->title, "Query");
    // The key-code key is asked first and answers another item.
    EXPECT_EQ(table.item(12, cmd, "y")->title, "Quit");
    EXPECT_EQ(table.item(99, cmd), nullptr);
    EXPECT_EQ(table.item(12, KeyModifiers::shift), nullptr);
    EXPECT_TRUE(table.bySignature().contains("1:k12"));
    EXPECT_TRUE(table.bySignature().contains("1:cq"));
}

TEST(HarvestedItem, JSONRoundTripNeedsAllThreeKeys) {
    const HarvestedItem item{"Bold", KeySignature(cmd, 11, "b"), {"Format", "Font", "Bold"}};
    const auto back = harvestedItemFromJSON(toJSON(item));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, item);
    HarvestedItem suspect = item;
    suspect.suspect = true;
    EXPECT_EQ(harvestedItemFromJSON(toJSON(suspect)), suspect);
    for (std::string_view key : {"title", "signature", "menuPath"}) {
        JSONValue json = toJSON(item);
        json.asObject()->erase(std::string(key));
        EXPECT_FALSE(harvestedItemFromJSON(json)) << key;
    }
}

}  // namespace
}  // namespace orvanta
