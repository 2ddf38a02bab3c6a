#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <limits>

#include "pill_test_support.h"
#include "render/gfx/fill_cache.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/shape_layer.h"
#include "render/pill/pill_renderer.h"
#include "support/colour_test_support.h"

namespace orvanta {
namespace {

using pilltest::ClockTest;
using pilltest::keysItem;
using pilltest::leaving;
using pilltest::typingItem;

class PillRendererTest : public ClockTest {};

double chipWidth(const PillRenderer& renderer, std::int64_t id) {
    return renderer.chipView(id)->size().width();
}

TEST_F(PillRendererTest, EmptyPillShowsNothing) {
    PillRenderer renderer(PillStyle::dark, 1, 2, false, scene());
    EXPECT_EQ(renderer.size(), QSizeF(0, 0));
    renderer.update({typingItem(1, "a")});
    EXPECT_NE(renderer.size(), QSizeF(0, 0));
    renderer.update({});
    EXPECT_EQ(renderer.size(), QSizeF(0, 0));
    EXPECT_EQ(renderer.layer()->bounds(), QRectF());
    EXPECT_TRUE(renderer.chipFrames().empty());
    // Only the shadow layer, the underlay and the background are left, all hidden.
    ASSERT_EQ(renderer.layer()->children().size(), 3u);
    for (const auto& child : renderer.layer()->children()) {
        EXPECT_TRUE(child->isHidden());
    }
    EXPECT_EQ(renderer.chipView(1), nullptr);
}

TEST_F(PillRendererTest, SizeFollowsChipsAndScale) {
    for (double s : {0.8, 1.0, 1.25}) {
        PillRenderer renderer(PillStyle::light, s, 2, false, scene());
        renderer.update({typingItem(1, "hi")});
        EXPECT_DOUBLE_EQ(renderer.size().height(), 58 * s) << s;
        EXPECT_DOUBLE_EQ(renderer.size().width(), 16 * s + chipWidth(renderer, 1)) << s;

        renderer.update(
            {typingItem(1, "hi"), keysItem(2, {KeyCapText::text("⌘"), KeyCapText::text("K")}, "Link")});
        EXPECT_DOUBLE_EQ(renderer.size().height(), PillRenderer::restingHeight(s)) << s;
        EXPECT_DOUBLE_EQ(renderer.size().width(),
                         16 * s + chipWidth(renderer, 1) + 8 * s + chipWidth(renderer, 2));
        EXPECT_EQ(renderer.layer()->bounds(), QRectF(QPointF(0, 0), renderer.size()));
        EXPECT_DOUBLE_EQ(renderer.cornerRadius(), 16 * s);
    }
}

TEST_F(PillRendererTest, ChipsStandOldestLeftAndCentred) {
    const double s = 1.25;
    PillRenderer renderer(PillStyle::dark, s, 2, false, scene());
    renderer.update({keysItem(7, {KeyCapText::text("⌘"), KeyCapText::text("C")}, "Copy"), typingItem(9, "ok"),
                     keysItem(3, {KeyCapText::symbol("bell.fill")}, "Paused", 1, ChipKind::status)});
    const auto& frames = renderer.chipFrames();
    ASSERT_EQ(frames.size(), 3u);
    const QRectF a = frames.at(7);
    const QRectF b = frames.at(9);
    const QRectF c = frames.at(3);
    EXPECT_DOUBLE_EQ(a.x(), 8 * s);
    EXPECT_DOUBLE_EQ(b.x(), a.right() + 8 * s);
    EXPECT_DOUBLE_EQ(c.x(), b.right() + 8 * s);
    EXPECT_DOUBLE_EQ(c.right() + 8 * s, renderer.size().width());
    const double height = renderer.size().height();
    for (const QRectF& frame : {a, b, c}) {
        EXPECT_DOUBLE_EQ(frame.y(), std::round((height - frame.height()) / 2 * 2) / 2);
    }
    // Chip roots sit at their frames' centres; their layers follow the order they were made in, after
    // the shadow, the underlay and the background.
    EXPECT_EQ(renderer.chipView(9)->root()->position(), b.center());
    EXPECT_EQ(renderer.layer()->children()[4], renderer.chipView(9)->root());

    const auto texts = renderer.textFrames(9);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], renderer.chipView(9)->pieceFrames()[0].translated(b.topLeft()));
    EXPECT_TRUE(renderer.textFrames(42).empty());
    EXPECT_TRUE(renderer.colours(42).empty());
    EXPECT_EQ(renderer.colours(7).size(), 3u);
}

