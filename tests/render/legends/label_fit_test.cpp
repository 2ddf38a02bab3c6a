#include "render/legends/label_fit.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "legends_test_support.h"
#include "render/legends/hyphenation.h"
#include "render/legends/legend_metrics.h"

namespace orvanta {
namespace {

gfx::Font semibold(double size) {
    return LegendMetrics::font(LegendFont::system, 600, size);
}

double widthOf(std::string_view text, double size) {
    return LegendMetrics::line(text, semibold(size)).width;
}

TEST(LabelFit, AWordThatFitsKeepsTheFullSize) {
    const auto result = LabelFit::fit("Copy", 8.6, 7, 60, 2);
    EXPECT_EQ(result, (LabelFit::Result{{"Copy"}, false, 8.6}));
}

TEST(LabelFit, TakesTheLargestSizeOfTheWalkThatBreaksGreedily) {
    // Wide enough at 8.1 but not at 8.35: the sizes tried are 8.6, 8.35, 8.1...
    const double width = widthOf("Duplicate", 8.1) + 0.01;
    ASSERT_GT(widthOf("Duplicate", 8.35), width);
    EXPECT_EQ(LabelFit::fit("Duplicate", 8.6, 7, width, 1), (LabelFit::Result{{"Duplicate"}, false, 8.1}));

    // Two words on two lines at the full size when they do not share one.
    const double narrow = widthOf("Paste Style", 8.6) - 1;
    EXPECT_EQ(LabelFit::fit("Paste Style", 8.6, 7, narrow, 2),
              (LabelFit::Result{{"Paste", "Style"}, false, 8.6}));

    // A floor above the size: only the size is tried.
    EXPECT_EQ(LabelFit::fit("Duplicate", 8, 10, 1000, 1).size, 8);
}

TEST(LabelFit, ANameThatNeedsMoreLinesIsShortened) {
    const std::string name = "Show the Previous Document in the Window Group";
    const double width = widthOf("Previous Doc", 7);
    const auto result = LabelFit::fit(name, 8.6, 7, width, 2);
    EXPECT_TRUE(result.truncated);
    ASSERT_FALSE(result.lines.empty());
    EXPECT_LE(result.lines.size(), 2u);
    EXPECT_TRUE(result.lines.back().ends_with("\u2026")) << result.lines.back();
    for (const std::string& line : result.lines) {
        EXPECT_LE(widthOf(line, result.size), width) << line;
    }

    // Room for nothing at all: no lines at the floor, still marked as shortened.
    const auto none = LabelFit::fit(name, 8.6, 7, 2, 2);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_TRUE(none.truncated);
    EXPECT_EQ(none.size, 7);
}

TEST(LabelFit, LinesBreakAtSpacesAndFailWhenTooMany) {
    const gfx::Font font = semibold(8);
    const double twoWords = widthOf("Open Recent", 8);
    EXPECT_EQ(LabelFit::lines("Open  Recent ", font, twoWords, 1, false),
              (std::vector<std::string>{"Open Recent"}));
    EXPECT_EQ(LabelFit::lines("Open Recent File", font, twoWords, 2, false),
              (std::vector<std::string>{"Open Recent", "File"}));
    EXPECT_EQ(LabelFit::lines("Open Recent File", font, twoWords, 1, false), std::nullopt);
    EXPECT_EQ(LabelFit::lines("   ", font, 100, 2, false), std::nullopt);
    // A word wider than a line cannot be set without hyphenation.
    EXPECT_EQ(LabelFit::lines("Transformation", font, widthOf("Transform", 8), 2, false), std::nullopt);
}

TEST(LabelFit, LongWordsBreakWhereTheDictionarySays) {
    const gfx::Font font = semibold(7);
    auto width = [](std::string_view text) { return LegendMetrics::line(text, semibold(7)).width + 0.01; };
    const struct {
        std::string_view text;
        std::string_view widest;  // the longest line that must fit
        int maxLines;
        std::optional<std::vector<std::string>> lines;
    } cases[] = {
        // The dictionary's point nearest the end whose head fits, not the longest head that fits.
        {"Transformation", "Transformati-", 2, std::vector<std::string>{"Transforma-", "tion"}},
        // The head joins the words before it on their line.
        {"Go Transformation", "Go Transfor-", 2, std::vector<std::string>{"Go Transfor-", "mation"}},
        {"Bookmarks Toolbar", "Bookmar-", 3, std::vector<std::string>{"Book-", "marks", "Toolbar"}},
        // What follows the letters stays with the tail.
        {"Bookmarks\u2026", "Bookmar-", 2, std::vector<std::string>{"Book-", "marks\u2026"}},
        // No point the dictionary gives: the word is never cut at a guess.
        {"Bcdfghjklmnp", "Bcdfghjk-", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LabelFit::lines(c.text, font, width(c.widest), c.maxLines, true, "en_US"), c.lines)
            << c.text;
    }
    // A language without a dictionary hyphenates nothing.
    EXPECT_EQ(LabelFit::lines("Transformation", font, width("Transformati-"), 2, true, "xx"), std::nullopt);
    // Each half keeps two characters.
    EXPECT_EQ(LabelFit::lines("Abcdefg", font, width("A-"), 3, true, "en_US"), std::nullopt);
}

TEST(LabelFit, ALabelTooLongForItsLinesIsShortenedNeverCutMidSyllable) {
    const double width = widthOf("Bookmar-", 7);
    const auto result = LabelFit::fit("Bookmarks Toolbar Visibility", 8.6, 7, width, 2, "en_US");
    ASSERT_FALSE(result.lines.empty());
    for (const std::string& line : result.lines) {
        EXPECT_FALSE(line.starts_with("ks")) << line;
        EXPECT_NE(line, "Bookmar-");
        EXPECT_LE(widthOf(line, result.size), width) << line;
    }
}

TEST(Hyphenation, PointsByLanguage) {
    const struct {
        std::string_view word;
        std::string_view language;
        std::vector<int> points;
    } cases[] = {
        {"transformation", "en_US", {10, 8, 5}},
        {"Bookmarks", "en_US", {4}},
        {"Bookmarks\u2026", "en_US.UTF-8", {4}},
        {"Visibility", "en-GB", {7, 5, 3}},
        {"Gr\u00F6\u00DFe", "de_DE", {3}},
        {"together", "en", {2}},
        {"transformation", "xx", {}},
        {"transformation", "", {}},
        {"abc", "en_US", {}},
        {"\u2026", "en_US", {}},
        {"", "en_US", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hyphenation::points(c.word, c.language), c.points) << c.word << " in " << c.language;
    }
    EXPECT_TRUE(Hyphenation::covers("en_US"));
    EXPECT_FALSE(Hyphenation::covers("xx"));
}

// The hyphenation library is not loaded with the program but when a word is first hyphenated. Run in a
// process of its own, which has hyphenated nothing.
TEST(HyphenationDeathTest, TheLibraryLoadsWhenAWordIsFirstHyphenated) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto loaded = [] { return dlopen("libhyphen.so.0", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    const std::vector<int> expected{10, 8, 5};
    EXPECT_EXIT(
        {
            const bool atStart = loaded();
            const bool answered = Hyphenation::points("transformation", "en_US") == expected;
            std::_Exit(atStart ? 1 : !answered ? 2 : loaded() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LabelFit, TheCacheEmptiesWhenFull) {
    const LabelFit::Result first = LabelFit::fit("Find", 8.6, 7, 1000, 2);
    EXPECT_EQ(LabelFit::fit("Find", 8.6, 7, 1000, 2), first);
    bool emptied = false;
    for (int i = 0; i <= 4000 && !emptied; ++i) {
        const std::size_t before = LabelFit::cachedFits();
        LabelFit::fit("a", 8.6, 7, 100 + i * 0.125, 1);
        const std::size_t after = LabelFit::cachedFits();
        if (after < before) {
            EXPECT_EQ(before, 4000u);
            EXPECT_EQ(after, 1u);
            emptied = true;
        }
    }
    EXPECT_TRUE(emptied);
}

}  // namespace
}  // namespace orvanta
