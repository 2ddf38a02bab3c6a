#include "render/legends/legend_item.h"

#include <gtest/gtest.h>

#include <cmath>

#include "legends_test_support.h"

namespace orvanta {
namespace {

constexpr double step = 1.0 / 256;

LegendItem textWithInk(const QRectF& ink) {
    return {LegendItem::Text{"A", gfx::Font{}, ink.adjusted(-2, -1, 2, 1), ink}};
}

QRectF tested(const LegendItem& item) {
    if (const auto* text = std::get_if<LegendItem::Text>(&item.value)) {
        return text->ink;
    }
    if (const auto* symbol = std::get_if<LegendItem::Symbol>(&item.value)) {
        return symbol->frame;
    }
    return std::get<LegendItem::Pixel>(item.value).frame;
}

TEST(LegendItem, KeptInsideByASmallNudgeOnly) {
    const QRectF inside(1, 1, 40, 40);
    const struct {
        QRectF ink;
        QRectF expected;
    } cases[] = {
        // Inside: unchanged.
        {{10, 10, 10, 10}, {10, 10, 10, 10}},
        // Out by 1.5 on the left and at the bottom: moved just inside.
        {{-0.5, 32.5, 10, 10}, {1 + step, 31 - step, 10, 10}},
        // Out by 3: too far, left where it is.
        {{-2, 10, 10, 10}, {-2, 10, 10, 10}},
        // Out on the right by 1 and wider than the room left of it: the left edge is never pushed out.
        {{0.5, 10, 41.5, 10}, {1 + step, 10, 41.5, 10}},
        {{2, 10, 40, 10}, {1, 10, 40, 10}},
    };
    for (const auto& c : cases) {
        const LegendItem kept = textWithInk(c.ink).kept(inside, 2);
        const QRectF ink = tested(kept);
        EXPECT_DOUBLE_EQ(ink.x(), c.expected.x()) << c.ink.x();
        EXPECT_DOUBLE_EQ(ink.y(), c.expected.y()) << c.ink.y();
        EXPECT_DOUBLE_EQ(ink.width(), c.expected.width());
        // The line box travels with the ink.
        const auto& text = std::get<LegendItem::Text>(kept.value);
        EXPECT_DOUBLE_EQ(text.frame.x(), ink.x() - 2);
        EXPECT_DOUBLE_EQ(text.frame.y(), ink.y() - 1);
    }

    // Symbols and pixel text are judged by their frames.
    const LegendItem symbol{LegendItem::Symbol{"globe", 9, 500, QRectF(36, 36, 6, 6)}};
    EXPECT_EQ(tested(symbol.kept(inside, 2)), QRectF(35 - step, 35 - step, 6, 6));
    const LegendItem pixel{LegendItem::Pixel{"A", 14, 500, 2, QRectF(0, 0, 10, 14)}};
    EXPECT_EQ(tested(pixel.kept(inside, 2)), QRectF(1 + step, 1 + step, 10, 14));
}

TEST(LegendItem, ASetLineCarriesItsLineBoxAndInk) {
    const gfx::Font font = LegendMetrics::font(LegendFont::system, 500, 14);
    const LegendLine line = LegendMetrics::line("Hg", font);
    const auto text = LegendItem::Text::set("Hg", font, line, 10, 30);
    // A quarter of 14, rounded up, on either side.
    EXPECT_DOUBLE_EQ(text.frame.left(), 6);
    EXPECT_DOUBLE_EQ(text.frame.width(), line.width + 8);
    EXPECT_DOUBLE_EQ(text.frame.top(), 30 - line.ascent);
    EXPECT_DOUBLE_EQ(text.frame.bottom(), 30 + line.descent);
    // The g descends below the baseline, the H rises to about its cap height.
    EXPECT_GT(text.ink.bottom(), 30);
    EXPECT_LT(text.ink.top(), 30 - 0.6 * LegendMetrics::measures(font).capHeight);
    EXPECT_GE(text.ink.left(), 10);
    EXPECT_TRUE(text.frame.contains(text.ink));
}

}  // namespace
}  // namespace orvanta