TEST_F(PillRendererTest, NewestChipAlwaysShowsAndOlderOnesWhileTheyFit) {
    PillRenderer renderer(PillStyle::dark, 1, 1, false, scene());
    const std::vector<PillItem> items{typingItem(1, "a"), typingItem(2, "a much longer run of text"),
                                      typingItem(3, "b")};
    renderer.update(items);
    const double a = chipWidth(renderer, 1);
    const double b = chipWidth(renderer, 2);
    const double c = chipWidth(renderer, 3);
    // C fits, B does not fit beside it, A alone would: the walk stops at B.
    renderer.setMaxWidth(16 + c + 8 + a + 1);
    ASSERT_LT(16 + c + 8 + a, renderer.maxWidth());
    ASSERT_GT(16 + c + 8 + b, renderer.maxWidth());
    EXPECT_EQ(renderer.chipFrames().size(), 1u);
    EXPECT_TRUE(renderer.chipFrames().contains(3));
    EXPECT_TRUE(renderer.chipView(1)->root()->isHidden());
    EXPECT_TRUE(renderer.chipView(2)->root()->isHidden());
    EXPECT_DOUBLE_EQ(renderer.size().width(), 16 + c);
    EXPECT_TRUE(renderer.textFrames(1).empty());
    EXPECT_FALSE(renderer.colours(1).empty());

    // Narrower than the newest chip alone: it still shows, and the pill is wider than asked.
    renderer.setMaxWidth(10);
    EXPECT_DOUBLE_EQ(renderer.size().width(), 16 + c);
    EXPECT_EQ(renderer.chipFrames().size(), 1u);

    // Room again: every chip is back, without entering anew.
    renderer.chipView(1)->root()->removeAllAnimations();
    renderer.setMaxWidth(std::numeric_limits<double>::max());
    EXPECT_EQ(renderer.chipFrames().size(), 3u);
    EXPECT_FALSE(renderer.chipView(1)->root()->isHidden());
    EXPECT_FALSE(renderer.chipView(1)->root()->hasAnimation("enter"));
}

TEST_F(PillRendererTest, NewChipsEnterAndLeavingChipsLeave) {
    PillRenderer renderer(PillStyle::dark, 1, 1, false, scene());
    renderer.update({typingItem(1, "a")});
    const auto root = renderer.chipView(1)->root();
    EXPECT_TRUE(root->hasAnimation("enter"));
    EXPECT_EQ(root->stateAt(0).opacity, 0);
    EXPECT_EQ(root->stateAt(0.25).opacity, 1);

    setTime(1);
    renderer.update({leaving(typingItem(1, "a"), 1), leaving(keysItem(2, {KeyCapText::text("K")}), 1)});
    EXPECT_TRUE(root->hasAnimation("leave"));
    EXPECT_EQ(root->stateAt(1).opacity, 1);
    EXPECT_EQ(root->stateAt(1.375).opacity, 0);
    // A chip that arrives leaving plays no entrance.
    EXPECT_TRUE(renderer.chipView(2)->root()->hasAnimation("leave"));
    EXPECT_FALSE(renderer.chipView(2)->root()->hasAnimation("enter"));
    // A leaving chip keeps its place until the model drops it; then the rest close up.
    EXPECT_EQ(renderer.chipFrames().size(), 2u);
    renderer.update({leaving(keysItem(2, {KeyCapText::text("K")}), 1)});
    EXPECT_DOUBLE_EQ(renderer.chipFrames().at(2).x(), 8);
    EXPECT_EQ(root->parent(), nullptr);
}

