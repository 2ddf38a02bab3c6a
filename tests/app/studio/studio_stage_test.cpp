#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "app/overlay/coordinator.h"
#include "app/studio/studio_backgrounds.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_stage.h"
#include "app/studio/studio_zones_view.h"
#include "core/catalogue/built_in_themes.h"
#include "support/app_test_support.h"
#include "support/manual_scheduler.h"

namespace orvanta {
namespace {

using testing::ManualScheduler;

TEST(StudioBackgrounds, LinearGradientReachesTheCorners) {
    const auto [start, end] = StudioBackgrounds::linearEnds(160, QRectF(0, 0, 1000, 500));
    EXPECT_NEAR(start.x(), 361.16, 0.01);
    EXPECT_NEAR(start.y(), -131.45, 0.01);
    EXPECT_NEAR(end.x(), 638.84, 0.01);
    EXPECT_NEAR(end.y(), 631.45, 0.01);
}

TEST(StudioBackgrounds, ImagesCoverTheAskedRowsOnly) {
    const auto top =
        StudioBackgrounds::image(StudioBackground::desktop, QSizeF(100, 50), 2, QRectF(0, 0, 100, 10));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->size(), QSize(200, 20));
    EXPECT_FALSE(
        StudioBackgrounds::image(StudioBackground::desktop, QSizeF(100, 50), 2, QRectF(0, 60, 100, 10)));
    // A light app window 20 points high is all title strip: white, the separator at 34 lies outside.
    const auto light = StudioBackgrounds::image(StudioBackground::lightApp, QSizeF(40, 20), 1);
    ASSERT_TRUE(light);
    for (const QPoint point : {QPoint(0, 0), QPoint(39, 19), QPoint(20, 10)})
        EXPECT_EQ(light->pixel(point), qRgb(255, 255, 255));
    const auto dark = StudioBackgrounds::image(StudioBackground::darkApp, QSizeF(40, 60), 1);
    EXPECT_EQ(dark->pixel(5, 34), qRgb(58, 59, 64));
    EXPECT_EQ(dark->pixel(5, 50),
              StudioColours::qColor(StudioBackgrounds::backdrop(StudioBackground::darkApp)).rgb());
}

TEST(StudioZones, BlurKeepsAFlatPictureFlatEvenWithAKernelWiderThanIt) {
    // A strip far smaller than the kernel: reads past its edges take the edge pixels, so nothing darkens.
    for (const QSize size : {QSize(3, 2), QSize(60, 1), QSize(1, 1)}) {
        QImage flat(size, QImage::Format_ARGB32_Premultiplied);
        flat.fill(qRgb(90, 140, 200));
        const QImage blurred = StudioZonesView::boxBlur(flat, 49);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                EXPECT_EQ(blurred.pixel(x, y), qRgb(90, 140, 200)) << x << "," << y;
    }
    // A hard edge is softened.
    QImage edge(40, 4, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::black);
    for (int y = 0; y < 4; ++y)
        for (int x = 20; x < 40; ++x)
            edge.setPixel(x, y, qRgb(255, 255, 255));
    const QImage soft = StudioZonesView::boxBlur(edge, 5);
    EXPECT_GT(qRed(soft.pixel(19, 1)), 0);
    EXPECT_LT(qRed(soft.pixel(20, 1)), 255);
}

TEST(StudioZones, TheBlurredStripIsMadeOnlyWhenItsInputsChange) {
    EXPECT_FALSE(StudioZonesView::blurredBackground(StudioBackground::desktop, QSizeF(0, 300),
                                                    QRectF(0, 0, 0, 74), 2));
    const auto strip = StudioZonesView::blurredBackground(StudioBackground::video, QSizeF(300, 200),
                                                          QRectF(0, 0, 300, 74), 2);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->size(), QSize(600, 148));

    StudioZonesView zones;
    zones.showBackdrop(StudioBackground::desktop, QSizeF(800, 500), 1);
    zones.showBackdrop(StudioBackground::desktop, QSizeF(800, 500), 1);
    EXPECT_EQ(zones.stripsMade(), 1);
    zones.showBackdrop(StudioBackground::darkApp, QSizeF(800, 500), 1);
    EXPECT_EQ(zones.stripsMade(), 2);
    // The heading and six chips flow into rows 6 points apart; a narrow row wraps and grows.
    const int wide = zones.layoutRow(2000);
    const int narrow = zones.layoutRow(200);
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(zones.layoutRow(0) > narrow, true);
}

