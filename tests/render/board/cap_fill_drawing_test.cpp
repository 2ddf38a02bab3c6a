#include <gtest/gtest.h>

#include <QColor>
#include <limits>
#include <memory>
#include <optional>

#include "render/board/cap_fill_drawing.h"
#include "render/gfx/shape_layer.h"

namespace orvanta {
namespace {

constexpr ThemeColor red{1, 0, 0, 1};
constexpr ThemeColor blue{0, 0, 1, 1};

TEST(CapFillDrawing, ImageOfARoundedCap) {
    // A radius beyond half the height gives semicircular ends of radius 10 points, 20 pixels.
    const auto image = CapFillDrawing::image(Fill::solid(red), QSizeF(40, 20), 30, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(80, 40));
    EXPECT_EQ(image->pixelColor(40, 20), QColor(255, 0, 0));
    EXPECT_EQ(image->pixelColor(40, 0).alpha(), 255);
    EXPECT_EQ(image->pixelColor(1, 20).alpha(), 255);
    // Outside the end's circle, though inside a corner radius of 30 points would have been clamped to.
    EXPECT_EQ(image->pixelColor(4, 4).alpha(), 0);
    EXPECT_EQ(image->pixelColor(75, 35).alpha(), 0);
}

TEST(CapFillDrawing, ImageSizes) {
    const struct {
        QSizeF size;
        double scale;
        std::optional<QSize> pixels;
    } cases[] = {
        {{0.2, 0.2}, 1, QSize(1, 1)},
        {{10.25, 3}, 2, QSize(21, 6)},
        {{0, 20}, 2, std::nullopt},
        {{20, -1}, 2, std::nullopt},
        {{20, 20}, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {{1e12, 1}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto image = CapFillDrawing::image(Fill::solid(red), c.size, 4, c.scale);
        EXPECT_EQ(image ? std::optional(image->size()) : std::nullopt, c.pixels)
            << c.size.width() << " × " << c.size.height() << " at " << c.scale;
    }
}

TEST(CapFillDrawing, TopOfABlendIsAtTheTopOfTheImage) {
    const auto image = CapFillDrawing::image(Fill::linear(red, blue), QSizeF(20, 40), 0, 1);
    ASSERT_TRUE(image);
    const QColor top = image->pixelColor(10, 0);
    const QColor bottom = image->pixelColor(10, 39);
    EXPECT_GT(top.red(), 240);
    EXPECT_LT(top.blue(), 15);
    EXPECT_GT(bottom.blue(), 240);
    EXPECT_LT(bottom.red(), 15);
}

TEST(CapFillDrawing, ShapingFollowsTheLayersBounds) {
    const std::shared_ptr<FillLayer> layer = CapFillDrawing::makeLayer();
    layer->setBounds(QRectF(0, 0, 20, 10));
    layer->setRing(ThemeColor{1, 1, 1, 1});
    CapFillDrawing::shape(*layer, Fill::solid(blue), -3);
    ASSERT_TRUE(layer->shape());
    EXPECT_EQ(layer->shape()->boundingRect(), QRectF(0, 0, 20, 10));
    // A negative radius is a square corner.
    EXPECT_TRUE(layer->shape()->contains(QPointF(0.1, 0.1)));
    EXPECT_EQ(layer->fill(), Fill::solid(blue));
    EXPECT_EQ(layer->ring(), std::nullopt);

    layer->setBounds(QRectF(0, 0, 40, 20));
    CapFillDrawing::shape(*layer, Fill::solid(red), 4);
    EXPECT_EQ(layer->shape()->boundingRect(), QRectF(0, 0, 40, 20));
    EXPECT_FALSE(layer->shape()->contains(QPointF(0.5, 0.5)));

    gfx::ShapeLayer other;
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, 5, 5));
    other.setPath(path);
    CapFillDrawing::shape(other, Fill::solid(red), 4);
    EXPECT_EQ(other.path(), path);
}

}  // namespace
}  // namespace orvanta