// A layer's frame in the root's coordinates as the screen shows it at `time`.
QRectF frameAt(const gfx::Layer& layer, double time) {
    const gfx::Animatables state = layer.stateAt(time);
    const QPointF anchor = layer.anchorPoint();
    return {state.position - QPointF(anchor.x() * state.bounds.width(), anchor.y() * state.bounds.height()),
            state.bounds.size()};
}

QRectF backgroundAt(const PillRenderer& renderer, double time) {
    return frameAt(renderer.background(), time);
}

// A shortcut fading out beside typing that stays, then one fading in: the background holds every chip, the
// fading one too, and the pill closes up only once the model lets the chip go; a chip coming in takes its
// room at once, background and all, so that it never stands outside the background or over its neighbour.
TEST_F(PillRendererTest, TheBackgroundHoldsEveryChipAndClosesUpOnlyOnceAChipHasGone) {
    PillRenderer renderer(PillStyle::dark, 1, 1, false, scene());
    const PillItem shortcut = keysItem(1, {KeyCapText::text("Ctrl"), KeyCapText::text("C")}, "Copy");
    const PillItem typing = typingItem(2, "abc");
    renderer.update({shortcut, typing});
    const double full = renderer.size().width();
    const double height = renderer.size().height();
    const double stays = 16 + chipWidth(renderer, 2);
    const QRectF typedBefore = renderer.chipFrames().at(2);
    EXPECT_EQ(backgroundAt(renderer, 1), QRectF(0, 0, full, height));

    setTime(1);
    renderer.update({leaving(shortcut, 1), typing});
    // Nothing moves while the chip fades: it stays where it was, inside the background.
    EXPECT_DOUBLE_EQ(renderer.size().width(), full);
    for (double time : {1.0, 1.15, 1.375}) {
        EXPECT_EQ(backgroundAt(renderer, time), QRectF(0, 0, full, height)) << time;
        EXPECT_EQ(frameAt(*renderer.chipView(2)->root(), time), typedBefore) << time;
    }

    // Once the model lets it go, the typing and the background close up together, the window centring
    // the narrower pill: the typing stands inside the background at every moment.
    setTime(2);
    renderer.update({typing});
    EXPECT_NEAR(renderer.size().width(), stays, 0.51);
    const double shift = (renderer.size().width() - full) / 2;
    EXPECT_NEAR(backgroundAt(renderer, 2).x(), shift, 0.51);
    EXPECT_NEAR(backgroundAt(renderer, 2).width(), full, 0.51);
    for (double time : {2.0, 2.05, 2.1, 2.25}) {
        const QRectF body = backgroundAt(renderer, time);
        const QRectF typed = frameAt(*renderer.chipView(2)->root(), time);
        EXPECT_GE(typed.left(), body.left() + 7.5) << time;
        EXPECT_LE(typed.right(), body.right() - 7.5) << time;
    }
    EXPECT_NEAR(backgroundAt(renderer, 2.25).x(), 0, 0.01);
    EXPECT_NEAR(backgroundAt(renderer, 2.25).width(), renderer.size().width(), 0.01);

    // A chip coming in: the background is at its new width at once, the typing at its new place, and the
    // new chip beside it.
    setTime(3);
    renderer.update({typing, keysItem(3, {KeyCapText::text("Ctrl"), KeyCapText::text("V")}, "Paste")});
    const double grown = renderer.size().width();
    EXPECT_EQ(backgroundAt(renderer, 3), QRectF(0, 0, grown, height));
    const QRectF typed = frameAt(*renderer.chipView(2)->root(), 3);
    EXPECT_EQ(typed, renderer.chipFrames().at(2));
    EXPECT_LE(typed.right() + 8, renderer.chipFrames().at(3).left() + 0.01);
}

