#include <gtest/gtest.h>

#include "caps_test_support.h"
#include "render/board/cap_layer.h"
#include "render/gfx/transaction.h"
#include "render/legends/legend_metrics.h"

namespace orvanta::testing {
namespace {

const ThemeColor cheat = ThemeColor::rgb(0xF0E6C8);
const ThemeColor cheatPress = ThemeColor::rgb(0x806020);

FaceModel::Text faceText(std::string string, double baseline, float opacity = 1) {
    const gfx::Font font{QStringLiteral("Inter"), 600, 9};
    return {LegendItem::Text::set(string, font, LegendMetrics::line(string, font), 4, baseline), opacity};
}

FaceModel labelFace() {
    FaceModel face;
    face.fill = Fill::solid(cheat);
    face.texts = {faceText("Copy", 30)};
    face.colours = {ThemeColor::rgb(0x202020), cheat, ThemeColor::rgb(0xFFFFFF), cheatPress, true};
    return face;
}

FaceModel symbolFace(int symbols, bool icon) {
    FaceModel face;
    for (int i = 0; i < symbols; ++i) {
        face.symbols.push_back({"command", 10, 400, QRectF(4 + 12 * i, 4, 10, 10)});
    }
    if (icon) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::green);
        face.icon = FaceModel::Icon{image, QRectF(20, 20, 16, 16)};
    }
    face.colours = {ThemeColor::rgb(0xFFFFFF), ThemeColor::rgb(0x2060C0), ThemeColor::rgb(0x000000),
                    ThemeColor::rgb(0xE04020), false};
    face.glow = Shadow{{1, 1, 1, 0.5}, 4, 0, 0, {}};
    return face;
}

class CapFaces : public ::testing::Test {
protected:
    void SetUp() override {
        root->addChild(cap.root());
        model.cheatPressFill = Fill::solid(cheatPress);
        model.cheatRing = ThemeColor::rgb(0xA08040);
        const gfx::Font font{QStringLiteral("Inter"), 500, 16};
        model.items = {{LegendItem::Text::set("A", font, LegendMetrics::line("A", font), 6, 24)}};
        gfx::TransactionScope transaction(*scene);
        cap.apply(model, false, false, false);
    }

    std::shared_ptr<gfx::Scene> scene = gfx::Scene::make();
    std::shared_ptr<gfx::Layer> root = flippedRoot(60, 60);
    CapLayer cap{scene};
    CapModel model = squareModel();
};

TEST_F(CapFaces, LabelFacePaintsTheCheatsheetFillOverTheCap) {
    cap.applyFace(labelFace(), false);
    ASSERT_TRUE(cap.cheatFill());
    EXPECT_FALSE(cap.cheatFill()->isHidden());
    EXPECT_TRUE(cap.fill()->isHidden());
    EXPECT_FALSE(cap.faceItems()->isHidden());
    EXPECT_TRUE(cap.textLayers()[0]->isHidden());
    EXPECT_EQ(cap.face()->children()[1], cap.cheatFill());
    EXPECT_EQ(cap.cheatFill()->ring(), model.cheatRing);
    EXPECT_EQ(cap.pressOverlay()->fill(), Fill::solid(cheatPress));
    ASSERT_EQ(cap.faceTextLayers().size(), 1u);
    EXPECT_EQ(cap.faceTextLayers()[0]->string(), QStringLiteral("Copy"));
    EXPECT_TRUE(near(cap.faceTextLayers()[0]->foregroundColor(), qcolour(ThemeColor::rgb(0x202020)), 0));

    const QImage image = render(root);
    EXPECT_TRUE(near(at(image, 44, 16), qcolour(cheat)));
    EXPECT_GT(inked(image, QRect(14, 30, 30, 12), qcolour(cheat)), 10);

    // Pressed under the face: the cheat press fill, the pressed label colour.
    cap.press(false);
    EXPECT_TRUE(near(cap.faceTextLayers()[0]->foregroundColor(), qcolour(ThemeColor::rgb(0xFFFFFF)), 0));
    const QImage pressed = render(root);
    EXPECT_TRUE(near(at(pressed, 44, 18), qcolour(cheatPress)));
}

TEST_F(CapFaces, NoFaceWithLegendsRestoresTheCap) {
    cap.applyFace(labelFace(), false);
    cap.applyFace(std::nullopt, true);
    EXPECT_TRUE(cap.faceItems()->isHidden());
    EXPECT_TRUE(cap.cheatFill()->isHidden());
    EXPECT_FALSE(cap.fill()->isHidden());
    EXPECT_FALSE(cap.textLayers()[0]->isHidden());
    EXPECT_EQ(cap.pressOverlay()->fill(), *model.pressFill);
    EXPECT_TRUE(near(at(render(root), 44, 16), qcolour(ThemeColor::rgb(0x2060C0))));
}

