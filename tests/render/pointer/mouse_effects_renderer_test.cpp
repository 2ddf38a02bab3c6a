#include <gtest/gtest.h>

#include "core/pointer/effect_curves.h"
#include "render/gfx/timing_function.h"

#include <QImage>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

#include "pointer_test_support.h"
#include "render/gfx/compositor.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/value.h"
#include "render/pointer/mouse_effects_renderer.h"

namespace orvanta {
namespace {

using testing::alphaAt;

constexpr double side = 200;

// A renderer on a 200 × 200 display at scale 1, with a compositor that plays the frames that end
// animations.
class MouseEffectsTest : public testing::HandClockTest {
protected:
    void SetUp() override {
        testing::HandClockTest::SetUp();
        make(false, false);
    }

    void make(bool reduceMotion, bool increaseContrast) {
        compositor.reset();
        renderer = std::make_unique<MouseEffectsRenderer>(MouseColours::canvas(), 1, reduceMotion,
                                                          increaseContrast, scene());
        renderer->layer()->setBounds({0, 0, side, side});
        renderer->setOnIdle([this] { ++idleCalls; });
        compositor = std::make_unique<gfx::Compositor>(scene(), renderer->layer(), QSizeF(side, side), 1);
    }

    // Paints and presents the frame at `t`: where animation ends are reported.
    void frame(double t) {
        setTime(t);
        compositor->paint(t);
        compositor->presented();
    }

    QImage render(double t) {
        setTime(t);
        return gfx::renderImage(*renderer->layer(), {side, side}, 1);
    }

    const gfx::ShapeLayer& rippleLayer(std::size_t index) const {
        return *renderer->rippleSlots().slots.at(index).layer;
    }