// An underlay, given, is the background's shape under it at every moment of a chip's fade out and in.
TEST_F(PillRendererTest, TheUnderlayMovesWithTheBackground) {
    PillRenderer renderer(PillStyle::glass, 1, 1, false, scene());
    const PillItem shortcut = keysItem(1, {KeyCapText::text("Ctrl"), KeyCapText::text("C")}, "Copy");
    const PillItem typing = typingItem(2, "abc");
    renderer.update({shortcut, typing});
    EXPECT_TRUE(renderer.underlay().isHidden());
    renderer.setUnderlay(QColor(22, 23, 27, 96));
    EXPECT_FALSE(renderer.underlay().isHidden());
    EXPECT_EQ(renderer.underlay().backgroundColor(), QColor(22, 23, 27, 96));
    EXPECT_EQ(renderer.underlay().cornerRadius(), renderer.background().cornerRadius());

    setTime(1);
    renderer.update({leaving(shortcut, 1), typing});
    setTime(2);
    renderer.update({typing});
    for (double time : {2.0, 2.1, 2.2, 2.375})
        EXPECT_EQ(frameAt(renderer.underlay(), time), backgroundAt(renderer, time)) << time;
    setTime(3);
    renderer.update({typing, keysItem(3, {KeyCapText::text("Ctrl"), KeyCapText::text("V")}, "Paste")});
    for (double time : {3.0, 3.1, 3.25})
        EXPECT_EQ(frameAt(renderer.underlay(), time), backgroundAt(renderer, time)) << time;

    renderer.setUnderlay(std::nullopt);
    EXPECT_TRUE(renderer.underlay().isHidden());
    renderer.update({});
    renderer.setUnderlay(QColor(22, 23, 27, 96));
    EXPECT_TRUE(renderer.underlay().isHidden());
}

TEST_F(PillRendererTest, ReduceMotionShowsAtOnceAndDropsLeavingItems) {
    PillRenderer renderer(PillStyle::dark, 1, 1, true, scene());
    renderer.update({typingItem(1, "a"), typingItem(2, "b")});
    EXPECT_FALSE(renderer.chipView(1)->root()->hasAnimation("enter"));
    EXPECT_EQ(renderer.chipView(1)->root()->stateAt(0).opacity, 1);
    // The caret shows steadily.
    EXPECT_FALSE(renderer.chipView(2)->caret()->isHidden());
    EXPECT_FALSE(renderer.chipView(2)->caret()->hasAnimation("blink"));

    renderer.update({leaving(typingItem(1, "a")), typingItem(2, "b")});
    EXPECT_EQ(renderer.chipView(1), nullptr);
    EXPECT_EQ(renderer.items().size(), 1u);
    EXPECT_EQ(renderer.chipFrames().size(), 1u);
}

TEST_F(PillRendererTest, UnchangedChipsAreLeftAloneAndTheBlinkKeepsItsPhase) {
    PillRenderer renderer(PillStyle::dark, 1, 1, false, scene());
    const std::vector<PillItem> items{keysItem(1, {KeyCapText::text("K")}), typingItem(2, "he")};
    renderer.update(items);
    const auto caret = renderer.chipView(2)->caret();
    const auto keyText = renderer.chipView(1)->keycaps()[0].text;
    ASSERT_TRUE(caret->hasAnimation("blink"));
    EXPECT_EQ(caret->animation("blink")->beginTime, 0);

    setTime(0.75);
    const QRectF before = renderer.chipView(2)->typingLayer()->frame();
    renderer.update(items);
    EXPECT_EQ(caret->animation("blink")->beginTime, 0);
    EXPECT_EQ(caret->stateAt(0.75).opacity, 0);
    EXPECT_EQ(renderer.chipView(1)->keycaps()[0].text, keyText);

    // A changed text restarts the blink with the caret showing.
    renderer.update({items[0], typingItem(2, "hey")});
    EXPECT_EQ(caret->animation("blink")->beginTime, 0.75);
    EXPECT_EQ(caret->stateAt(0.75).opacity, 1);
    EXPECT_GT(renderer.chipView(2)->typingLayer()->frame().width(), before.width());
    EXPECT_TRUE(renderer.chipView(1)->caret()->isHidden());
}