TEST_F(CapFaces, BlankCapShowsOnlyItsFill) {
    cap.applyFace(std::nullopt, false);
    EXPECT_TRUE(cap.textLayers()[0]->isHidden());
    EXPECT_TRUE(cap.faceItems()->isHidden());
    const QImage image = render(root);
    EXPECT_EQ(inked(image, QRect(12, 12, 36, 36), qcolour(ThemeColor::rgb(0x2060C0)), 20), 0);
}

TEST_F(CapFaces, SymbolsSwitchWhenLitTheIconNeverDoes) {
    const FaceModel face = symbolFace(2, true);
    cap.applyFace(face, false);
    ASSERT_EQ(cap.faceImageLayers().size(), 3u);
    EXPECT_EQ(cap.faceRestImages().size(), 2u);
    const auto& icon = *cap.faceImageLayers()[2];
    EXPECT_EQ(icon.contents(), face.icon->image);
    EXPECT_EQ(icon.shadowOpacity(), 0);
    EXPECT_EQ(cap.faceImageLayers()[0]->shadowOpacity(), 0.5);
    EXPECT_EQ(cap.faceImageLayers()[0]->shadowRadius(), 2);
    if (cap.faceRestImages()[0]) {
        EXPECT_EQ(cap.faceImageLayers()[0]->contents(), *cap.faceRestImages()[0]);
    }
    cap.press(false);
    EXPECT_EQ(icon.contents(), face.icon->image);
    if (cap.facePressedImages()[1]) {
        EXPECT_EQ(cap.faceImageLayers()[1]->contents(), *cap.facePressedImages()[1]);
    }
    cap.release(0.25, false);
    EXPECT_FALSE(icon.hasAnimations());
    EXPECT_TRUE(cap.faceImageLayers()[0]->hasAnimation("contents") || !cap.faceRestImages()[0]);
}

TEST_F(CapFaces, CheatFillPaintsOnlyWhenItsInputsChange) {
    cap.applyFace(labelFace(), false);
    render(root);
    cap.applyFace(labelFace(), false);
    render(root);
    EXPECT_EQ(cap.cheatFill()->drawCount(), 1);
    CapModel other = model;
    other.contentsScale = 2;
    cap.showCheatFill(Fill::solid(cheat), other);
    render(root);
    EXPECT_EQ(cap.cheatFill()->drawCount(), 2);
    EXPECT_EQ(cap.cheatFillDrawn()->contentsScale, 2);
}

TEST_F(CapFaces, FaceWithoutFillAfterOneWithFill) {
    cap.applyFace(labelFace(), false);
    cap.applyFace(symbolFace(1, false), false);
    EXPECT_TRUE(cap.cheatFill()->isHidden());
    EXPECT_FALSE(cap.fill()->isHidden());
    EXPECT_EQ(cap.pressOverlay()->fill(), *model.pressFill);
}

TEST_F(CapFaces, InkOnlyKeepsTheOverlayOutWhateverTheCheatPressFill) {
    CapModel inkOnly = model;
    inkOnly.pressFill.reset();
    inkOnly.sinks = false;
    {
        gfx::TransactionScope transaction(*scene);
        cap.apply(inkOnly, false, false, false);
    }
    cap.applyFace(labelFace(), false);
    cap.press(false);
    EXPECT_EQ(cap.pressOverlay()->fill(), Fill::solid(cheatPress));
    EXPECT_EQ(cap.pressOverlay()->opacity(), 0);
}

TEST_F(CapFaces, FewerTextsDetachTheSurplus) {
    FaceModel five = labelFace();
    five.texts = {faceText("a", 10), faceText("b", 16), faceText("c", 22), faceText("d", 28),
                  faceText("e", 34, 0.5F)};
    cap.applyFace(five, false);
    ASSERT_EQ(cap.faceTextLayers().size(), 5u);
    EXPECT_EQ(cap.faceTextLayers()[4]->opacity(), 0.5);
    const auto dropped = cap.faceTextLayers()[2];
    const auto kept = cap.faceTextLayers()[0];
    FaceModel two = labelFace();
    two.texts = {faceText("x", 10), faceText("y", 20)};
    cap.applyFace(two, false);
    ASSERT_EQ(cap.faceTextLayers().size(), 2u);
    EXPECT_EQ(cap.faceTextLayers()[0], kept);
    EXPECT_EQ(dropped->parent(), nullptr);
    EXPECT_EQ(cap.faceItems()->children().size(), 2u);
}

TEST_F(CapFaces, FaceBeforeAnyModelIsKeptButNotShown) {
    const auto bareScene = gfx::Scene::make();
    CapLayer bare(bareScene);
    bare.applyFace(labelFace(), false);
    EXPECT_TRUE(bare.faceModel());
    EXPECT_TRUE(bare.faceItems()->isHidden());
    EXPECT_FALSE(bare.cheatFill());
    EXPECT_FALSE(bare.fill()->isHidden());
}

}  // namespace
}  // namespace orvanta::testing
