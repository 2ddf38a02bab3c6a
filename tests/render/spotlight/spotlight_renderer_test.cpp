#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "core/pointer/effect_curves.h"
#include "render/gfx/compositor.h"
#include "render/gfx/offscreen.h"
#include "render/spotlight/spotlight_renderer.h"
#include "spotlight_test_support.h"

namespace orvanta {
namespace {

using testing::alphaAt;

TEST(SpotlightRenderer, NewRendererDimsTheWholeDisplay) {
    SpotlightRenderer spotlight({1440, 900}, 1, gfx::Scene::make());
    EXPECT_EQ(spotlight.radius(), 80);
    EXPECT_EQ(spotlight.dim(), 0.72);
    EXPECT_FALSE(spotlight.holeFrame());
    EXPECT_TRUE(spotlight.disk()->isHidden());
    EXPECT_EQ(spotlight.bands()[0]->frame(), QRectF(0, 0, 1440, 900));
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(spotlight.bands()[i]->frame().isEmpty()) << i;
    }
    const auto& root = *spotlight.layer();
    EXPECT_EQ(root.anchorPoint(), QPointF(0, 0));
    EXPECT_EQ(root.position(), QPointF(0, 0));
    EXPECT_EQ(root.bounds(), QRectF(0, 0, 1440, 900));
    ASSERT_EQ(root.children().size(), 5u);
    EXPECT_EQ(root.children()[0], spotlight.disk());

    const QImage image = gfx::renderImage(root, {144, 90}, 1);
    const QColor dim = image.pixelColor(70, 45);
    EXPECT_EQ(dim.alpha(), qRound(0.72 * 255));
    EXPECT_NEAR(dim.red(), 5, 2);
    EXPECT_NEAR(dim.green(), 8, 2);
    EXPECT_NEAR(dim.blue(), 15, 2);
}

TEST(SpotlightRenderer, HoleFramesAndBands) {
    const struct {
        QPointF hole;
        QRectF disk;
        QRectF bands[4];
    } cases[] = {
        {{720, 450},
         {620, 350, 200, 200},
         {{0, 0, 1440, 350}, {0, 550, 1440, 350}, {0, 350, 620, 200}, {820, 350, 620, 200}}},
        {{0, 0},
         {-100, -100, 200, 200},
         {{0, 0, 1440, 0}, {0, 100, 1440, 800}, {0, 0, 0, 100}, {100, 0, 1340, 100}}},
        {{1440, 900},
         {1340, 800, 200, 200},
         {{0, 0, 1440, 800}, {0, 900, 1440, 0}, {0, 800, 1340, 100}, {1440, 800, 0, 100}}},
        // Entirely off the display: the edges collapse and band 0 alone covers it.
        {{2000, 1500},
         {1900, 1400, 200, 200},
         {{0, 0, 1440, 900}, {0, 900, 1440, 0}, {0, 900, 1440, 0}, {1440, 900, 0, 0}}},
        {{-500, 450},
         {-600, 350, 200, 200},
         {{0, 0, 1440, 350}, {0, 550, 1440, 350}, {0, 350, 0, 200}, {0, 350, 1440, 200}}},
    };
    for (const auto& c : cases) {
        SpotlightRenderer spotlight({1440, 900}, 1, gfx::Scene::make());
        spotlight.setHole(c.hole);
        ASSERT_TRUE(spotlight.holeFrame());
        EXPECT_EQ(*spotlight.holeFrame(), c.disk) << c.hole.x() << "," << c.hole.y();
        EXPECT_FALSE(spotlight.disk()->isHidden());
        double area = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const QRectF band = spotlight.bands()[i]->frame();
            EXPECT_EQ(band, c.bands[i]) << c.hole.x() << "," << c.hole.y() << " band " << i;
            area += band.width() * band.height();
        }
        const QRectF onDisplay = c.disk & QRectF(0, 0, 1440, 900);
        EXPECT_EQ(area + onDisplay.width() * onDisplay.height(), 1440.0 * 900.0);
    }
}