TEST_F(PillRendererTest, CaretGoesToTheNewestChipBeforeAStatusLine) {
    const PillItem status = keysItem(9, {KeyCapText::symbol("bell.fill")}, "Paused", 1, ChipKind::status);
    const struct {
        std::vector<PillItem> items;
        std::optional<std::int64_t> caret;
    } cases[] = {
        {{typingItem(1, "a"), status}, 1},
        {{typingItem(1, "a"), keysItem(2, {KeyCapText::text("K")}), status}, std::nullopt},
        {{typingItem(1, "a"), leaving(typingItem(2, "b")), status}, std::nullopt},
        {{typingItem(1, "a"), typingItem(2, "b")}, 2},
        {{status}, std::nullopt},
    };
    for (const auto& c : cases) {
        PillRenderer renderer(PillStyle::dark, 1, 1, false, scene());
        renderer.update(c.items);
        for (const PillItem& item : c.items) {
            EXPECT_EQ(!renderer.chipView(item.id)->caret()->isHidden(), c.caret == item.id) << item.id;
        }
    }
}

TEST_F(PillRendererTest, RestylingReconfiguresEveryChip) {
    PillRenderer renderer(PillStyle::dark, 1, 1, false, scene());
    renderer.update({keysItem(1, {KeyCapText::text("K")}, "Kill")});
    const double width = renderer.size().width();
    renderer.apply(PillStyle::light, 1.25, false);
    EXPECT_EQ(renderer.palette(), PillPalette::light());
    EXPECT_EQ(renderer.chipView(1)->fill()->backgroundColor(), pillColour(PillPalette::light().chip));
    EXPECT_EQ(renderer.chipView(1)->keycaps()[0].cap->backgroundColor(),
              pillColour(PillPalette::light().keycap));
    EXPECT_GT(renderer.size().width(), width);
    EXPECT_DOUBLE_EQ(renderer.size().height(), 60 * 1.25);

    renderer.apply(PillTextFace::mono);
    EXPECT_EQ(renderer.chipView(1)->nameLayer()->font(),
              PillChipView::Metrics(1.25, PillTextFace::mono).nameFont);

    renderer.applyContentsScale(0);
    renderer.applyContentsScale(-1);
    EXPECT_EQ(renderer.contentsScale(), 1);
    renderer.applyContentsScale(2);
    EXPECT_EQ(renderer.contentsScale(), 2);
    EXPECT_EQ(renderer.chipView(1)->nameLayer()->contentsScale(), 2);
}

TEST_F(PillRendererTest, GlassInkIsRememberedForALaterSwitchToGlass) {
    PillRenderer renderer(PillStyle::dark, 1, 1, false, scene());
    renderer.update({typingItem(1, "a")});
    renderer.apply(PillGlassInk::light);
    EXPECT_EQ(renderer.glassInk(), PillGlassInk::light);
    EXPECT_EQ(renderer.palette(), PillPalette::dark());
    renderer.apply(PillStyle::glass, 1, false);
    EXPECT_EQ(renderer.palette(), PillPalette::smokedGlass());
    renderer.apply(PillGlassInk::dark);
    EXPECT_EQ(renderer.palette(), PillPalette::glass());
    EXPECT_EQ(renderer.chipView(1)->fill()->backgroundColor(), pillColour(PillPalette::glass().chip));
}

TEST_F(PillRendererTest, ShadowRoomGrowsWithScale) {
    const struct {
        double scale;
        ShadowRoom room;
    } cases[] = {{1, {37, 47, 57, 47}}, {1.25, {46, 59, 71, 59}}, {0.8, {30, 38, 46, 38}}};
    for (const auto& c : cases) {
        EXPECT_EQ(PillRenderer(PillStyle::dark, c.scale, 1, false, scene()).shadowRoom(), c.room) << c.scale;
    }
}

