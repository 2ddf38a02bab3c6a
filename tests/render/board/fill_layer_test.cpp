#include <gtest/gtest.h>

#include <QPainterPath>
#include <cmath>

#include "caps_test_support.h"
#include "render/board/color_conversion.h"
#include "render/board/fill_layer.h"

namespace orvanta::testing {
namespace {

const ThemeColor red = ThemeColor::rgb(0xFF0000);
const ThemeColor blue = ThemeColor::rgb(0x0000FF);

struct Painted {
    std::shared_ptr<gfx::Layer> root;
    std::shared_ptr<FillLayer> layer;
};

// A fill layer covering a flipped root of the size, painting `shape` with `fill`.
Painted painted(double width, double height, std::optional<QPainterPath> shape, const Fill& fill,
                double contentsScale = 1) {
    Painted p{flippedRoot(width, height), std::make_shared<FillLayer>()};
    p.layer->setContentsScale(contentsScale);
    p.layer->setFrame({0, 0, width, height});
    p.layer->setShape(std::move(shape));
    p.layer->setFill(fill);
    p.layer->display();
    p.root->addChild(p.layer);
    return p;
}

QPainterPath rect(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

TEST(ColorConversion, GradientHasTheFillsEndStops) {
    const ThemeColor c{0.25, 0.5, 0.75, 0.5};
    const struct {
        Fill fill;
        ThemeColor from, to;
    } cases[] = {
        {Fill::solid(c), c, c},
        {Fill::linear(red, blue), red, blue},
        {Fill::gradient({GradientFill::Linear{45}, blue, red, {}}), blue, red},
        {Fill::gradient({GradientFill::Radial{0.5, 0.5, 1, 1}, red, c, {}}), red, c},
    };
    for (const auto& k : cases) {
        const QGradientStops stops = ColorConversion::gradient(k.fill);
        ASSERT_EQ(stops.size(), 2);
        EXPECT_EQ(stops[0].first, 0.0);
        EXPECT_EQ(stops[1].first, 1.0);
        EXPECT_TRUE(near(stops[0].second, qcolour(k.from), 0));
        EXPECT_TRUE(near(stops[1].second, qcolour(k.to), 0));
    }
}

TEST(ColorConversion, ApplyShadowScalesAndKeepsWhatNoShadowLeaves) {
    gfx::Layer layer;
    ColorConversion::applyShadow(Shadow{{0.2, 0.4, 0.6, 0.4}, 6, 1.5, -2, {}}, layer, 2);
    EXPECT_FLOAT_EQ(layer.shadowOpacity(), 0.4F);
    EXPECT_EQ(layer.shadowRadius(), 6.0);
    EXPECT_EQ(layer.shadowOffset(), QPointF(3, -4));
    EXPECT_TRUE(near(layer.shadowColor(), QColor::fromRgbF(0.2F, 0.4F, 0.6F, 1.0F), 0));

    ColorConversion::applyShadow(std::nullopt, layer, 2);
    EXPECT_EQ(layer.shadowOpacity(), 0);
    EXPECT_EQ(layer.shadowRadius(), 6.0);
    EXPECT_EQ(layer.shadowOffset(), QPointF(3, -4));
}

TEST(FillLayer, StartsWithItsDefaults) {
    FillLayer layer;
    EXPECT_FALSE(layer.shape());
    EXPECT_EQ(layer.fill(), Fill::solid({0, 0, 0, 1}));
    EXPECT_FALSE(layer.cutout());
    EXPECT_FALSE(layer.ring());
    EXPECT_EQ(layer.ringWidth(), 1);
    EXPECT_FALSE(layer.highlight());
    EXPECT_EQ(layer.highlightWidth(), 1);
    EXPECT_EQ(layer.drawCount(), 0);
}

TEST(FillLayer, WithoutAShapePaintsNothingButCountsTheDraw) {
    auto p = painted(20, 20, std::nullopt, Fill::solid(red));
    const QImage image = render(p.root);
    EXPECT_EQ(p.layer->drawCount(), 1);
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
}

TEST(FillLayer, SolidFillPaintsTheRoundedShapeOnly) {
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, 40, 40), 12, 12);
    auto p = painted(40, 40, rounded, Fill::solid(red));
    const QImage image = render(p.root);
    EXPECT_TRUE(near(at(image, 20, 20), qcolour(red)));
    EXPECT_TRUE(near(at(image, 20, 0.5), qcolour(red)));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(39, 39)), 0);
}

TEST(FillLayer, CutoutInsideLeavesAHoleAndOutsideChangesNothing) {
    auto hole = painted(40, 40, rect(0, 0, 40, 40), Fill::solid(red));
    hole.layer->setCutout(rect(10, 10, 20, 20));
    hole.layer->display();
    QImage image = render(hole.root);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
    EXPECT_TRUE(near(at(image, 9, 20), qcolour(red)));
    EXPECT_TRUE(near(at(image, 30, 20), qcolour(red)));

    auto outside = painted(60, 40, rect(0, 0, 40, 40), Fill::solid(red));
    outside.layer->setCutout(rect(45, 5, 10, 10));
    outside.layer->display();
    image = render(outside.root);
    EXPECT_TRUE(near(at(image, 20, 20), qcolour(red)));
    EXPECT_TRUE(near(at(image, 39, 39), qcolour(red)));
    EXPECT_EQ(qAlpha(image.pixel(50, 10)), 0);
}

