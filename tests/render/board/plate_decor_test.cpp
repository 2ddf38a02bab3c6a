#include <gtest/gtest.h>

#include <memory>

#include "keyboard_test_support.h"
#include "render/board/plate_decor.h"
#include "render/board/plate_grid_layer.h"
#include "render/gfx/offscreen.h"

namespace orvanta {
namespace {

TEST(PlateDecor, RadiiAreScaledAndKeptWithinHalfTheShorterSide) {
    PlateStyle plain;
    plain.radius = 30;
    EXPECT_EQ(PlateDecor::radii(plain, {100, 40}, 1), (PlateDecor::Radii{20, 20, 20, 20}));
    EXPECT_EQ(PlateDecor::radii(plain, {100, 40}, 0.5), (PlateDecor::Radii{15, 15, 15, 15}));
    PlateStyle corners;
    corners.corners = CornerRadii{10, 0, -5, 50};
    EXPECT_EQ(PlateDecor::radii(corners, {200, 80}, 2), (PlateDecor::Radii{20, 0, 0, 40}));
}

TEST(PlateDecor, EqualRadiiGiveTheRoundedRectangle) {
    QPainterPath expected;
    expected.addRoundedRect(QRectF(0, 0, 100, 40), 8, 8);
    EXPECT_EQ(PlateDecor::path({0, 0, 100, 40}, {8, 8, 8, 8}), expected);
}

TEST(PlateDecor, MixedRadiiKeepSharpCornersSharp) {
    const QPainterPath outline = PlateDecor::path({0, 0, 200, 80}, {20, 0, 0, 40});
    EXPECT_EQ(outline.boundingRect(), QRectF(0, 0, 200, 80));
    // Square corners are filled right to their tip; rounded ones leave their tip empty.
    EXPECT_TRUE(outline.contains(QPointF(199.5, 0.5)));
    EXPECT_TRUE(outline.contains(QPointF(199.5, 79.5)));
    EXPECT_FALSE(outline.contains(QPointF(1, 1)));
    EXPECT_FALSE(outline.contains(QPointF(2, 78)));
    EXPECT_TRUE(outline.contains(QPointF(20, 20)));
}

TEST(PlateDecor, FrameOutlineGrowsRoundedCornersOnly) {
    const QPainterPath ring = PlateDecor::frameOutline({0, 0, 100, 40}, {8, 0, 8, 0}, 2);
    EXPECT_EQ(ring.boundingRect(), QRectF(-2, -2, 104, 44));
    EXPECT_TRUE(ring.contains(QPointF(101.5, -1.5)));  // top right stays square
    EXPECT_FALSE(ring.contains(QPointF(-1.5, -1.5)));  // top left rounds with radius 10
    EXPECT_EQ(ring, PlateDecor::path({-2, -2, 104, 44}, {10, 0, 10, 0}));
}

TEST(PlateGridLayer, BarsAlignWithTheBottomAndLeftEdges) {
    auto grid = std::make_shared<PlateGridLayer>();
    grid->setAnchorPoint({0, 0});
    grid->setGeometryFlipped(true);
    grid->setBounds({0, 0, 30, 30});
    QPainterPath all;
    all.addRect(0, 0, 30, 30);
    grid->clip = all;
    grid->spacing = 12;
    grid->lineWidth = 1;
    grid->colour = {0, 0, 0, 1};
    grid->setNeedsDisplay();
    const QImage image = gfx::renderImage(*grid, {30, 30}, 1);
    // Rows y = 29, 17, 5 and columns x = 0, 12, 24 are bars; the rest is clear.
    for (int y : {29, 17, 5}) {
        EXPECT_EQ(qAlpha(image.pixel(6, y)), 255) << y;
    }
    for (int x : {0, 12, 24}) {
        EXPECT_EQ(qAlpha(image.pixel(x, 10)), 255) << x;
    }
    EXPECT_EQ(qAlpha(image.pixel(6, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(6, 28)), 0);
    EXPECT_GE(grid->drawCount(), 1);
}

TEST(PlateGridLayer, DrawsNothingWithoutWhatItNeeds) {
    const struct {
        double spacing, lineWidth;
        bool clip;
    } cases[] = {{0.4, 1, true}, {12, 0, true}, {12, 1, false}};
    for (const auto& c : cases) {
        auto grid = std::make_shared<PlateGridLayer>();
        grid->setAnchorPoint({0, 0});
        grid->setBounds({0, 0, 30, 30});
        if (c.clip) {
            QPainterPath all;
            all.addRect(0, 0, 30, 30);
            grid->clip = all;
        }
        grid->spacing = c.spacing;
        grid->lineWidth = c.lineWidth;
        grid->colour = {0, 0, 0, 1};
        const QImage image = gfx::renderImage(*grid, {30, 30}, 1);
        int inked = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(inked, 0) << c.spacing << " " << c.lineWidth << " " << c.clip;
    }
}

}  // namespace
}  // namespace orvanta
