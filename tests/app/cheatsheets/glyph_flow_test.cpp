#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <limits>

#include "app/cheatsheets/glyph_flow.h"
#include "support/app_test_support.h"

namespace orvanta {
namespace {

std::vector<QRectF> place(const std::vector<QSizeF>& sizes, double width) {
    return GlyphFlow::place(sizes, width, 3);
}

TEST(GlyphFlow, FillsLinesFromTheLeadingEdgeAndBreaksBeforeTheRightEdge) {
    const struct {
        const char* what;
        std::vector<QSizeF> sizes;
        double width;
        std::vector<QRectF> frames;
    } cases[] = {
        {"no children", {}, 100, {}},
        {"all on one line",
         {{20, 20}, {20, 20}, {20, 20}},
         100,
         {{0, 0, 20, 20}, {23, 0, 20, 20}, {46, 0, 20, 20}}},
        {"a glyph that would pass the edge starts the next line",
         {{20, 20}, {20, 20}, {20, 20}},
         60,
         {{0, 0, 20, 20}, {23, 0, 20, 20}, {0, 23, 20, 20}}},
        {"a glyph wider than the width stands alone, also at the very start",
         {{80, 20}, {20, 20}, {90, 20}},
         50,
         {{0, 0, 80, 20}, {0, 23, 20, 20}, {0, 46, 90, 20}}},
        {"lines hang from their top; the next starts below the tallest",
         {{20, 30}, {20, 20}, {20, 20}},
         50,
         {{0, 0, 20, 30}, {23, 0, 20, 20}, {0, 33, 20, 20}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(place(c.sizes, c.width), c.frames) << c.what;
}

TEST(GlyphFlow, ReportsTheContentSize) {
    EXPECT_EQ(GlyphFlow::sizeThatFits({}, 100, 3), QSizeF(0, 0));
    // No width proposed: one line, the spacing between glyphs counted.
    EXPECT_EQ(GlyphFlow::sizeThatFits({{20, 20}, {30, 24}, {20, 20}}, std::nullopt, 3), QSizeF(76, 24));
    // The content's width, not the proposal's.
    EXPECT_EQ(GlyphFlow::sizeThatFits({{20, 20}, {20, 20}, {20, 20}}, 50, 3), QSizeF(43, 43));
}

TEST(GlyphFlow, LaysOutWidgetsAtTheFramesItPlaces) {
    QWidget row;
    auto* flow = new GlyphFlow(3, &row);
    std::vector<QLabel*> glyphs;
    for (int i = 0; i < 5; ++i) {
        auto* glyph = new QLabel(&row);
        glyph->setFixedSize(20, 20);
        flow->addWidget(glyph);
        glyphs.push_back(glyph);
    }
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->heightForWidth(50), 20 + 3 + 20 + 3 + 20);
    flow->setGeometry(QRect(0, 0, 50, 66));
    EXPECT_EQ(glyphs[1]->geometry(), QRect(23, 0, 20, 20));
    EXPECT_EQ(glyphs[2]->geometry(), QRect(0, 23, 20, 20));
    EXPECT_EQ(glyphs[4]->geometry(), QRect(0, 46, 20, 20));
}

// The margins keep the glyphs off the row's edges, and the sizes it asks for include them.
TEST(GlyphFlow, KeepsItsContentsMargins) {
    QWidget row;
    auto* flow = new GlyphFlow(3, &row);
    flow->setContentsMargins(14, 3, 14, 3);
    std::vector<QLabel*> glyphs;
    for (int i = 0; i < 3; ++i) {
        auto* glyph = new QLabel(&row);
        glyph->setFixedSize(20, 20);
        flow->addWidget(glyph);
        glyphs.push_back(glyph);
    }
    EXPECT_EQ(flow->sizeHint(), QSize(14 + 66 + 14, 3 + 20 + 3));
    EXPECT_EQ(flow->minimumSize(), QSize(14 + 20 + 14, 3 + 20 + 3));
    // 78 wide leaves 50 inside: two glyphs on the first line, one on the second.
    EXPECT_EQ(flow->heightForWidth(78), 3 + 20 + 3 + 20 + 3);
    flow->setGeometry(QRect(0, 0, 78, 49));
    EXPECT_EQ(glyphs[0]->geometry(), QRect(14, 3, 20, 20));
    EXPECT_EQ(glyphs[1]->geometry(), QRect(37, 3, 20, 20));
    EXPECT_EQ(glyphs[2]->geometry(), QRect(14, 26, 20, 20));
}

}  // namespace
}  // namespace orvanta
