#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/gfx/timing_function.h"
#include "render/gfx/value.h"

namespace orvanta::gfx {
namespace {

TEST(TimingFunction, CurvesKeepTheirShape) {
    const struct {
        TimingFunction curve;
        double at;
        double expected;
    } cases[] = {
        {TimingFunction::linear(), 0.375, 0.375},
        {TimingFunction::easeInEaseOut(), 0.5, 0.5},
        // The usual curve is well past half way at half time.
        {TimingFunction::standard(), 0.5, 0.8024},
        {TimingFunction::easeOut(), 0, 0},
        {TimingFunction::easeOut(), 1, 1},
        {TimingFunction::easeOut(), -0.25, 0},
        {TimingFunction::easeOut(), 1.5, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve.value(c.at), c.expected, 1e-3) << c.at;
    }
    for (double t = 0.125; t < 1; t += 0.125) {
        EXPECT_GT(TimingFunction::easeOut().value(t), t);
        EXPECT_LT(TimingFunction::easeIn().value(t), t);
        EXPECT_NEAR(TimingFunction::easeInEaseOut().value(t) + TimingFunction::easeInEaseOut().value(1 - t),
                    1, 1e-6);
        EXPECT_GT(TimingFunction::easeOut().value(t + 0.125), TimingFunction::easeOut().value(t));
    }
}

TEST(TransformParts, RoundTripAndBlend) {
    const QTransform cases[] = {
        QTransform(),
        QTransform::fromTranslate(12, -4) * QTransform::fromScale(2, 0.5),
        QTransform().rotateRadians(std::numbers::pi / 4).scale(1.25, 1.25),
        QTransform::fromScale(-1, 1),
        QTransform(1, 0, 0.5, 1, 3, 4),
    };
    for (const auto& m : cases) {
        const QTransform back = compose(decompose(m));
        EXPECT_NEAR(back.m11(), m.m11(), 1e-9);
        EXPECT_NEAR(back.m12(), m.m12(), 1e-9);
        EXPECT_NEAR(back.m21(), m.m21(), 1e-9);
        EXPECT_NEAR(back.m22(), m.m22(), 1e-9);
        EXPECT_NEAR(back.dx(), m.dx(), 1e-9);
        EXPECT_NEAR(back.dy(), m.dy(), 1e-9);
    }
    // Half way through a quarter turn is an eighth turn, not a shrunken matrix.
    const auto half = interpolate(QTransform(), QTransform().rotate(90), 0.5);
    ASSERT_TRUE(half);
    const QPointF p = std::get<QTransform>(*half).map(QPointF(1, 0));
    EXPECT_NEAR(p.x(), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(p.y(), std::sqrt(0.5), 1e-9);
}

TEST(Interpolate, BlendsByKind) {
    EXPECT_EQ(interpolate(0.0, 2.0, 0.25), Value(0.5));
    EXPECT_EQ(interpolate(std::int64_t{0}, 4.0, 0.5), Value(2.0));
    EXPECT_EQ(interpolate(QPointF(0, 0), QPointF(8, -4), 0.25), Value(QPointF(2, -1)));
    EXPECT_EQ(interpolate(QRectF(0, 0, 10, 10), QRectF(10, 10, 20, 30), 0.5), Value(QRectF(5, 5, 15, 20)));
    const auto colour = interpolate(QColor(0, 0, 0, 0), QColor(255, 255, 255, 255), 0.5);
    ASSERT_TRUE(colour);
    EXPECT_NEAR(std::get<QColor>(*colour).alphaF(), 0.5, 1e-3);
    EXPECT_FALSE(interpolate(1.0, QPointF(1, 1), 0.5));
    EXPECT_EQ(interpolate(QString("a"), QString("b"), 0.5), Value(QString("a")));
    EXPECT_EQ(interpolate(QString("a"), QString("b"), 1), Value(QString("b")));
}

}  // namespace
}  // namespace orvanta::gfx
