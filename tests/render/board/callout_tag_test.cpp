#include <gtest/gtest.h>

#include <string>

#include "core/text/unicode.h"
#include "keyboard_test_support.h"
#include "render/board/callout.h"
#include "render/board/layer_tag.h"
#include "render/offscreen_renderer.h"

namespace orvanta {
namespace {

// Every character 10 points wide, "…" included.
double tenEach(const std::string& text) {
    return 10.0 * static_cast<double>(unicode::graphemeCount(text));
}

TEST(LayerTagCut, KeepsTheLongestPrefixThatFits) {
    const struct {
        std::string text;
        double width;
        std::string expected;
    } cases[] = {
        {"Hello", 50, "Hello"},
        {"Hello", 40, "Hel\u2026"},
        {"", 0, ""},
        {"Hello", 5, ""},
        {"Hello", 10, "\u2026"},
        // The prefix that fits ends in a space, which is not kept before the ellipsis.
        {"ab cd", 40, "ab\u2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayerTag::cut(c.text, c.width, tenEach), c.expected) << c.text << " " << c.width;
    }
}

TEST(LayerTagCut, NeverAnswersALongTextWhole) {
    const std::string text(450, 'x');
    const std::string cut = LayerTag::cut(text, 1e9, tenEach);
    EXPECT_EQ(cut, std::string(400, 'x') + "\u2026");
}

TEST(LayerTag, SitsAboveOrBelowTheBoard) {
    orvanta::testing::GuiEnvironment{}.SetUp();
    const auto tagScene = gfx::Scene::make();
    LayerTag tag(tagScene);
    tag.setPlacement(TagPlacement::above(10));
    tag.show("Layer", {300, 200}, 1, false, 0);
    EXPECT_EQ(tag.layer()->frame().y(), -38);
    EXPECT_EQ(tag.layer()->frame().height(), 22);
    tag.setPlacement(TagPlacement::below());
    tag.show("Layer", {300, 200}, 1, false, 0);
    EXPECT_EQ(tag.layer()->frame().y(), 206);
    const QRectF frame = tag.layer()->frame();
    EXPECT_NEAR(frame.center().x(), 150, 0.5);
    EXPECT_EQ(tag.layer()->opacity(), 1);
}

TEST(LayerTag, FadesInCrossFadesAndFadesOut) {
    const auto tagScene = gfx::Scene::make();
    LayerTag tag(tagScene);
    tag.show("One", {300, 200}, 1, true, 0.15);
    ASSERT_TRUE(tag.layer()->hasAnimation("faceFade"));
    EXPECT_EQ(tag.layer()->animation("faceFade")->property(), gfx::Property::opacity);
    tag.layer()->removeAnimation("faceFade");

    tag.show("One", {300, 200}, 1, true, 0.15);
    EXPECT_FALSE(tag.layer()->hasAnimation("faceFade"));

    tag.show("Two", {300, 200}, 1, true, 0.15);
    ASSERT_TRUE(tag.layer()->hasAnimation("faceFade"));
    EXPECT_TRUE(std::holds_alternative<gfx::FadeTransition>(tag.layer()->animation("faceFade")->kind));
    tag.layer()->removeAnimation("faceFade");

    tag.show(std::nullopt, {300, 200}, 1, true, 0.15);
    EXPECT_FALSE(tag.string());
    EXPECT_EQ(tag.layer()->opacity(), 0);
    ASSERT_TRUE(tag.layer()->hasAnimation("faceFade"));
    const auto& fade = std::get<gfx::BasicAnimation>(tag.layer()->animation("faceFade")->kind);
    ASSERT_TRUE(fade.from);
    EXPECT_EQ(gfx::number(*fade.from), 1.0);
}

TEST(LayerTag, OpaqueOverLaysTheBackgroundOverTheColour) {
    const auto tagScene = gfx::Scene::make();
    LayerTag tag(tagScene);
    const QColor translucent = tag.layer()->backgroundColor();
    tag.setOpaqueOver(ThemeColor{1, 1, 1, 1});
    const QColor opaque = tag.layer()->backgroundColor();
    EXPECT_EQ(opaque.alpha(), 255);
    const double a = LayerTag::background.a;
    EXPECT_NEAR(opaque.redF(), LayerTag::background.r * a + (1 - a), 0.01);
    tag.setOpaqueOver(std::nullopt);
    EXPECT_EQ(tag.layer()->backgroundColor(), translucent);
}

TEST(Callout, StaysOnTheBoardAndGoesUnderTopRowKeys) {
    const struct {
        QRectF cap;
        QSizeF board;
        bool below;
        std::optional<double> left, right;
    } cases[] = {
        {{100, 10, 40, 40}, {400, 200}, true, std::nullopt, std::nullopt},
        {{100, 100, 40, 40}, {400, 200}, false, std::nullopt, std::nullopt},
        {{360, 100, 40, 40}, {400, 200}, false, std::nullopt, 400},
        {{0, 100, 40, 40}, {400, 200}, false, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto calloutScene = gfx::Scene::make();
        Callout callout(calloutScene);
        callout.show("Show the Full Name of This Shortcut", c.cap, c.board, 2);
        const QRectF bubble = callout.layer()->frame();
        EXPECT_FALSE(callout.layer()->isHidden());
        if (c.below) {
            EXPECT_EQ(bubble.top(), c.cap.bottom() + 4);
        } else {
            EXPECT_EQ(bubble.bottom(), c.cap.top() - 4);
        }
        if (c.left) {
            EXPECT_EQ(bubble.left(), *c.left);
        }
        if (c.right) {
            EXPECT_EQ(bubble.right(), *c.right);
        }
        EXPECT_GE(bubble.left(), 0);
        EXPECT_LE(bubble.right(), c.board.width());
    }
}

TEST(Callout, IsNeverWiderThanTheBoardOr360) {
    const std::string longName(300, 'W');
    const struct { double board, widest; } cases[] = {{300, 300}, {1000, 360}};
    for (const auto& c : cases) {
        const auto calloutScene = gfx::Scene::make();
        Callout callout(calloutScene);
        callout.show(longName, {10, 100, 40, 40}, {c.board, 300}, 1);
        // The cut text fills the widest bubble but for less than one more character.
        EXPECT_LE(callout.layer()->frame().width(), c.widest);
        EXPECT_GT(callout.layer()->frame().width(), c.widest - 24);
        EXPECT_LE(callout.text()->frame().width(), c.widest - 16);
        EXPECT_EQ(callout.string(), longName);
        EXPECT_TRUE(callout.text()->string().endsWith(QChar(0x2026)));
    }
}

TEST(OffscreenRenderer, PixelSizesAndTheTreeLeftInPlace) {
    auto parent = std::make_shared<gfx::Layer>();
    auto first = std::make_shared<gfx::Layer>();
    auto second = std::make_shared<gfx::Layer>();
    auto third = std::make_shared<gfx::Layer>();
    parent->addChild(first);
    parent->addChild(second);
    parent->addChild(third);
    third->setBounds({0, 0, 100.5, 40.25});
    third->setPosition({7, 9});
    third->setBackgroundColor(Qt::red);
    const struct {
        QSizeF size;
        double scale;
        QSize pixels;
    } cases[] = {{{100.5, 40.25}, 2, {201, 81}}, {{100.5, 40.25}, 1, {101, 40}}, {{0, 0}, 2, {1, 1}}};
    for (const auto& c : cases) {
        const QImage image = OffscreenRenderer::image(*third, c.size, c.scale, QColor(Qt::blue));
        EXPECT_EQ(image.size(), c.pixels);
    }
    EXPECT_EQ(third->indexInParent(), 2u);
    EXPECT_EQ(third->position(), QPointF(7, 9));
    const QImage clear = OffscreenRenderer::image(*first, {10, 10}, 1);
    EXPECT_EQ(qAlpha(clear.pixel(5, 5)), 0);
    const QImage filled = OffscreenRenderer::image(*first, {10, 10}, 1, QColor(Qt::blue));
    EXPECT_EQ(filled.pixelColor(5, 5), QColor(Qt::blue));
}

}  // namespace
}  // namespace orvanta
