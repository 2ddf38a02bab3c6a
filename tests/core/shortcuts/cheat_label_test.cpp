#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shortcuts/cheat_label.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

// A keycap that holds a number of characters, recording what it was asked.
struct Cap {
    std::size_t characters;
    std::vector<std::string> asked;
    bool operator()(std::string_view text) {
        asked.emplace_back(text);
        return unicode::graphemeCount(text) <= characters;
    }
};

CheatLabel::Fit fitted(std::string_view name, std::size_t characters) {
    Cap cap{characters, {}};
    return CheatLabel::fit(name, cap);
}

TEST(CheatLabel, FitsWholeThenWithoutVerbThenPrefix) {
    const struct {
        std::string_view name;
        std::size_t characters;
        CheatLabel::Fit fit;
    } cases[] = {
        {"", 10, {"", false}},
        {" \u00A0 ", 10, {"", false}},
        {"Copy", 10, {"Copy", false}},
        {"Save As\u2026", 10, {"Save As", false}},
        {"Toggle Sidebar", 8, {"Sidebar", true}},
        // Where nothing fits, the cap still says the first word.
        {"Toggle Sidebar", 5, {"Sidebar", true}},
        {"Auto-Indentation", 10, {"Auto-\u2026", true}},
        {"Auto-Indentation", 3, {"Auto-\u2026", true}},
        {"Save/Restore Session", 6, {"Save/\u2026", true}},
        {"Save/Restore Session", 14, {"Save/Restore\u2026", true}},
        {"Preferences", 4, {"Preferences", false}},
        {"Show All Tabs", 6, {"All\u2026", true}},
        {"Merge All Windows", 12, {"Merge All\u2026", true}},
        {"X", 0, {"X", false}},
        {"\u65E5\u672C\u8A9E\u5165\u529B", 3, {"\u65E5\u672C\u2026", true}},
        {"ab\u65E5\u672C", 3, {"ab\u2026", true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitted(c.name, c.characters), c.fit) << c.name << " in " << c.characters;
}

TEST(CheatLabel, AsksForCandidatesInOrder) {
    Cap cap{3, {}};
    CheatLabel::fit("Open Recent Files", cap);
    // The first word is the answer of last resort, asked about once.
    EXPECT_EQ(cap.asked, (std::vector<std::string>{"Open Recent Files", "Recent Files", "Recent\u2026"}))
        << ::testing::PrintToString(cap.asked);
}

TEST(CheatLabel, ANameLongerThan120CharactersNeverComesBackWhole) {
    std::string name;
    while (unicode::graphemeCount(name) < 121)
        name += "word ";
    name.resize(121);
    auto fit = CheatLabel::fit(name, [](std::string_view) { return true; });
    EXPECT_TRUE(fit.truncated);
    EXPECT_TRUE(fit.text.ends_with("\u2026"));
    EXPECT_LT(unicode::graphemeCount(fit.text), 121u);
    // A cut name is never offered without its verb, but its prefix is made from the rest.
    auto verb = CheatLabel::fit("Show " + name, [](std::string_view) { return true; });
    EXPECT_TRUE(verb.text.starts_with("word word")) << verb.text;
    EXPECT_TRUE(verb.truncated);
}

TEST(CheatLabel, DroppingLeadingVerb) {
    const struct {
        std::string_view label;
        std::optional<std::string> rest;
    } cases[] = {
        {"Show or Hide Toolbar", "Toolbar"},
        {"Hide/Show Ruler", "Ruler"},
        {"Open a File", "File"},
        {"Go to Line", "Line"},
        {"toggle THE  Sidebar", "Sidebar"},
        {"Insert \u2003Row", "Row"},
        {"Show the", "the"},
        {"Select A", "A"},
        {"Show", std::nullopt},
        {"Showcase Mode", std::nullopt},
        {"Show  ", std::nullopt},
        {"Copy", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheatLabel::droppingLeadingVerb(c.label), c.rest) << c.label;
}

TEST(CheatLabel, BreaksBetweenCharacters) {
    for (std::string_view c : {"\u65E5", "\u0E01", "\u3042", "\uFF61", "\U00020000", "\u1780"})
        EXPECT_TRUE(CheatLabel::breaksBetweenCharacters(c)) << c;
    for (std::string_view c : {"a", "", "\uD55C", "\uFFA0", "\U00040000", " "})
        EXPECT_FALSE(CheatLabel::breaksBetweenCharacters(c)) << c;
}

}  // namespace
}  // namespace orvanta
