#include <gtest/gtest.h>

#include "core/pointer/effect_curves.h"

namespace orvanta {
namespace {

TEST(EffectCurves, EaseOutEndsAndRises) {
    EXPECT_EQ(EffectCurves::easeOut(-1), EffectCurves::easeOut(0));
    EXPECT_NEAR(EffectCurves::easeOut(0), 0, 1e-9);
    EXPECT_NEAR(EffectCurves::easeOut(1), 1, 1e-9);
    EXPECT_NEAR(EffectCurves::easeOut(2), 1, 1e-9);
    double last = 0;
    for (double x = 0.0625; x <= 1; x += 0.0625) {
        const double y = EffectCurves::easeOut(x);
        EXPECT_GT(y, last) << x;
        last = y;
    }
}

TEST(EffectCurves, PosesAtGivenTimes) {
    const struct {
        double t;
        bool reduceMotion;
        EffectPose ripple;
        EffectPose dot;
    } cases[] = {
        {0, false, {0.25, 1}, {1, 1}},
        {0.125,
         false,
         {0.25 + EffectCurves::easeOut(0.125 / 0.55), 1},
         {1 - 0.7 * EffectCurves::easeOut(0.125 / 0.6), 1}},
        {0.25,
         false,
         {0.8845, 0.7747},
         {1 - 0.7 * EffectCurves::easeOut(0.25 / 0.6), 1 - EffectCurves::easeOut(0.125)}},
        {0.25, true, {1, 0.7747}, {1, 1 - EffectCurves::easeOut(0.125)}},
        {0.55,
         false,
         {1.25, 0},
         {1 - 0.7 * EffectCurves::easeOut(0.55 / 0.6), 1 - EffectCurves::easeOut(0.875)}},
        {0.75, false, {1.25, 0}, {0.3, 0}},
    };
    for (const auto& c : cases) {
        const EffectPose ripple = EffectCurves::ripple(c.t, c.reduceMotion);
        const EffectPose dot = EffectCurves::trailDot(c.t, c.reduceMotion);
        EXPECT_NEAR(ripple.scale, c.ripple.scale, 1e-4) << c.t;
        EXPECT_NEAR(ripple.opacity, c.ripple.opacity, 1e-4) << c.t;
        EXPECT_NEAR(dot.scale, c.dot.scale, 1e-4) << c.t;
        EXPECT_NEAR(dot.opacity, c.dot.opacity, 1e-4) << c.t;
    }
}

TEST(EffectCurves, HeldOpacityHoldsThenFades) {
    EXPECT_EQ(EffectCurves::heldOpacity(0.2, 0.55), 1);
    EXPECT_LT(EffectCurves::heldOpacity(0.25, 0.55), 1);
    EXPECT_NEAR(EffectCurves::heldOpacity(0.55, 0.55), 0, 1e-9);
}

TEST(EffectCurves, SoftEdgeHasAFloor) {
    const struct { double radius, edge; } cases[] = {{40, 16}, {64, 16}, {80, 20}, {200, 50}};
    for (const auto& c : cases) {
        EXPECT_EQ(EffectCurves::softEdge(c.radius), c.edge) << c.radius;
    }
}

TEST(EffectCurves, SpotlightDimColourIsOpaqueNightBlue) {
    EXPECT_EQ(EffectCurves::spotlightDimColour.hex(), "#05080F");
    EXPECT_EQ(EffectCurves::spotlightDimColour.a, 1);
}

}  // namespace
}  // namespace orvanta