class StudioStageTest : public ::testing::Test {
protected:
    std::unique_ptr<StudioStage> make(
        std::function<KeyStateSnapshot(const KeyStateSnapshot&)> shown = nullptr) {
        StudioStage::Services services;
        services.clock = [this] { return now_; };
        services.isKeyDown = [this](KeyID key) { return down_.contains(key); };
        services.capsLockOn = [] { return false; };
        services.scheduler = &scheduler_;
        services.accessibility = [] { return AccessibilityDisplayOptions{}; };
        services.keysShown = std::move(shown);
        return std::make_unique<StudioStage>(
            *BuiltInThemes::theme(BuiltInThemes::defaultID),
            KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi), LegendSet{},
            std::move(services), 2, gfx::Scene::make());
    }

    double now_ = 0;
    KeySet down_;
    ManualScheduler scheduler_;
};

TEST_F(StudioStageTest, LayoutCentresTheBoardUnderThePillInTheFreeArea) {
    auto stage = make();
    const StudioStage::Layout& both = stage->layout(QSizeF(900, 600));
    ASSERT_TRUE(both.board && both.pill);
    EXPECT_GT(both.scale, 0);
    // The pair fills 90 % of the width or 86 % of the free height, whichever binds first.
    const double freeHeight = 600 - 96;
    const double composite = both.board->bottom() - both.pill->top();
    EXPECT_TRUE(std::fabs(both.board->width() - 810) < 1.5 || std::fabs(composite - freeHeight * 0.86) < 1.5);
    EXPECT_NEAR(both.board->top() - both.pill->bottom(), 18 * both.scale, 1);
    EXPECT_NEAR((both.pill->top() + both.board->bottom()) / 2, 50 + freeHeight / 2, 0.5);
    EXPECT_NEAR(both.board->center().x(), 450, 0.5);
    // Origins land on the device pixel grid.
    EXPECT_DOUBLE_EQ(std::round(both.board->x() * 2) / 2, both.board->x());

    stage->apply(StudioPreview::pill);
    const StudioStage::Layout pillOnly = stage->layout(QSizeF(900, 600));
    EXPECT_FALSE(pillOnly.board);
    ASSERT_TRUE(pillOnly.pill);
    EXPECT_NEAR(pillOnly.pill->center().y(), 50 + freeHeight / 2, 0.5);

    // Too short for anything: empty, the scale left as it was.
    const double scale = stage->scale();
    const StudioStage::Layout none = stage->layout(QSizeF(900, 90));
    EXPECT_FALSE(none.board || none.pill);
    EXPECT_EQ(none.scale, scale);
}

TEST_F(StudioStageTest, KeysLightThroughTheFilterAndAreSweptOnTheOverlaysTiming) {
    bool hide = false;
    auto stage =
        make([&hide](const KeyStateSnapshot& snapshot) { return hide ? KeyStateSnapshot{} : snapshot; });
    stage->handle(KeyDown{KeyID::keyA});
    EXPECT_TRUE(stage->board().isLit(KeyID::keyA));
    now_ = 0.25;
    stage->handle(KeyUp{KeyID::keyA});
    EXPECT_FALSE(stage->board().isLit(KeyID::keyA));

    // A key whose release never came is put to the system after the overlay's sweep delay.
    stage->handle(KeyDown{KeyID::keyS});
    ASSERT_TRUE(scheduler_.isArmed());
    EXPECT_NEAR(scheduler_.delay, Coordinator::sweepAfter, 1e-9);
    now_ = 0.25 + Coordinator::sweepAfter;
    scheduler_.fire();
    EXPECT_FALSE(stage->board().isLit(KeyID::keyS));

    // Keys the filter keeps from the board never light on the stage.
    hide = true;
    stage->handle(KeyDown{KeyID::keyB});
    EXPECT_FALSE(stage->board().isLit(KeyID::keyB));
    stage->resetKeys();
    EXPECT_FALSE(scheduler_.isArmed());
}

TEST_F(StudioStageTest, RingsAndStandIns) {
    auto stage = make();
    stage->layout(QSizeF(900, 600));
    EXPECT_FALSE(stage->ringPath({}));
    const auto ring = stage->ringPath({KeyID::keyA});
    ASSERT_TRUE(ring);
    const QRectF cap = *stage->board().capFrame(KeyID::keyA);
    EXPECT_NEAR(ring->boundingRect().width(), cap.width() + 6, 0.01);

    Theme frosted = stage->theme();
    frosted.plate.material = PlateMaterial::frosted;
    RenderOptions options;
    EXPECT_TRUE(StudioStage::standIn(frosted, options));
    options.reduceTransparency = true;
    EXPECT_FALSE(StudioStage::standIn(frosted, options));
    frosted.plate.material = PlateMaterial::solid;
    options.reduceTransparency = false;
    EXPECT_FALSE(StudioStage::standIn(frosted, options));

    const QPainterPath plate = StudioStage::plateShape(QRectF(0, 0, 100, 40), CornerRadii{10, 0, 0, 0});
    EXPECT_FALSE(plate.contains(QPointF(1, 1)));
    EXPECT_TRUE(plate.contains(QPointF(99, 1)));
}

}  // namespace
}  // namespace orvanta