TEST_F(PillRendererTest, ShadowIsCastFromTheOutlineAndMaskedOutsideIt) {
    for (double s : {0.8, 1.25}) {
        PillRenderer renderer(PillStyle::glass, s, 2, false, scene());
        renderer.update({typingItem(1, "a")});
        const auto& shadow = renderer.layer()->children()[0];
        const gfx::Layer& background = renderer.background();
        EXPECT_EQ(background.backgroundColor(), pillColour(PillPalette::glass().background));
        EXPECT_DOUBLE_EQ(background.cornerRadius(), 16 * s);
        EXPECT_EQ(shadow->shadowColor(), QColor(0, 0, 0));
        EXPECT_DOUBLE_EQ(shadow->shadowOpacity(), 0.25);
        EXPECT_DOUBLE_EQ(shadow->shadowRadius(), 15 * s);
        EXPECT_EQ(shadow->shadowOffset(), QPointF(0, 10 * s));
        ASSERT_TRUE(shadow->shadowPath());
        EXPECT_EQ(shadow->shadowPath()->boundingRect(), QRectF(QPointF(0, 0), renderer.size()));
        const double m = 80 * s + 4;
        ASSERT_TRUE(shadow->mask());
        EXPECT_EQ(shadow->mask()->frame(),
                  QRectF(-m, -m, renderer.size().width() + 2 * m, renderer.size().height() + 2 * m));
    }
}

// Renders the pill with its shadow room around it, as a window shows it.
QImage picture(PillRenderer& renderer, double cs) {
    const ShadowRoom room = renderer.shadowRoom();
    auto frame = std::make_shared<gfx::Layer>();
    frame->setScene(renderer.scene());
    // The host's space is y-up, as a window's: the pill's flipped root stands on its bottom-left corner.
    frame->setAnchorPoint({0, 0});
    const QSizeF size(renderer.size().width() + room.left + room.right,
                      renderer.size().height() + room.top + room.bottom);
    frame->setBounds({QPointF(0, 0), size});
    renderer.layer()->setPosition({room.left, room.bottom});
    frame->addChild(renderer.layer());
    return gfx::renderImage(*frame, size, cs, std::nullopt, 1);
}

TEST_F(PillRendererTest, ColoursAtPointsForEveryStyle) {
    const struct {
        PillStyle style;
        PillGlassInk ink;
        const PillPalette& palette;
    } cases[] = {
        {PillStyle::light, PillGlassInk::dark, PillPalette::light()},
        {PillStyle::dark, PillGlassInk::dark, PillPalette::dark()},
        {PillStyle::glass, PillGlassInk::dark, PillPalette::glass()},
        {PillStyle::glass, PillGlassInk::light, PillPalette::smokedGlass()},
    };
    for (const auto& c : cases) {
        const double cs = 2;
        PillRenderer renderer(c.style, 1, cs, false, scene());
        renderer.apply(c.ink);
        renderer.update(
            {keysItem(1, {KeyCapText::text("⌘"), KeyCapText::text("K")}, "Kill"), typingItem(2, "ab")});
        const QImage image = picture(renderer, cs);
        const ShadowRoom room = renderer.shadowRoom();
        auto at = [&](QPointF point) {
            const QPointF p = (point + QPointF(room.left, room.top)) * cs;
            return image.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
        };
        const double middle = renderer.size().height() / 2;
        const QRectF keys = renderer.chipFrames().at(1);
        const QRectF typing = renderer.chipFrames().at(2);
        const QRectF cap = renderer.chipView(1)->keycaps()[0].frame.translated(keys.topLeft());
        const QRectF caret = renderer.chipView(2)->caret()->frame().translated(typing.topLeft());
        const ThemeColor& bg = c.palette.background;
        // Margin: the background alone, no shadow beneath it.
        EXPECT_TRUE(pilltest::near(at({4, middle}), pilltest::qcolour(bg)));
        // Between the chips.
        EXPECT_TRUE(pilltest::near(at({keys.right() + 4, middle}), pilltest::qcolour(bg)));
        // The chip's fill beside its text, a cap's body beside its label, and the caret.
        const ThemeColor chip = pilltest::over(c.palette.chip, bg);
        EXPECT_TRUE(pilltest::near(at({typing.x() + 4, middle}), pilltest::qcolour(chip)));
        EXPECT_TRUE(pilltest::near(at({cap.x() + 3, cap.y() + 9}),
                                   pilltest::qcolour(pilltest::over(c.palette.keycap, chip))));
        EXPECT_TRUE(pilltest::near(at(caret.center()), pilltest::qcolour(c.palette.chipText)));
        // The shadow falls below the pill, and more of it than above.
        const int below = qAlpha(image.pixel(
            image.width() / 2, static_cast<int>((room.top + renderer.size().height() + 12) * cs)));
        const int above = qAlpha(image.pixel(image.width() / 2, static_cast<int>((room.top - 12) * cs)));
        EXPECT_GT(below, 8);
        EXPECT_GT(below, above);
    }
}

