#include <gtest/gtest.h>

#include "caps_test_support.h"
#include "render/board/cap_layer.h"
#include "render/gfx/animation.h"
#include "render/gfx/compositor.h"
#include "render/gfx/transaction.h"
#include "render/legends/legend_metrics.h"

namespace orvanta::testing {
namespace {

const gfx::TimingFunction easeOut = gfx::TimingFunction::easeOut();

LegendItem text(std::string string) {
    const gfx::Font font{QStringLiteral("Inter"), 500, 16};
    return {LegendItem::Text::set(string, font, LegendMetrics::line(string, font), 6, 24)};
}

class PressRelease : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        root->addChild(cap.root());
        model.items = {text("A")};
        apply(model);
    }
    void apply(const CapModel& m) {
        gfx::TransactionScope transaction(*scene());
        cap.apply(m, false, false, false);
    }
    // Paints and presents a frame at the time, as the window host does.
    void present(double time) {
        setTime(time);
        compositor.paint(time);
        compositor.presented();
    }
    double value(const gfx::Layer& layer, gfx::Property property, double time) {
        return *gfx::number(layer.stateAt(time).get(property));
    }
    bool anyAnimation() const {
        for (const auto& layer : cap.allLayers()) {
            if (layer->hasAnimations()) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<gfx::Layer> root = flippedRoot(60, 60);
    CapLayer cap{scene()};
    CapModel model = squareModel();
    gfx::Compositor compositor{scene(), root, {60, 60}, 1};
};

TEST_F(PressRelease, MarkKeyIsTheSlugAndPress) {
    EXPECT_EQ(CapLayer::pressMarkKey(), "orvantaPress");
}

TEST_F(PressRelease, PressShowsThePressedLookAtOnce) {
    cap.press(false);
    EXPECT_TRUE(cap.isLit());
    EXPECT_EQ(cap.pressCount(), 1);
    EXPECT_FALSE(anyAnimation());
    EXPECT_EQ(cap.root()->zPosition(), 1);
    EXPECT_EQ(cap.pressOverlay()->opacity(), 1);
    EXPECT_EQ(cap.face()->position(), QPointF(20, 22));
    EXPECT_EQ(cap.side()->opacity(), 0);
    EXPECT_TRUE(near(cap.textLayers()[0]->foregroundColor(), qcolour(model.colours.pressedLegend), 0));
    const auto* mark = cap.root()->value(CapLayer::pressMarkKey());
    ASSERT_TRUE(mark);
    EXPECT_EQ(std::get<std::int64_t>(*mark), 1);

    // Seen on screen: the press colour at the centre, the face a depth lower.
    const QImage image = render(root);
    EXPECT_TRUE(near(at(image, 30, 30), qcolour(ThemeColor::rgb(0xE04020))));
    EXPECT_TRUE(near(at(image, 30, 50.5), qcolour(ThemeColor::rgb(0xE04020))));
}

TEST_F(PressRelease, PressMarksCountPerCap) {
    CapLayer other(scene());
    root->addChild(other.root());
    {
        gfx::TransactionScope transaction(*scene());
        other.apply(model, false, false, false);
    }
    cap.press(false);
    cap.release(0, false);
    cap.press(false);
    other.press(false);
    EXPECT_EQ(std::get<std::int64_t>(*cap.root()->value(CapLayer::pressMarkKey())), 2);
    EXPECT_EQ(std::get<std::int64_t>(*other.root()->value(CapLayer::pressMarkKey())), 1);
}

TEST_F(PressRelease, InstantReleases) {
    const struct {
        double fade;
        bool reduceMotion;
    } cases[] = {{0, false}, {0.25, true}, {-1, false}, {std::nan(""), false}};
    for (const auto& k : cases) {
        cap.press(false);
        cap.release(k.fade, k.reduceMotion);
        EXPECT_FALSE(anyAnimation()) << k.fade;
        EXPECT_EQ(cap.root()->zPosition(), 0) << k.fade;
        EXPECT_FALSE(cap.isLit());
        EXPECT_EQ(cap.pressOverlay()->opacity(), 0);
        EXPECT_EQ(cap.face()->position(), QPointF(20, 20));
    }
}

TEST_F(PressRelease, ReleaseInTheSameFrameFadesFromThePressedValues) {
    cap.press(false);
    cap.release(0.25, false);
    EXPECT_FALSE(cap.isLit());
    EXPECT_EQ(cap.root()->zPosition(), 1);
    // The model is at rest already; the animations carry the pressed look out.
    EXPECT_EQ(cap.pressOverlay()->opacity(), 0);
    const auto* overlay = cap.pressOverlay()->animation("opacity");
    ASSERT_TRUE(overlay);
    const auto& basic = std::get<gfx::BasicAnimation>(overlay->kind);
    EXPECT_EQ(*gfx::number(*basic.from), 1);
    EXPECT_FALSE(basic.to);
    EXPECT_EQ(overlay->timing, easeOut);
    const auto* colour = cap.textLayers()[0]->animation("foregroundColor");
    ASSERT_TRUE(colour);
    EXPECT_TRUE(near(std::get<QColor>(*std::get<gfx::BasicAnimation>(colour->kind).from),
                     qcolour(model.colours.pressedLegend), 0));
    const auto* position = cap.face()->animation("position");
    ASSERT_TRUE(position);
    EXPECT_EQ(std::get<QPointF>(*std::get<gfx::BasicAnimation>(position->kind).from), QPointF(20, 22));
}

TEST_F(PressRelease, FadeValuesAtGivenTimes) {
    cap.press(false);
    cap.release(0.25, false);
    // Colours over the whole fade, the face back up within 0.09 s.
    EXPECT_EQ(value(*cap.pressOverlay(), gfx::Property::opacity, 0), 1);
    EXPECT_NEAR(value(*cap.pressOverlay(), gfx::Property::opacity, 0.125), 1 - easeOut.value(0.5), 1e-9);
    EXPECT_EQ(value(*cap.pressOverlay(), gfx::Property::opacity, 0.25), 0);
    const double rise = 0.09;
    const QPointF half = std::get<QPointF>(cap.face()->stateAt(rise / 2).get(gfx::Property::position));
    EXPECT_NEAR(half.y(), 22 - 2 * easeOut.value(0.5), 1e-9);
    EXPECT_EQ(std::get<QPointF>(cap.face()->stateAt(0.125).get(gfx::Property::position)), QPointF(20, 20));
    EXPECT_NEAR(value(*cap.side(), gfx::Property::opacity, rise / 2), easeOut.value(0.5), 1e-9);
    const QColor midColour =
        std::get<QColor>(cap.textLayers()[0]->stateAt(0.125).get(gfx::Property::foregroundColor));
    const int expected = static_cast<int>(std::lround(255 * easeOut.value(0.5)));
    EXPECT_NEAR(midColour.red(), expected, 2);
}

TEST_F(PressRelease, Durations) {
    const struct { double fade, overlay, face; } cases[] = {{0.3, 0.3, 0.09}, {0.05, 0.05, 0.05}};
    for (const auto& k : cases) {
        cap.press(false);
        cap.release(k.fade, false);
        EXPECT_EQ(cap.pressOverlay()->animation("opacity")->duration, k.overlay);
        EXPECT_EQ(cap.glow()->animation("shadowOpacity")->duration, k.overlay);
        EXPECT_EQ(cap.face()->animation("position")->duration, k.face);
        EXPECT_EQ(cap.side()->animation("opacity")->duration, k.face);
    }
}

TEST_F(PressRelease, UnderglowLightComesBackOverTheFade) {
    const struct {
        std::optional<BacklightMode> mode;
        bool animated;
    } cases[] = {{BacklightMode::underglow, true},
                 {BacklightMode::wave, false},
                 {BacklightMode::off, false},
                 {std::nullopt, false}};
    for (const auto& k : cases) {
        CapModel lit = model;
        if (k.mode) {
            lit.backlight = Backlight{};
            lit.backlight->mode = *k.mode;
            lit.backlight->colour = {0, 0.5, 1, 0.5};
        }
        apply(lit);
        cap.press(false);
        cap.release(0.25, false);
        EXPECT_EQ(cap.light()->hasAnimation("shadowOpacity"), k.animated);
        if (k.animated) {
            EXPECT_EQ(value(*cap.light(), gfx::Property::shadowOpacity, 0), 0);
            EXPECT_EQ(value(*cap.light(), gfx::Property::shadowOpacity, 0.25), 0.5);
        }
    }
}

TEST_F(PressRelease, AnimationsAreKeyedByKeyPath) {
    cap.press(false);
    cap.release(0.25, false);
    const std::vector<std::string> opacity{"opacity"};
    EXPECT_EQ(cap.pressOverlay()->animationKeys(), opacity);
    EXPECT_EQ(cap.side()->animationKeys(), opacity);
    EXPECT_EQ(cap.glow()->animationKeys(), std::vector<std::string>{"shadowOpacity"});
    EXPECT_EQ(cap.face()->animationKeys(), std::vector<std::string>{"position"});
    EXPECT_EQ(cap.textLayers()[0]->animationKeys(), std::vector<std::string>{"foregroundColor"});
}

TEST_F(PressRelease, ReleaseAfterThePressReachedTheScreenFadesFromWhatIsShown) {
    cap.press(false);
    present(0);
    cap.release(0.5, false);
    present(0.25);
    const double shown = value(*cap.pressOverlay(), gfx::Property::opacity, 0.25);
    EXPECT_NEAR(shown, 1 - easeOut.value(0.5), 1e-9);
    // A second release mid-fade starts from the value on screen, not from the pressed look.
    cap.release(0.5, false);
    const auto* overlay = cap.pressOverlay()->animation("opacity");
    ASSERT_TRUE(overlay);
    EXPECT_NEAR(*gfx::number(*std::get<gfx::BasicAnimation>(overlay->kind).from), shown, 1e-9);
}

TEST_F(PressRelease, PressDuringAFadeCutsItAndStaysOnTop) {
    cap.press(false);
    present(0);
    cap.release(0.25, false);
    present(0.125);
    cap.press(false);
    EXPECT_FALSE(anyAnimation());
    EXPECT_EQ(cap.pressOverlay()->opacity(), 1);
    EXPECT_EQ(cap.face()->position(), QPointF(20, 22));
    present(0.5);
    present(0.75);
    EXPECT_EQ(cap.root()->zPosition(), 1);
}

// A key tapped again while its fade runs (a letter typed twice in a word) fades again on top of its
// neighbours: the end of the fade it cut does not drop it among them halfway through the new one.
TEST_F(PressRelease, ATapDuringAFadeFadesAgainOnTop) {
    cap.press(false);
    present(0);
    cap.release(0.25, false);
    present(0.125);
    cap.press(false);
    cap.release(0.25, false);
    for (const double time : {0.14, 0.3}) {
        present(time);
        EXPECT_EQ(cap.root()->zPosition(), 1) << time;
    }
    present(0.5);
    present(0.625);
    EXPECT_FALSE(anyAnimation());
    EXPECT_EQ(cap.root()->zPosition(), 0);
}

TEST_F(PressRelease, FadeEndDropsTheCapBackAmongItsNeighbours) {
    cap.press(false);
    present(0);
    cap.release(0.25, false);
    EXPECT_EQ(cap.root()->zPosition(), 1);
    present(0.125);
    EXPECT_EQ(cap.root()->zPosition(), 1);
    present(0.5);
    present(0.625);
    EXPECT_EQ(cap.root()->zPosition(), 0);
}

TEST_F(PressRelease, WithoutAModelPressAndReleaseStillMark) {
    CapLayer bare(scene());
    bare.press(false);
    EXPECT_EQ(bare.root()->zPosition(), 1);
    EXPECT_EQ(std::get<std::int64_t>(*bare.root()->value(CapLayer::pressMarkKey())), 1);
    bare.release(0.25, false);
    EXPECT_FALSE(bare.isLit());
    EXPECT_TRUE(bare.pressOverlay()->hasAnimation("opacity"));
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

TEST(PressLook, BuiltInThemesShowTheirPressAtOnce) {
    int checked = 0;
    for (const std::string_view id : {"space-black", "silver", "midnight", "arctic", "mint", "ink"}) {
        if (!BuiltInThemes::theme(id)) {
            continue;
        }
        const CapModel model = builtInModel(id);
        auto root = flippedRoot(model.frame.right() + 20, model.frame.bottom() + 20);
        const auto capScene = gfx::Scene::make();
        CapLayer cap(capScene);
        root->addChild(cap.root());
        {
            gfx::TransactionScope transaction(*capScene);
            cap.apply(model, false, false, false);
        }
        cap.press(false);
        const double drop = model.sinks ? model.depth : 0;
        EXPECT_EQ(cap.face()->position(), cap.restPosition() + QPointF(0, drop)) << id;
        EXPECT_EQ(cap.side()->opacity(), model.sinks ? 0 : 1) << id;
        EXPECT_EQ(cap.glow()->shadowOpacity(), model.glow ? static_cast<double>(model.glow->color.a) : 0.0)
            << id;

        const QImage image = render(root);
        const QPointF centre = model.frame.center() + QPointF(0, drop);
        const auto* fill = std::get_if<Fill::Solid>(&model.fill.value);
        if (!fill || fill->color.a < 1) {
            continue;
        }
        ThemeColor expected = fill->color;
        if (model.pressFill) {
            const auto* press = std::get_if<Fill::Solid>(&model.pressFill->value);
            if (!press) {
                continue;
            }
            expected = press->color.composited(fill->color);
        }
        EXPECT_TRUE(near(at(image, centre.x(), centre.y()), qcolour(expected))) << id;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace orvanta::testing