TEST(SpotlightRenderer, RemovingTheHoleDimsEvenly) {
    SpotlightRenderer spotlight({400, 300}, 1, gfx::Scene::make());
    spotlight.setHole(QPointF(200, 150));
    spotlight.setHole(std::nullopt);
    EXPECT_TRUE(spotlight.disk()->isHidden());
    EXPECT_EQ(spotlight.bands()[0]->frame(), QRectF(0, 0, 400, 300));
    const QImage image = gfx::renderImage(*spotlight.layer(), {400, 300}, 1);
    EXPECT_EQ(alphaAt(image, 200, 150), qRound(0.72 * 255));
}

TEST(SpotlightRenderer, RadiusSetsSoftEdgeAndKeepsTheCentre) {
    const struct { double radius, outer; } cases[] = {{40, 56}, {64, 80}, {80, 100}, {200, 250}};
    for (const auto& c : cases) {
        SpotlightRenderer spotlight({1440, 900}, 1, gfx::Scene::make());
        spotlight.setHole(QPointF(700, 400));
        spotlight.apply(c.radius, 0.5);
        ASSERT_TRUE(spotlight.holeFrame());
        EXPECT_EQ(spotlight.holeFrame()->size(), QSizeF(2 * c.outer, 2 * c.outer)) << c.radius;
        EXPECT_EQ(spotlight.holeFrame()->center(), QPointF(700, 400)) << c.radius;
        const auto& locations = spotlight.disk()->locations();
        ASSERT_EQ(locations.size(), 4u);
        EXPECT_NEAR(locations[1], c.radius / (c.outer * std::sqrt(2.0)), 1e-12);
        EXPECT_NEAR(locations[2], 1 / std::sqrt(2.0), 1e-12);
        EXPECT_NEAR(spotlight.disk()->colors()[2].alphaF(), 0.5, 1e-4);
        EXPECT_NEAR(spotlight.bands()[0]->backgroundColor().alphaF(), 0.5, 1e-4);
    }
    SpotlightRenderer spotlight({1440, 900}, 1, gfx::Scene::make());
    const auto& locations = spotlight.disk()->locations();
    EXPECT_NEAR(locations[1], 0.5657, 1e-4);
    EXPECT_NEAR(locations[2], 0.7071, 1e-4);
}

TEST(SpotlightRenderer, DiskSitsOnWholeDevicePixels) {
    SpotlightRenderer spotlight({400, 300}, 2, gfx::Scene::make());
    spotlight.setHole(QPointF(100.3, 150));
    EXPECT_EQ(spotlight.holeFrame()->x(), 0.5);
    spotlight.setHole(QPointF(100.2, 150.25));
    EXPECT_EQ(spotlight.holeFrame()->x(), 0.0);
    EXPECT_EQ(spotlight.holeFrame()->y(), 50.5);
}

// Alpha along a line through the hole: clear inside the radius, a linear ramp to the dim level at the
// outer radius, dim beyond, with no seam where the disk meets the bands.
TEST(SpotlightRenderer, MeasuredPixelsOfTheSoftHole) {
    const struct {
        double scale;
        double radius;
        double dim;
    } cases[] = {{1, 80, 0.72}, {2, 80, 0.72}, {1, 40, 0.55}, {1, 120, 0.85}};
    for (const auto& c : cases) {
        SpotlightRenderer spotlight({400, 300}, c.scale, gfx::Scene::make());
        spotlight.apply(c.radius, c.dim);
        spotlight.setHole(QPointF(200, 150));
        const QImage image = gfx::renderImage(*spotlight.layer(), {400, 300}, c.scale);
        const double outer = c.radius + EffectCurves::softEdge(c.radius);
        const int full = qRound(c.dim * 255);
        // The pixel whose centre lies `d` points right of the hole's centre.
        auto alphaAtDistance = [&](double d) {
            return alphaAt(image, static_cast<int>(std::floor((200 + d) * c.scale)),
                           static_cast<int>(150 * c.scale));
        };
        EXPECT_EQ(alphaAtDistance(0), 0) << c.radius;
        EXPECT_LE(alphaAtDistance(c.radius - 2), 1) << c.radius;
        // Along the ramp, judged at the centre of the pixel sampled.
        for (const double d : {c.radius + 4, (c.radius + outer) / 2, outer - 4}) {
            const double centre = (std::floor((200 + d) * c.scale) + 0.5) / c.scale - 200;
            const double expected = full * (centre - c.radius) / (outer - c.radius);
            EXPECT_NEAR(alphaAtDistance(d), expected, 2.5) << c.radius << " at " << d;
        }
        EXPECT_NEAR(alphaAtDistance(outer + 2), full, 2) << c.radius;
        // Every pixel beyond the soft edge is dimmed fully: the disk's corners and the bands agree.
        int off = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const double dx = (x + 0.5) / c.scale - 200;
                const double dy = (image.height() - y - 0.5) / c.scale - 150;
                if (std::hypot(dx, dy) > outer + 1 && std::abs(alphaAt(image, x, y) - full) > 1) {
                    ++off;
                }
            }
        }
        EXPECT_EQ(off, 0) << c.radius << " at scale " << c.scale;
    }
}