// The pill's shadow cut as the painter draws any layer's own drawing: its whole path filled at full size.
class PaintedCut final : public gfx::Layer {
public:
    explicit PaintedCut(const gfx::ShapeLayer& shape) : path_(shape.path()), colour_(*shape.fillColor()) {
        path_.setFillRule(Qt::OddEvenFill);
        setFrame(shape.frame());
        setContentsScale(shape.contentsScale());
    }

protected:
    bool drawsContent() const override { return true; }
    QRectF contentExtent(const gfx::Animatables&) const override { return path_.boundingRect(); }
    void drawContent(QPainter& painter, const gfx::Animatables&, const gfx::ContentSpace&) const override {
        painter.fillPath(path_, colour_);
    }

private:
    QPainterPath path_;
    QColor colour_;
};

// The cut spread from its narrow picture, drawn for the width or for an earlier one, leaves the pill's
// picture exactly as drawing it whole does.
TEST_F(PillRendererTest, TheShadowsCutIsSpreadPixelForPixel) {
    for (const double cs : {1.0, 1.5, 2.0}) {
        const std::size_t draws = gfx::FillCache::draws();
        for (const char* text : {"spread", "spread wider", "spread wider still"}) {
            PillRenderer renderer(PillStyle::glass, 1, cs, false, scene());
            renderer.update({typingItem(1, text)});
            const QImage spread = picture(renderer, cs);

            const auto& shadow = renderer.layer()->children()[0];
            const auto shape = std::dynamic_pointer_cast<gfx::ShapeLayer>(shadow->mask());
            ASSERT_TRUE(shape);
            shadow->setMask(std::make_shared<PaintedCut>(*shape));
            EXPECT_TRUE(testing::sameImage(picture(renderer, cs), spread, 0)) << text << " at " << cs;
        }
        EXPECT_GT(gfx::FillCache::draws(), draws) << cs;
    }
}

// Typing widens the pill a character at a time, and a correction narrows it again: the shadow's cut is
// spread from narrow pictures drawn before (one for each fraction of a pixel its right corners land on,
// which the font's advances decide: with this text and the fonts the tests install, all on one), and it
// still follows the pill's right edge.
TEST_F(PillRendererTest, APillThatChangesWidthDrawsItsShadowsCutOnce) {
    const double cs = 2;
    PillRenderer renderer(PillStyle::dark, 1, cs, false, scene());
    std::string text = "typing a line of text and m";
    renderer.update({typingItem(1, text)});
    picture(renderer, cs);
    const std::size_t draws = gfx::FillCache::draws();
    std::vector<std::string> texts;
    for (const char typed : std::string("ore words")) {
        texts.push_back(text += typed);
    }
    for (int erased = 0; erased < 4; ++erased) {
        text.pop_back();
        texts.push_back(text);
    }
    for (const std::string& typed : texts) {
        const double before = renderer.size().width();
        renderer.update({typingItem(1, typed)});
        const double width = renderer.size().width();
        EXPECT_NE(width, before) << typed;
        const QImage image = picture(renderer, cs);
        const ShadowRoom room = renderer.shadowRoom();
        const auto at = [&](double x) {
            return image.pixelColor(static_cast<int>((room.left + x) * cs),
                                    static_cast<int>((room.top + renderer.size().height() / 2) * cs));
        };
        // The background alone just inside the right edge, the shadow just outside it.
        EXPECT_TRUE(pilltest::near(at(width - 4), pilltest::qcolour(PillPalette::dark().background)))
            << typed;
        EXPECT_GT(at(width + 3).alpha(), 8) << typed;
    }
    // Thirteen widths: at most a couple of them may land their corners on new fractions of a pixel.
    EXPECT_LE(gfx::FillCache::draws() - draws, 2U);
}

}  // namespace
}  // namespace orvanta
