#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include "gfx_test_support.h"
#include "render/gfx/fill_cache.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/shape_layer.h"
#include "support/colour_test_support.h"

namespace orvanta::gfx {
namespace {

using orvanta::testing::sameImage;

// What the painter gives filling `path` through `toPixels` on a clear picture: the drawing to match.
QImage filledWhole(const QPainterPath& path, const QTransform& toPixels, const QSize& size,
                   const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setWorldTransform(toPixels);
    p.fillPath(path, colour);
    return image;
}

// The pill's shadow mask: a rectangle `margin` around the pill, its rounded outline cut out.
QPainterPath cutOutline(double width, double height, double radius, double margin) {
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
    QPainterPath cut;
    cut.addRect(QRectF(0, 0, width + 2 * margin, height + 2 * margin));
    cut.addPath(outline.translated(margin, margin));
    return cut;
}

// The same with the outline running the other way: cut out under either fill rule.
QPainterPath reversedCut(double width, double height, double radius, double margin) {
    QPainterPath outline;
    outline.addRoundedRect(QRectF(margin, margin, width, height), radius, radius);
    QPainterPath cut;
    cut.addRect(QRectF(0, 0, width + 2 * margin, height + 2 * margin));
    cut.addPath(outline.toReversed());
    return cut;
}

QPainterPath capsule(double width, double height) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), height / 2, height / 2);
    return path;
}

QPainterPath withRule(QPainterPath path, FillRule rule) {
    path.setFillRule(rule == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return path;
}

struct Shape {
    const char* name;
    QPainterPath (*make)(double width);
};

const Shape shapes[] = {
    {"pill's cut", [](double w) { return cutOutline(w, 58, 16, 84); }},
    {"small cut", [](double w) { return cutOutline(w, 29.5, 8.25, 42.3); }},
    {"reversed cut", [](double w) { return reversedCut(w, 40, 12, 20); }},
    {"capsule", [](double w) { return capsule(w, 33.5); }},
};

// A fill-only shape drawn through the tree takes the narrow way and gives the pixels the painter gives
// filling it whole, at any width, scale and fill rule.
TEST(FillCache, AFilledShapeIsDrawnNarrowAndSpreadPixelForPixel) {
    // A colour of its own for each case: none is spread from a picture drawn for another.
    int drawn = 0;
    for (const Shape& shape : shapes) {
        for (const double width : {240.0, 241.0, 300.5, 417.75}) {
            for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
                for (const FillRule rule : {FillRule::nonZero, FillRule::evenOdd}) {
                    const QColor colour(drawn++, 40, 60, 230);
                    const QPainterPath path = shape.make(width);
                    const QRectF bounds = path.boundingRect();
                    auto root = testing::flippedRoot(bounds.width(), bounds.height());
                    auto layer = testing::box<ShapeLayer>(QRectF(QPointF(0, 0), bounds.size()));
                    layer->setPath(path);
                    layer->setFillColor(colour);
                    layer->setFillRule(rule);
                    layer->setContentsScale(scale);
                    root->addChild(layer);

                    const std::size_t draws = FillCache::draws();
                    const QImage image = renderImage(*root, bounds.size(), scale);
                    const auto label = ::testing::Message()
                                       << shape.name << ", " << width << " at " << scale
                                       << (rule == FillRule::evenOdd ? ", even-odd" : "");
                    EXPECT_EQ(FillCache::draws(), draws + 1) << label;
                    EXPECT_TRUE(
                        sameImage(image,
                                  filledWhole(withRule(path, rule), QTransform::fromScale(scale, scale),
                                              image.size(), colour),
                                  0))
                        << label;
                }
            }
        }
    }
}

TEST(FillCache, ShapesThatBendInTheMiddleOrAreStrokedAreDrawnWhole) {
    const QColor colour(200, 10, 10);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(0, 0, 300, 80));
    auto root = testing::flippedRoot(300, 80);
    auto layer = testing::box<ShapeLayer>({0, 0, 300, 80});
    layer->setPath(ellipse);
    layer->setFillColor(colour);
    layer->setContentsScale(2);
    root->addChild(layer);
    const std::size_t draws = FillCache::draws();
    const QImage image = renderImage(*root, {300, 80}, 2);
    EXPECT_TRUE(sameImage(image, filledWhole(ellipse, QTransform::fromScale(2, 2), image.size(), colour), 0));

    // A stroke around a straight shape is drawn whole too.
    layer->setPath(capsule(300, 40));
    layer->setStrokeColor(QColor(0, 0, 255));
    layer->setLineWidth(2);
    renderImage(*root, {300, 80}, 2);
    EXPECT_EQ(FillCache::draws(), draws);
}

// The transforms the narrow picture is drawn through: upside down, and moved to the part of the drawing
// being made (a mask drawn only where it cuts). Those that could round apart from the whole drawing
// leave it to the painter.
TEST(FillCache, TransformsThatKeepEveryPointWholePixelsApart) {
    const QColor colour(0, 0, 0);
    const QPainterPath path = withRule(cutOutline(301.5, 58, 16, 84), FillRule::evenOdd);
    const double s = 1.5;
    const QSize whole(705, 339);
    const QTransform upsideDown = QTransform(1, 0, 0, -1, 0, 226) * QTransform::fromScale(s, s);
    const struct {
        const char* name;
        QTransform toPixels;
        QSize size;
        bool narrow;
    } cases[] = {
        {"upright", QTransform::fromScale(s, s), whole, true},
        {"upside down", upsideDown, whole, true},
        {"a part", QTransform::fromScale(s, s) * QTransform::fromTranslate(-97, -113), {560, 120}, true},
        {"a part upside down", upsideDown * QTransform::fromTranslate(-126, -150), {520, 90}, true},
        {"moved right", QTransform::fromScale(s, s) * QTransform::fromTranslate(3, 0), whole, false},
        {"moved by a fraction", QTransform::fromScale(s, s) * QTransform::fromTranslate(-0.5, 0), whole,
         false},
        {"turned", QTransform::fromScale(s, s).rotate(90), whole, false},
        {"narrower than the squeeze",
         QTransform::fromScale(s, s) * QTransform::fromTranslate(-97, 0),
         {300, 339},
         false},
    };
    for (const auto& c : cases) {
        const QImage made = FillCache::stretchedFill(path, c.toPixels, c.size, colour);
        EXPECT_EQ(!made.isNull(), c.narrow) << c.name;
        if (!made.isNull()) {
            EXPECT_TRUE(sameImage(made, filledWhole(path, c.toPixels, c.size, colour), 0)) << c.name;
        }
    }
}

TEST(FillCache, AShapeThatOnlyWidensIsDrawnNarrowOnce) {
    const QColor colour(1, 2, 3);
    const QTransform toPixels = QTransform::fromScale(2, 2);
    const auto made = [&](double width) {
        const QPainterPath path = withRule(cutOutline(width, 58, 16, 84), FillRule::evenOdd);
        const QSize size(static_cast<int>(std::ceil((width + 168) * 2)), 452);
        const QImage image = FillCache::stretchedFill(path, toPixels, size, colour);
        EXPECT_TRUE(sameImage(image, filledWhole(path, toPixels, size, colour), 0)) << width;
    };
    made(300);
    const std::size_t draws = FillCache::draws();
    for (const double width : {307.0, 312.5, 318.0, 326.5, 331.0}) {
        made(width);
    }
    EXPECT_EQ(FillCache::draws(), draws);
}

}  // namespace
}  // namespace orvanta::gfx
