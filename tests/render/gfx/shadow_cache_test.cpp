#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include "gfx_test_support.h"
#include "render/gfx/blur.h"
#include "render/gfx/shadow_cache.h"
#include "support/colour_test_support.h"

namespace orvanta::gfx {
namespace {

using orvanta::testing::sameImage;

// The shadow as blurring the whole shape gives it.
QImage blurredWhole(const QPainterPath& path, const QSize& size, double sigma, const QColor& colour) {
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, Qt::black);
    }
    blurAlpha(alpha, sigma);
    return tint(alpha, colour);
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The coverage is drawn another way than on an alpha picture; the painter's alpha picture judges it.
TEST(ShadowCache, CoverageIsWhatThePainterGivesOnAnAlphaPicture) {
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(3.3, 4.6, 51.2, 27.9));
    QPainterPath ring;
    ring.addEllipse(QRectF(10, 10, 60, 60));
    ring.addEllipse(QRectF(25.5, 25.25, 30, 30));
    ring.setFillRule(Qt::OddEvenFill);
    QPainterPath overlapping = roundedRect({5.5, 5.5, 40, 30}, 8);
    overlapping.addRoundedRect(QRectF(20.25, 15.75, 40, 30), 12, 12);
    QPainterPath triangle;
    triangle.moveTo(2.2, 70);
    triangle.lineTo(40.7, 1.1);
    triangle.cubicTo(60, 30, 70, 50, 79.9, 78.8);
    triangle.closeSubpath();
    const struct {
        QPainterPath path;
        QSize size;
    } cases[] = {
        {roundedRect({40.5, 30.25, 300, 116}, 58), {420, 200}},
        {roundedRect({-10.4, 5.1, 90, 40}, 6), {64, 48}},  // partly outside
        {ellipse, {60, 40}},
        {ring, {80, 80}},
        {overlapping, {70, 50}},
        {triangle, {80, 80}},
    };
    for (const auto& c : cases) {
        QImage painted(c.size, QImage::Format_Alpha8);
        painted.fill(0);
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(c.path, Qt::black);
        }
        EXPECT_EQ(ShadowCache::coverage(c.path, c.size), painted) << c.path.boundingRect().width();
    }
}

TEST(ShadowCache, StretchedShadowsAreTheShapesOwnBlur) {
    const QColor colour(10, 20, 30, 200);
    const struct {
        QRectF rect;
        double radius;
        double sigma;
        QSize size;
    } cases[] = {
        // A pill growing one letter at a time, at fractional positions, and a tall one.
        {{40.5, 30.25, 300, 116}, 58, 15, {420, 200}},
        {{40.5, 30.25, 316.5, 116}, 58, 15, {440, 200}},
        {{12, 12, 640, 90}, 10, 6, {700, 120}},
        {{12.75, 8, 80, 500}, 12, 4, {110, 520}},
        // Too small to stretch: blurred whole.
        {{10, 10, 20, 20}, 6, 8, {60, 60}},
    };
    for (const auto& c : cases) {
        const QPainterPath path = roundedRect(c.rect, c.radius);
        EXPECT_TRUE(sameImage(ShadowCache::shadow(path, c.size, c.sigma, colour),
                              blurredWhole(path, c.size, c.sigma, colour), 0))
            << c.rect.width() << " × " << c.rect.height();
    }
}

TEST(ShadowCache, AShapeThatGrowsIsNeverBlurredAgain) {
    const QColor colour(0, 0, 0, 64);
    ShadowCache::shadow(roundedRect({20, 20, 200, 60}, 30), {300, 120}, 7.5, colour);
    const std::size_t blurs = ShadowCache::blurs();
    for (int grow = 1; grow <= 20; ++grow) {
        const QPainterPath path = roundedRect({20, 20, 200.0 + 8 * grow, 60}, 30);
        const QImage image = ShadowCache::shadow(path, {300 + 8 * grow, 120}, 7.5, colour);
        EXPECT_EQ(image.size(), QSize(300 + 8 * grow, 120));
    }
    EXPECT_EQ(ShadowCache::blurs(), blurs);
    // Another corner or blur is a shape of its own.
    ShadowCache::shadow(roundedRect({20, 20, 200, 60}, 20), {300, 120}, 7.5, colour);
    EXPECT_EQ(ShadowCache::blurs(), blurs + 1);
}

TEST(ShadowCache, ShapesThatBendInTheMiddleAreBlurredWhole) {
    const QColor colour(0, 0, 0, 255);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(20, 20, 300, 80));
    QPainterPath slanted;
    slanted.moveTo(20, 20);
    slanted.lineTo(320, 30);
    slanted.lineTo(320, 100);
    slanted.lineTo(20, 100);
    slanted.closeSubpath();
    for (const QPainterPath& path : {ellipse, slanted}) {
        EXPECT_TRUE(sameImage(ShadowCache::shadow(path, {340, 120}, 5, colour),
                              blurredWhole(path, {340, 120}, 5, colour), 0));
    }
}

}  // namespace
}  // namespace orvanta::gfx