TEST(SpotlightRenderer, ImageRowsRunDownFromTheTop) {
    // The root's y runs up: a hole near the top of the display shows near the image's first rows.
    SpotlightRenderer spotlight({400, 300}, 1, gfx::Scene::make());
    spotlight.apply(60, 0.85);
    spotlight.setHole(QPointF(100, 250));
    const QImage image = gfx::renderImage(*spotlight.layer(), {400, 300}, 1);
    EXPECT_EQ(alphaAt(image, 100, 50), 0);
    EXPECT_EQ(alphaAt(image, 100, 250), qRound(0.85 * 255));
}

TEST(SpotlightRenderer, ResizeKeepsTheBandsTiling) {
    SpotlightRenderer spotlight({400, 300}, 1, gfx::Scene::make());
    spotlight.setHole(QPointF(200, 150));
    spotlight.resize({800, 600});
    EXPECT_EQ(spotlight.layer()->bounds(), QRectF(0, 0, 800, 600));
    EXPECT_EQ(spotlight.bands()[1]->frame(), QRectF(0, 250, 800, 350));
    EXPECT_EQ(spotlight.bands()[3]->frame(), QRectF(300, 50, 500, 200));
}

TEST(SpotlightRenderer, MovingTheHoleRecompositesThroughTheCompositor) {
    const auto scene = gfx::Scene::make();
    SpotlightRenderer spotlight({400, 300}, 1, scene);
    spotlight.setHole(QPointF(100, 150));
    gfx::Compositor compositor(scene, spotlight.layer(), {400, 300}, 1);
    compositor.paint(0);
    EXPECT_EQ(alphaAt(compositor.image(), 100, 150), 0);
    EXPECT_EQ(alphaAt(compositor.image(), 300, 150), qRound(0.72 * 255));
    spotlight.setHole(QPointF(300, 150));
    compositor.paint(0);
    EXPECT_EQ(alphaAt(compositor.image(), 300, 150), 0);
    EXPECT_EQ(alphaAt(compositor.image(), 100, 150), qRound(0.72 * 255));
}

TEST(SpotlightRenderer, UnusableNumbersAreKeptInRange) {
    SpotlightRenderer spotlight({400, 300}, 1, gfx::Scene::make());
    spotlight.setHole(QPointF(200, 150));
    spotlight.apply(-30, 1.5);
    EXPECT_EQ(spotlight.radius(), 0);
    EXPECT_EQ(spotlight.dim(), 1);
    EXPECT_EQ(spotlight.holeFrame()->size(), QSizeF(32, 32));
    spotlight.apply(std::nan(""), 0.5);
    EXPECT_EQ(spotlight.radius(), 0);
    for (const double location : spotlight.disk()->locations()) {
        EXPECT_TRUE(std::isfinite(location));
    }
    // A scale that is not a scale would put the disk nowhere while snapping it to pixels.
    SpotlightRenderer unscaled({400, 300}, 0, gfx::Scene::make());
    unscaled.setHole(QPointF(200.25, 150));
    EXPECT_EQ(unscaled.contentsScale(), 1);
    EXPECT_EQ(unscaled.holeFrame()->topLeft(), QPointF(100, 50));
}

}  // namespace
}  // namespace orvanta
