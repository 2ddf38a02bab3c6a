#include <gtest/gtest.h>

#include "core/shortcuts/menu_title.h"

namespace orvanta {
namespace {

TEST(MenuTitle, Normalize) {
    const struct {
        std::string_view title, normalized;
    } cases[] = {
        {"", ""},
        {"\u2026", ""},
        {"Save As\u2026", "Save As"},
        {"Save As...", "Save As"},
        {"Save As\u2026 ...", "Save As"},
        {" Paste\u00A0Special\u2026 ", "Paste Special"},
        {"Export\u2003\u2026", "Export"},
        {"Wait..", "Wait.."},
        {"Tab\u200BName", "TabName"},
        {"\n Print\t", "Print"},
        // Trimming after an ellipsis is horizontal only.
        {"Line\n\u2026", "Line\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuTitle::normalize(c.title), c.normalized) << c.title;
}

TEST(MenuTitle, HarvestedRemovesQuotedNamesAndWhatTheyLeaveDangling) {
    const struct {
        std::string_view title, harvested;
    } cases[] = {
        {"Close \u201CReport.pdf\u201D", "Close"},
        {"Move \u201CNotes\u201D to", "Move"},
        {"Open \u00ABNotes\u00BB in", "Open"},
        {"\u201EZitat\u201C \u00F6ffnen", "\u00F6ffnen"},
        {"Print \"Memo\" as PDF", "Print as PDF"},
        {"Compare \u201CA\u201D with \u2018B\u2019 and", "Compare"},
        {"Rename \u201CPlan", "Rename"},
        {"To \u201CX\u201D", "To"},
        {"\u300CMemo\u300D", ""},
        // Without a quoted part nothing is touched, not even the blanks.
        {"Export to", "Export to"},
        {" Export to ", " Export to "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuTitle::harvested(c.title), c.harvested) << c.title;
}

TEST(MenuTitle, HarvestedShortensUndoAndRedo) {
    const struct {
        std::string_view title, harvested;
    } cases[] = {
        {"Undo", "Undo"},
        {"Undo Typing", "Undo"},
        {"Undo: Typing: \u201Cfirst\u201D", "Undo"},
        {"Redo Paste Style", "Redo"},
        {"Undone", "Undone"},
        {"Undo\tTyping", "Undo\tTyping"},
        {"Undo \u201CBold\u201D", "Undo"},
        {"undo typing", "undo typing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuTitle::harvested(c.title), c.harvested) << c.title;
}

TEST(MenuTitle, Tables) {
    EXPECT_EQ(MenuTitle::openingScalars().size(), 9u);
    EXPECT_TRUE(MenuTitle::openingScalars().contains(U'"'));
    EXPECT_EQ(MenuTitle::quotes()[3], (MenuTitle::QuotePair{U'\u201E', U'\u201C'}));
}

}  // namespace
}  // namespace orvanta
