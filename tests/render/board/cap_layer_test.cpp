#include <gtest/gtest.h>

#include <QPainterPath>

#include "caps_test_support.h"
#include "render/board/cap_layer.h"
#include "render/board/color_conversion.h"
#include "render/gfx/transaction.h"

namespace orvanta::testing {
namespace {

// A cap on a board-like root 60 × 60 points large.
struct Board {
    std::shared_ptr<gfx::Scene> scene = gfx::Scene::make();
    std::shared_ptr<gfx::Layer> root = flippedRoot(60, 60);
    CapLayer cap{scene};

    Board() {
        root->setScene(scene);
        root->addChild(cap.root());
    }
    void apply(const CapModel& model, bool lit = false, bool capsLock = false, bool reduceMotion = false) {
        gfx::TransactionScope transaction(*scene);
        cap.apply(model, lit, capsLock, reduceMotion);
    }
};

Backlight backlight(BacklightMode mode, ThemeColor colour = {0.2, 0.6, 1, 0.75}) {
    Backlight light;
    light.mode = mode;
    light.colour = colour;
    return light;
}

TEST(CapLayer, NewCapHasItsFixedTree) {
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    const auto layers = cap.allLayers();
    ASSERT_EQ(layers.size(), 9u);
    const std::vector<std::shared_ptr<gfx::Layer>> order{cap.root(),         cap.light(), cap.glow(),
                                                         cap.side(),         cap.face(),  cap.fill(),
                                                         cap.pressOverlay(), cap.led(),   cap.faceItems()};
    EXPECT_EQ(layers, order);
    EXPECT_TRUE(cap.light()->isHidden());
    EXPECT_TRUE(cap.faceItems()->isHidden());
    EXPECT_EQ(cap.led()->parent(), nullptr);
    const std::vector<std::shared_ptr<gfx::Layer>> rootChildren{cap.light(), cap.glow(), cap.side(),
                                                                cap.face()};
    EXPECT_EQ(cap.root()->children(), rootChildren);
    const std::vector<std::shared_ptr<gfx::Layer>> faceChildren{cap.fill(), cap.pressOverlay(),
                                                                cap.faceItems()};
    EXPECT_EQ(cap.face()->children(), faceChildren);
    EXPECT_FALSE(cap.model());
    EXPECT_FALSE(cap.isLit());
    EXPECT_EQ(cap.pressCount(), 0);
    EXPECT_TRUE(cap.legendsShown());
}

TEST(CapLayer, ShowAndLEDBeforeAnyModelChangeNothing) {
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    cap.show(true, false);
    cap.setLED(true);
    EXPECT_EQ(cap.pressOverlay()->opacity(), 1);
    EXPECT_EQ(cap.glow()->shadowOpacity(), 0);
    EXPECT_EQ(cap.face()->position(), QPointF());
    EXPECT_EQ(cap.led()->backgroundColor(), QColor(0, 0, 0, 0));
}

TEST(CapLayer, FillColourAtTheCentreOfBuiltInThemes) {
    for (const std::string_view id : {"space-black", "silver", "macbook-pro"}) {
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
        const QImage image = render(root);
        const QPointF centre = model.frame.center();
        const QColor shown = at(image, centre.x(), centre.y());
        if (const auto* solid = std::get_if<Fill::Solid>(&model.fill.value)) {
            EXPECT_TRUE(near(shown, qcolour(solid->color))) << id;
        } else {
            ADD_FAILURE() << id << " no longer has a solid cap fill";
        }
        EXPECT_EQ(cap.root()->frame(), model.frame) << id;
    }
}

TEST(CapLayer, AppliesGeometryOfSideFaceAndOverlay) {
    Board board;
    CapModel model = squareModel();
    model.ring = ThemeColor::rgb(0xFFFFFF);
    board.apply(model);
    const QRectF bounds(0, 0, 40, 40);
    EXPECT_EQ(board.cap.root()->frame(), model.frame);
    EXPECT_EQ(board.cap.side()->frame(), bounds.translated(0, 2));
    EXPECT_EQ(board.cap.side()->fill(), Fill::solid(model.side));
    EXPECT_EQ(board.cap.side()->cutout(), model.path.translated(0, -2));
    EXPECT_EQ(board.cap.fill()->fill(), model.fill);
    EXPECT_EQ(board.cap.fill()->ring(), model.ring);
    EXPECT_EQ(board.cap.fill()->ringWidth(), 1);
    EXPECT_EQ(board.cap.pressOverlay()->fill(), *model.pressFill);
    EXPECT_EQ(board.cap.restPosition(), QPointF(20, 20));
    EXPECT_EQ(board.cap.face()->position(), QPointF(20, 20));

    const QImage image = render(board.root, 2);
    // The face, its inner ring, and the strip of side below the face that the cutout leaves.
    EXPECT_TRUE(near(at(image, 60, 60), qcolour(ThemeColor::rgb(0x2060C0))));
    EXPECT_TRUE(near(at(image, 60, 20.5), qcolour(ThemeColor::rgb(0xFFFFFF)), 4));
    EXPECT_TRUE(near(at(image, 60, 23), qcolour(ThemeColor::rgb(0x2060C0)), 4));
    EXPECT_TRUE(near(at(image, 60, 101), qcolour(model.side), 4));
    EXPECT_TRUE(near(at(image, 60, 103), qcolour(model.side), 4));
}

TEST(CapLayer, LitLookSinksUnlessMotionIsReduced) {
    const struct {
        bool reduceMotion;
        QPointF position;
        double sideOpacity;
    } cases[] = {{false, {20, 22}, 0}, {true, {20, 20}, 1}};
    for (const auto& k : cases) {
        Board board;
        CapModel model = squareModel();
        model.glow = Shadow{{1, 0.5, 0, 0.625}, 8, 0, 0, {}};
        board.apply(model, true, false, k.reduceMotion);
        EXPECT_TRUE(board.cap.isLit());
        EXPECT_EQ(board.cap.root()->zPosition(), 1);
        EXPECT_EQ(board.cap.face()->position(), k.position);
        EXPECT_EQ(board.cap.side()->opacity(), k.sideOpacity);
        EXPECT_EQ(board.cap.pressOverlay()->opacity(), 1);
        EXPECT_FLOAT_EQ(board.cap.glow()->shadowOpacity(), 0.625F);

        gfx::TransactionScope transaction(*board.scene);
        board.cap.show(false, k.reduceMotion);
        EXPECT_EQ(board.cap.face()->position(), QPointF(20, 20));
        EXPECT_EQ(board.cap.side()->opacity(), 1);
        EXPECT_EQ(board.cap.pressOverlay()->opacity(), 0);
        EXPECT_EQ(board.cap.glow()->shadowOpacity(), 0);
        EXPECT_TRUE(board.cap.isLit());
    }
}

TEST(CapLayer, WithoutPressFillTheOverlayIsClearAndStaysOut) {
    Board board;
    CapModel model = squareModel();
    model.pressFill.reset();
    model.sinks = false;
    board.apply(model, true);
    EXPECT_EQ(board.cap.pressOverlay()->fill(), Fill::solid({0, 0, 0, 0}));
    EXPECT_EQ(board.cap.pressOverlay()->opacity(), 0);
    EXPECT_EQ(board.cap.face()->position(), QPointF(20, 20));
}

TEST(CapLayer, BacklightShadowOpacityAtRestAndLit) {
    const struct {
        std::optional<BacklightMode> mode;
        bool reduceMotion;
        double rest, lit;
        bool hidden;
    } cases[] = {
        {std::nullopt, false, 0, 0, true},
        {BacklightMode::off, false, 0, 0, false},
        {BacklightMode::underglow, false, 0.75, 0, false},
        {BacklightMode::wave, false, 0, 0, false},
        {BacklightMode::wave, true, 0, 0.75, false},
    };
    for (const auto& k : cases) {
        Board board;
        CapModel model = squareModel();
        if (k.mode) {
            model.backlight = backlight(*k.mode);
        }
        board.apply(model, false, false, k.reduceMotion);
        EXPECT_EQ(board.cap.light()->isHidden(), k.hidden);
        EXPECT_EQ(board.cap.light()->shadowOpacity(), k.rest);
        EXPECT_EQ(board.cap.light()->shadowPath(), model.path);
        board.cap.show(true, k.reduceMotion);
        EXPECT_EQ(board.cap.light()->shadowOpacity(), k.lit);
    }
}

TEST(CapLayer, LightShapeByMode) {
    const ThemeColor colour{0.1, 0.2, 0.3, 0.5};
    const struct {
        BacklightMode mode;
        double radius, y;
    } cases[] = {
        {BacklightMode::underglow, 12, 3}, {BacklightMode::off, 16, 0}, {BacklightMode::wave, 16, 0}};
    for (const auto& k : cases) {
        const Shadow shadow = CapLayer::lightShape(backlight(k.mode, colour));
        EXPECT_EQ(shadow, (Shadow{colour, k.radius, 0, k.y, {}}));
    }
}

TEST(CapLayer, OpaqueSideCastsAShadowTranslucentNone) {
    Board board;
    CapModel model = squareModel();
    model.scale = 2;
    board.apply(model);
    EXPECT_FLOAT_EQ(board.cap.side()->shadowOpacity(), static_cast<float>(46.0 / 255));
    EXPECT_EQ(board.cap.side()->shadowRadius(), 2);
    EXPECT_EQ(board.cap.side()->shadowOffset(), QPointF(0, 2));
    model.opaque = false;
    board.apply(model);
    EXPECT_EQ(board.cap.side()->shadowOpacity(), 0);
}

TEST(CapLayer, LEDComesAndGoesWithTheModel) {
    Board board;
    CapModel model = squareModel();
    model.led = QRectF(4, 4, 6, 6);
    board.apply(model, false, true);
    EXPECT_EQ(board.cap.led()->parent(), board.cap.face().get());
    EXPECT_EQ(board.cap.led()->frame(), QRectF(4, 4, 6, 6));
    EXPECT_EQ(board.cap.led()->cornerRadius(), 3);
    EXPECT_TRUE(near(board.cap.led()->backgroundColor(), qcolour(model.ledOn), 0));
    EXPECT_EQ(board.cap.led()->shadowOpacity(), 1);
    EXPECT_EQ(board.cap.led()->shadowRadius(), 3);

    board.cap.setLED(false);
    EXPECT_TRUE(near(board.cap.led()->backgroundColor(), qcolour(model.ledOff), 0));
    EXPECT_EQ(board.cap.led()->shadowOpacity(), 0);

    CapModel without = model;
    without.led.reset();
    board.apply(without);
    EXPECT_EQ(board.cap.led()->parent(), nullptr);
    board.cap.setLED(true);
    EXPECT_TRUE(near(board.cap.led()->backgroundColor(), qcolour(model.ledOff), 0));

    board.apply(model, false, true);
    EXPECT_EQ(board.cap.face()->children().back(), board.cap.led());
}

TEST(CapLayer, EveryApplyRepaintsSideFillAndOverlay) {
    Board board;
    // Lit and unsunk, so that the press overlay and the side are both on screen and drawn.
    CapModel model = squareModel();
    model.sinks = false;
    board.apply(model, true);
    render(board.root);
    board.apply(model, true);
    render(board.root);
    EXPECT_EQ(board.cap.side()->drawCount(), 2);
    EXPECT_EQ(board.cap.fill()->drawCount(), 2);
    EXPECT_EQ(board.cap.pressOverlay()->drawCount(), 2);
}

}  // namespace
}  // namespace orvanta::testing