    std::unique_ptr<MouseEffectsRenderer> renderer;
    std::unique_ptr<gfx::Compositor> compositor;
    int idleCalls = 0;
};

double scaleOf(const QTransform& transform) {
    return gfx::decompose(transform).scaleX;
}

TEST_F(MouseEffectsTest, NewRendererIsIdleWithTheHaloHidden) {
    EXPECT_TRUE(renderer->isIdle());
    const auto& root = *renderer->layer();
    EXPECT_EQ(root.anchorPoint(), QPointF(0, 0));
    EXPECT_FALSE(root.isGeometryFlipped());
    ASSERT_EQ(root.children().size(), 3u);
    EXPECT_EQ(root.children()[0], renderer->halo());
    const auto& halo = *renderer->halo();
    EXPECT_TRUE(halo.isHidden());
    EXPECT_EQ(halo.opacity(), 0);
    EXPECT_EQ(halo.bounds(), QRectF(0, 0, 68, 68));
    ASSERT_EQ(halo.children().size(), 3u);
    EXPECT_EQ(halo.children()[0], renderer->haloFill());
    EXPECT_EQ(renderer->haloFill()->frame(), QRectF(2, 2, 64, 64));
    EXPECT_EQ(halo.children()[2], renderer->haloKeyline());
    EXPECT_EQ(renderer->haloState(), MouseEffectsRenderer::HaloState::hidden);
    EXPECT_TRUE(renderer->rippleSlots().slots.empty());
}

TEST_F(MouseEffectsTest, RippleFollowsItsCurvesUnderTheRippleKey) {
    setTime(4);
    renderer->ripple(MouseButton::left(), {100, 100});
    ASSERT_EQ(renderer->rippleSlots().slots.size(), 1u);
    const auto& layer = rippleLayer(0);
    ASSERT_TRUE(layer.hasAnimation("ripple"));
    EXPECT_EQ(layer.position(), QPointF(100, 100));
    // The model holds the end state.
    EXPECT_EQ(layer.opacity(), 0);
    EXPECT_NEAR(scaleOf(layer.transform()), 1.25, 1e-12);
    for (const double t : {0.0, 0.125, 0.25, 0.375, 0.5}) {
        const auto state = layer.stateAt(4 + t);
        const EffectPose pose = EffectCurves::ripple(t, false);
        EXPECT_NEAR(scaleOf(state.transform), pose.scale, 1e-3) << t;
        EXPECT_NEAR(state.opacity, pose.opacity, 1e-3) << t;
    }
    EXPECT_EQ(layer.lineWidth(), 3.0);
    EXPECT_FALSE(layer.fillColor());
}

TEST_F(MouseEffectsTest, RippleIsDrawnInItsColourWithAKeylineOutside) {
    setTime(0);
    renderer->ripple(MouseButton::left(), {100, 100});
    const QImage image = render(0.25);
    // At 0.25 s the circle's radius is 28 × 0.8845 and its opacity 0.7747.
    const double radius = 28 * EffectCurves::ripple(0.25, false).scale;
    const QColor stroke = image.pixelColor(static_cast<int>(100 + radius), 100);
    EXPECT_NEAR(stroke.red(), 0x2C, 4);
    EXPECT_NEAR(stroke.green(), 0x5B, 4);
    EXPECT_NEAR(stroke.blue(), 0xFF, 4);
    EXPECT_NEAR(stroke.alpha(), 0.7747 * 255, 4);
    // The white keyline runs at (28 + 2) × scale.
    const QColor keyline = image.pixelColor(static_cast<int>(100 + 30 * 0.8845), 100);
    EXPECT_GT(keyline.red(), 200);
    EXPECT_GT(keyline.green(), 200);
    EXPECT_EQ(alphaAt(image, 100, 100), 0);
    EXPECT_EQ(alphaAt(image, 100 + 40, 100), 0);
}

TEST_F(MouseEffectsTest, MiddleButtonDrawsATurnedDiamond) {
    make(true, false);
    setTime(0);
    renderer->ripple(MouseButton::middle(), {100, 100});
    const auto& layer = rippleLayer(0);
    EXPECT_NEAR(gfx::decompose(layer.transform()).angle, std::numbers::pi / 4, 1e-9);
    EXPECT_NEAR(scaleOf(layer.transform()), 1, 1e-12);
    const QImage image = render(0.125);
    // Turned, the corner reaches 18√2 + 8 ≈ 33.5 points along the axis, where the unturned side was 26.
    EXPECT_GT(alphaAt(image, 133, 100), 200);
    EXPECT_EQ(alphaAt(image, 126, 100), 0);
}

TEST_F(MouseEffectsTest, RippleEndFreesItsSlotAndReportsIdle) {
    frame(0);
    setTime(0.5);
    renderer->ripple(MouseButton::right(), {50, 50});
    EXPECT_FALSE(renderer->isIdle());
    frame(0.5);
    frame(0.75);
    EXPECT_EQ(idleCalls, 0);
    frame(1.0625);
    EXPECT_TRUE(renderer->isIdle());
    EXPECT_EQ(idleCalls, 1);
    EXPECT_FALSE(rippleLayer(0).hasAnimation("ripple"));
    EXPECT_EQ(rippleLayer(0).opacity(), 0);
    // The free slot is taken again rather than a new one made.
    setTime(2);
    renderer->ripple(MouseButton::left(), {50, 50});
    EXPECT_EQ(renderer->rippleSlots().slots.size(), 1u);
}

TEST_F(MouseEffectsTest, ThirteenthRippleTakesTheOldestSlot) {
    frame(0);
    for (int i = 0; i < 12; ++i) {
        renderer->ripple(MouseButton::left(), {10.0 + i, 10});
    }
    frame(0);
    const auto* first = &rippleLayer(0);
    setTime(0.25);
    renderer->ripple(MouseButton::right(), {150, 150});
    const auto& slots = renderer->rippleSlots().slots;
    ASSERT_EQ(slots.size(), MouseEffectsRenderer::ripplePool);
    EXPECT_EQ(&rippleLayer(0), first);
    EXPECT_TRUE(slots[0].live);
    EXPECT_EQ(slots[0].started, 13);
    EXPECT_EQ(slots[0].generation, 2);
    EXPECT_EQ(rippleLayer(0).position(), QPointF(150, 150));
    // The first ripple's stopped animation left the slot to the new one.
    frame(0.5625);
    EXPECT_EQ(renderer->rippleSlots().liveIndices(), std::vector<std::size_t>{0});
    EXPECT_EQ(idleCalls, 0);
    frame(0.8125);
    EXPECT_TRUE(renderer->isIdle());
    EXPECT_EQ(idleCalls, 1);
}

TEST_F(MouseEffectsTest, TrailDotsAreSpaced) {
    const struct {
        double first, second;
        int dots;
    } cases[] = {
        {1.0, 1.01, 1}, {0.5, 0.516, 2}, {1.0, 1.015625, 1}, {1.0, 1.03125, 2}, {1.0, 0.5, 2}, {1.0, 1.0, 1},
    };
    for (const auto& c : cases) {
        make(false, false);
        renderer->trail(MouseButton::left(), {10, 10}, c.first);
        renderer->trail(MouseButton::left(), {20, 10}, c.second);
        EXPECT_EQ(renderer->dotSlots().starts, c.dots) << c.first << " then " << c.second;
    }
}

TEST_F(MouseEffectsTest, TrailDotShrinksAndFades) {
    setTime(3);
    renderer->trail(MouseButton::right(), {40, 60}, 100.5);
    const auto& slot = renderer->dotSlots().slots.at(0);
    const auto& dot = *slot.layer;
    EXPECT_EQ(slot.time, 100.5);
    ASSERT_TRUE(dot.hasAnimation("dot"));
    EXPECT_EQ(dot.bounds(), QRectF(0, 0, 8, 8));
    EXPECT_EQ(dot.cornerRadius(), 4);
    EXPECT_EQ(slot.keyline->frame(), QRectF(-1, -1, 10, 10));
    EXPECT_EQ(slot.keyline->borderWidth(), 1);
    for (const double t : {0.0, 0.125, 0.25, 0.5}) {
        const auto state = dot.stateAt(3 + t);
        const EffectPose pose = EffectCurves::trailDot(t, false);
        EXPECT_NEAR(scaleOf(state.transform), pose.scale, 1e-3) << t;
        EXPECT_NEAR(state.opacity, pose.opacity, 1e-3) << t;
    }
    // Drawn in the right button's colour.
    const QImage image = render(3);
    const QColor centre = image.pixelColor(40, 200 - 60);
    EXPECT_NEAR(centre.red(), 0xE8, 4);
    EXPECT_NEAR(centre.green(), 0x5D, 4);
    EXPECT_EQ(centre.alpha(), 255);
}

TEST_F(MouseEffectsTest, SixtyFifthDotReusesTheFirstDotsLayer) {
    for (int i = 0; i < 64; ++i) {
        renderer->trail(MouseButton::left(), {double(i), 10}, i * 0.03125);
    }
    const auto& slots = renderer->dotSlots().slots;
    ASSERT_EQ(slots.size(), 64u);
    const auto firstLayer = slots[0].layer;
    renderer->trail(MouseButton::left(), {100, 100}, 2);
    ASSERT_EQ(slots.size(), 64u);
    EXPECT_EQ(slots[0].layer, firstLayer);
    EXPECT_EQ(slots[0].time, 2);
    EXPECT_EQ(slots[0].layer->position(), QPointF(100, 100));
}

TEST_F(MouseEffectsTest, DotEndsReportIdle) {
    frame(0);
    renderer->trail(MouseButton::middle(), {10, 10}, 0);
    renderer->trail(MouseButton::middle(), {20, 10}, 0.03125);
    frame(0.5);
    EXPECT_EQ(idleCalls, 0);
    frame(0.625);
    EXPECT_TRUE(renderer->isIdle());
    EXPECT_EQ(idleCalls, 1);
}

TEST_F(MouseEffectsTest, ReduceMotionFadesWithoutScaling) {
    make(true, false);
    setTime(1);
    renderer->ripple(MouseButton::left(), {100, 100});
    renderer->trail(MouseButton::left(), {50, 50}, 1);
    const auto& ripple = rippleLayer(0);
    const auto& dot = *renderer->dotSlots().slots.at(0).layer;
    for (const double t : {0.0, 0.125, 0.375, 0.5}) {
        EXPECT_NEAR(scaleOf(ripple.stateAt(1 + t).transform), 1, 1e-12) << t;
        EXPECT_NEAR(ripple.stateAt(1 + t).opacity, EffectCurves::heldOpacity(t, 0.55), 1e-3) << t;
        EXPECT_NEAR(scaleOf(dot.stateAt(1 + t).transform), 1, 1e-12) << t;
    }
    // The full 56-point circle shows at once.
    const QImage image = render(1);
    EXPECT_GT(alphaAt(image, 100 + 27, 100), 200);
}

TEST_F(MouseEffectsTest, IncreasedContrastWidensStrokeAndKeylines) {
    make(false, true);
    renderer->ripple(MouseButton::left(), {100, 100});
    const auto& slot = renderer->rippleSlots().slots.at(0);
    EXPECT_EQ(slot.layer->lineWidth(), 4.5);
    EXPECT_EQ(slot.keyline->path().boundingRect(), QRectF(-2.75, -2.75, 61.5, 61.5));
    EXPECT_EQ(slot.keyline->strokeColor()->alpha(), 255);
    EXPECT_EQ(renderer->haloRing()->strokeColor()->alpha(), 255);

    make(false, false);
    renderer->ripple(MouseButton::left(), {100, 100});
    const auto& plain = renderer->rippleSlots().slots.at(0);
    EXPECT_EQ(plain.keyline->path().boundingRect(), QRectF(-2, -2, 60, 60));
    EXPECT_EQ(plain.keyline->strokeColor()->alpha(), qRound(0.85 * 255));
    EXPECT_EQ(renderer->haloRing()->strokeColor()->alpha(), qRound(0.6 * 255));
}

TEST_F(MouseEffectsTest, ApplyRecoloursTheHaloAndLaterEffects) {
    renderer->ripple(MouseButton::left(), {100, 100});
    MouseColours colours = MouseColours::canvas();
    colours.left = ThemeColor::rgb(0xF0F0A0);
    colours.halo = ThemeColor::rgb(0xFF0000);
    renderer->apply(colours, false, false);
    EXPECT_EQ(rippleLayer(0).strokeColor(), QColor(0x2C, 0x5B, 0xFF));
    EXPECT_EQ(renderer->haloFill()->backgroundColor().red(), 255);
    EXPECT_EQ(renderer->haloFill()->backgroundColor().alpha(), qRound(0.28 * 255));
    renderer->ripple(MouseButton::left(), {50, 50});
    const auto& second = renderer->rippleSlots().slots.at(1);
    EXPECT_EQ(second.layer->strokeColor(), QColor(0xF0, 0xF0, 0xA0));
    // A light colour gets a black keyline.
    EXPECT_EQ(second.keyline->strokeColor()->rgb(), QColor(0, 0, 0).rgb());
}

TEST_F(MouseEffectsTest, HaloFadesInShowsItsDiscAndFadesOutToIdle) {
    frame(0);
    setTime(1);
    renderer->setHalo(QPointF(100, 100));
    EXPECT_EQ(renderer->haloState(), MouseEffectsRenderer::HaloState::shown);
    EXPECT_FALSE(renderer->halo()->isHidden());
    EXPECT_NEAR(renderer->halo()->stateAt(1.125).opacity, 0.625, 1e-9);
    frame(1);
    frame(1.25);
    EXPECT_FALSE(renderer->halo()->hasAnimation("halo"));
    const QImage image = render(1.25);
    const QColor fill = image.pixelColor(100, 100);
    EXPECT_NEAR(fill.alpha(), 0.28 * 255, 3);
    EXPECT_NEAR(fill.blue(), 255, 4);
    EXPECT_NEAR(alphaAt(image, 100 + 33, 100), 0.6 * 255, 6);  // the ring
    EXPECT_EQ(alphaAt(image, 100 + 37, 100), 0);

    // A move while shown only moves it.
    setTime(2);
    renderer->setHalo(QPointF(60, 60));
    EXPECT_EQ(renderer->halo()->position(), QPointF(60, 60));
    EXPECT_FALSE(renderer->halo()->hasAnimation("halo"));

    renderer->setHalo(std::nullopt);
    EXPECT_EQ(renderer->haloState(), MouseEffectsRenderer::HaloState::leaving);
    frame(2);
    frame(2.125);
    EXPECT_EQ(idleCalls, 0);
    EXPECT_FALSE(renderer->isIdle());
    frame(2.25);
    EXPECT_EQ(renderer->haloState(), MouseEffectsRenderer::HaloState::hidden);
    EXPECT_TRUE(renderer->halo()->isHidden());
    EXPECT_TRUE(renderer->isIdle());
    EXPECT_EQ(idleCalls, 1);
}

TEST_F(MouseEffectsTest, HaloNilWhileHiddenDoesNothing) {
    frame(0);
    renderer->setHalo(std::nullopt);
    frame(1);
    EXPECT_EQ(renderer->haloState(), MouseEffectsRenderer::HaloState::hidden);
    EXPECT_FALSE(renderer->halo()->hasAnimation("halo"));
    EXPECT_EQ(idleCalls, 0);
}

TEST_F(MouseEffectsTest, HaloComesBackFromTheOpacityItReached) {
    frame(0);
    renderer->setHalo(QPointF(100, 100));
    frame(0);
    frame(0.5);
    setTime(1);
    renderer->setHalo(std::nullopt);
    frame(1);
    setTime(1.125);
    renderer->setHalo(QPointF(90, 90));
    EXPECT_EQ(renderer->haloState(), MouseEffectsRenderer::HaloState::shown);
    const auto* fade = renderer->halo()->animation("halo");
    ASSERT_NE(fade, nullptr);
    const auto& basic = std::get<gfx::BasicAnimation>(fade->kind);
    ASSERT_TRUE(basic.from);
    EXPECT_NEAR(*gfx::number(*basic.from), 0.375, 1e-9);
    // The abandoned leave would have ended at 1.2; it neither hides the halo nor reports idle.
    frame(1.25);
    frame(1.5);
    EXPECT_EQ(renderer->haloState(), MouseEffectsRenderer::HaloState::shown);
    EXPECT_FALSE(renderer->halo()->isHidden());
    EXPECT_EQ(renderer->halo()->opacity(), 1);
    EXPECT_EQ(idleCalls, 0);
}

TEST_F(MouseEffectsTest, NoIdleWhileTheHaloShows) {
    frame(0);
    renderer->setHalo(QPointF(100, 100));
    renderer->ripple(MouseButton::left(), {20, 20});
    renderer->trail(MouseButton::left(), {30, 30}, 0);
    frame(0);
    frame(1);
    EXPECT_EQ(idleCalls, 0);
    EXPECT_FALSE(renderer->isIdle());
    EXPECT_TRUE(renderer->rippleSlots().liveIndices().empty());
    EXPECT_TRUE(renderer->dotSlots().liveIndices().empty());
}

TEST_F(MouseEffectsTest, PoseFreezesEveryEffect) {
    frame(0);
    renderer->ripple(MouseButton::left(), {60, 100});
    renderer->ripple(MouseButton::middle(), {140, 100});
    renderer->trail(MouseButton::left(), {10, 10}, 10);
    renderer->trail(MouseButton::left(), {20, 10}, 10.0625);
    renderer->setHalo(QPointF(100, 40));
    frame(0);
    frame(0.5);
    renderer->setHalo(std::nullopt);
    renderer->pose(0.25);

    for (const std::size_t i : {0u, 1u}) {
        const auto& slot = renderer->rippleSlots().slots.at(i);
        EXPECT_FALSE(slot.layer->hasAnimation("ripple"));
        EXPECT_NEAR(scaleOf(slot.layer->transform()), 0.8845, 1e-4);
        EXPECT_NEAR(slot.layer->opacity(), 0.7747, 1e-4);
    }
    EXPECT_NEAR(gfx::decompose(rippleLayer(1).transform()).angle, std::numbers::pi / 4, 1e-9);
    const auto& dots = renderer->dotSlots().slots;
    EXPECT_NEAR(scaleOf(dots.at(1).layer->transform()), EffectCurves::trailDot(0.25, false).scale, 1e-9);
    EXPECT_NEAR(dots.at(0).layer->opacity(), EffectCurves::trailDot(0.3125, false).opacity, 1e-9);
    EXPECT_FALSE(dots.at(0).layer->hasAnimation("dot"));
    EXPECT_EQ(renderer->haloState(), MouseEffectsRenderer::HaloState::shown);
    EXPECT_EQ(renderer->halo()->opacity(), 1);
    EXPECT_FALSE(renderer->halo()->hasAnimation("halo"));

    frame(0.5);
    frame(3);
    EXPECT_FALSE(renderer->isIdle());
    EXPECT_EQ(renderer->rippleSlots().liveIndices().size(), 2u);
    EXPECT_EQ(renderer->dotSlots().liveIndices().size(), 2u);
    EXPECT_EQ(idleCalls, 0);
    // The still picture shows the posed ripple.
    const QImage image = render(3);
    EXPECT_GT(alphaAt(image, static_cast<int>(60 + 28 * 0.8845), 100), 150);
}

TEST_F(MouseEffectsTest, EndsAfterTheRendererIsGoneDoNothing) {
    frame(0);
    renderer->ripple(MouseButton::left(), {20, 20});
    renderer->trail(MouseButton::left(), {30, 30}, 0);
    renderer->setHalo(QPointF(100, 100));
    frame(0);
    renderer->setHalo(std::nullopt);
    const auto root = renderer->layer();
    renderer.reset();
    frame(0.5);
    frame(1);
    EXPECT_EQ(idleCalls, 0);
    EXPECT_EQ(root->children().size(), 3u);
}

TEST(MouseEffectsReach, RippleReachGrowsWithTheRipple) {
    EXPECT_NEAR(MouseEffectsRenderer::rippleReach(MouseButton::left(), 0, false), 7.625, 1e-6);
    EXPECT_NEAR(MouseEffectsRenderer::rippleReach(MouseButton::left(), 0.55, false), 38.125, 1e-6);
    EXPECT_NEAR(MouseEffectsRenderer::rippleReach(MouseButton::right(), 0.55, false), 38.125, 1e-6);
    EXPECT_NEAR(MouseEffectsRenderer::rippleReach(MouseButton::left(), 0.55, true), 1.25 * 31.25, 1e-6);
    for (const double t : {0.0, 0.25, 0.55}) {
        EXPECT_GT(MouseEffectsRenderer::rippleReach(MouseButton::middle(), t, false),
                  MouseEffectsRenderer::rippleReach(MouseButton::left(), t, false))
            << t;
        EXPECT_EQ(MouseEffectsRenderer::rippleReach(MouseButton::other(7), t, false),
                  MouseEffectsRenderer::rippleReach(MouseButton::middle(), t, false));
    }
    EXPECT_EQ(MouseEffectsRenderer::haloReach, 35.0);
}

TEST(EffectCurves, MatchTheEnginesEaseOut) {
    // The animations on screen use the engine's curve of the same control points.
    for (double x = 0.0625; x <= 1; x += 0.0625) {
        EXPECT_NEAR(EffectCurves::easeOut(x), gfx::TimingFunction::easeOut().value(x), 1e-4) << x;
    }
}

}  // namespace
}  // namespace orvanta