TEST(FillLayer, TopToBottomBlendPutsTopAtTheSmallestY) {
    auto p = painted(20, 100, rect(0, 0, 20, 100), Fill::linear(red, blue));
    const QImage image = render(p.root);
    EXPECT_TRUE(near(at(image, 10, 0), qcolour(red), 6));
    EXPECT_TRUE(near(at(image, 10, 99), qcolour(blue), 6));
    EXPECT_TRUE(near(at(image, 10, 50), QColor(127, 0, 128), 6));
}

TEST(FillLayer, AngledGradientRunsClockwiseFromStraightUp) {
    const struct {
        double degrees;
        QPointF fromAt, toAt;
    } cases[] = {
        {0, {50, 49}, {50, 0}},
        {90, {0, 25}, {99, 25}},
        {180, {50, 0}, {50, 49}},
        {270, {99, 25}, {0, 25}},
        // On a 2:1 box the gradient line spans the box's whole extent along 45°: corners are pure.
        {45, {0, 49}, {99, 0}},
    };
    for (const auto& k : cases) {
        auto p = painted(100, 50, rect(0, 0, 100, 50),
                         Fill::gradient({GradientFill::Linear{k.degrees}, red, blue, {}}));
        const QImage image = render(p.root);
        EXPECT_TRUE(near(at(image, k.fromAt.x(), k.fromAt.y()), qcolour(red), 8)) << k.degrees;
        EXPECT_TRUE(near(at(image, k.toAt.x(), k.toAt.y()), qcolour(blue), 8)) << k.degrees;
        EXPECT_TRUE(near(at(image, 50, 25), QColor(128, 0, 127), 8)) << k.degrees;
    }
}

TEST(FillLayer, RadialGradientIsAnEllipseInTheBox) {
    auto p = painted(100, 50, rect(0, 0, 100, 50),
                     Fill::gradient({GradientFill::Radial{0.5, 0.5, 0.5, 0.5}, red, blue, {}}));
    QImage image = render(p.root);
    EXPECT_TRUE(near(at(image, 50, 25), qcolour(red), 8));
    // The ellipse touches the sides; halfway out along either axis is halfway through the blend.
    EXPECT_TRUE(near(at(image, 75, 25), QColor(128, 0, 127), 10));
    EXPECT_TRUE(near(at(image, 50, 12.5), QColor(128, 0, 127), 10));
    EXPECT_TRUE(near(at(image, 99, 25), qcolour(blue), 8));
    EXPECT_TRUE(near(at(image, 0, 0), qcolour(blue), 1));

    auto flat = painted(100, 50, rect(0, 0, 100, 50),
                        Fill::gradient({GradientFill::Radial{0.5, 0.5, 0, 0.5}, red, blue, {}}));
    image = render(flat.root);
    EXPECT_TRUE(near(at(image, 50, 25), qcolour(blue), 0));
    EXPECT_TRUE(near(at(image, 1, 1), qcolour(blue), 0));
}

TEST(FillLayer, HighlightIsABandUnderTheTopEdgeFollowingCorners) {
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, 40, 40), 10, 10);
    const ThemeColor white{1, 1, 1, 1};
    auto p = painted(40, 40, rounded, Fill::solid(blue), 2);
    p.layer->setHighlight(white);
    p.layer->setHighlightWidth(3);
    p.layer->display();
    QImage image = render(p.root, 2);
    EXPECT_TRUE(near(at(image, 40, 1), qcolour(white), 4));
    EXPECT_TRUE(near(at(image, 40, 4), qcolour(white), 4));
    EXPECT_TRUE(near(at(image, 40, 8), qcolour(blue), 4));
    // Down the rounded corner's side the band still sits along the outline, not straight across.
    EXPECT_TRUE(near(at(image, 12, 6), qcolour(white), 4));
    EXPECT_TRUE(near(at(image, 12, 16), qcolour(blue), 4));
    EXPECT_TRUE(near(at(image, 40, 40), qcolour(blue), 0));

    p.layer->setHighlightWidth(0);
    p.layer->display();
    image = render(p.root, 2);
    EXPECT_TRUE(near(at(image, 40, 1), qcolour(blue), 4));
}

TEST(FillLayer, RingIsAnInnerOutlineOfItsWidth) {
    const ThemeColor white{1, 1, 1, 1};
    auto p = painted(40, 40, rect(0, 0, 40, 40), Fill::solid(blue), 2);
    p.layer->setRing(white);
    p.layer->setRingWidth(1.5);
    p.layer->display();
    // At 2 pixels a point a 1.5-point ring covers exactly 3 pixels from each edge.
    const QImage image = render(p.root, 2);
    for (int x : {0, 1, 2}) {
        EXPECT_TRUE(near(at(image, x, 40), qcolour(white), 2)) << x;
        EXPECT_TRUE(near(at(image, 79 - x, 40), qcolour(white), 2)) << x;
        EXPECT_TRUE(near(at(image, 40, x), qcolour(white), 2)) << x;
    }
    EXPECT_TRUE(near(at(image, 3, 40), qcolour(blue), 2));
    EXPECT_TRUE(near(at(image, 40, 76), qcolour(blue), 2));
}

TEST(FillLayer, DrawsOnlyWhenAsked) {
    auto p = painted(20, 20, rect(0, 0, 20, 20), Fill::solid(red));
    render(p.root);
    EXPECT_EQ(p.layer->drawCount(), 1);
    p.layer->setFill(Fill::solid(blue));
    QImage image = render(p.root);
    EXPECT_EQ(p.layer->drawCount(), 1);
    EXPECT_TRUE(near(at(image, 10, 10), qcolour(red)));
    p.layer->display();
    image = render(p.root);
    EXPECT_EQ(p.layer->drawCount(), 2);
    EXPECT_TRUE(near(at(image, 10, 10), qcolour(blue)));
}

}  // namespace
}  // namespace orvanta::testing
