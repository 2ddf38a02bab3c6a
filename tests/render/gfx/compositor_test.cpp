#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "gfx_test_support.h"
#include "render/gfx/compositor.h"
#include "render/gfx/frame_clock.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/shape_layer.h"
#include "render/gfx/text_layer.h"
#include "support/manual_frame_timer.h"

namespace orvanta::gfx {
namespace {

using orvanta::testing::sameImage;
using testing::alphaAt;
using testing::at;
using testing::box;
using testing::near;

// A board of 10 × 4 caps, 20 points apart, each a rounded shape with a legend, at scale 2.
class Board : public testing::ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        root = testing::flippedRoot(200, 80);
        root->setPosition({0, 80});
        root->setAnchorPoint({0, 1});
        for (int i = 0; i < 40; ++i) {
            auto cap = std::make_shared<ShapeLayer>();
            cap->setFrame({(i % 10) * 20.0 + 2, (i / 10) * 20.0 + 2, 16, 16});
            QPainterPath outline;
            outline.addRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
            cap->setPath(outline);
            cap->setFillColor(QColor(40, 40, 40));
            cap->setContentsScale(2);
            auto legend = std::make_shared<TextLayer>();
            legend->setFrame({3, 2, 12, 12});
            legend->setString("A");
            legend->setFont({"Inter", 500, 9});
            legend->setForegroundColor(Qt::white);
            legend->setContentsScale(2);
            cap->addChild(legend);
            root->addChild(cap);
            caps.push_back(cap);
        }
        parentOfCaps = root;
    }

    std::shared_ptr<ShapeLayer> cap(int i) { return caps[static_cast<std::size_t>(i)]; }
    // A plate under the caps, off the pixel grid.
    std::shared_ptr<ShapeLayer> addPlate() {
        auto plate = std::make_shared<ShapeLayer>();
        plate->setFrame({0.3, 0.2, 199, 79.5});
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, 199, 79.5), 6, 6);
        plate->setPath(outline);
        plate->setFillColor(QColor(90, 90, 120));
        plate->setContentsScale(2);
        parentOfCaps->insertChild(plate, 0);
        return plate;
    }
    // A shadow around the board cut by an even-odd mask to show only outside it, under everything.
    std::shared_ptr<Layer> addSurround() {
        auto surround = std::make_shared<Layer>();
        surround->setFrame({4, 4, 192, 72});
        QPainterPath inside;
        inside.addRoundedRect(QRectF(0, 0, 192, 72), 6, 6);
        surround->setShadowPath(inside);
        surround->setShadowColor(Qt::black);
        surround->setShadowOpacity(0.6);
        surround->setShadowRadius(4);
        surround->setShadowOffset({0, -2});
        auto cut = std::make_shared<ShapeLayer>();
        cut->setFrame({-4, -4, 200, 80});
        QPainterPath outside;
        outside.addRect(0, 0, 200, 80);
        outside.addPath(inside.translated(4, 4));
        cut->setPath(outside);
        cut->setFillRule(FillRule::evenOdd);
        surround->setMask(cut);
        root->insertChild(surround, 0);
        return surround;
    }
    int rasterizations() const {
        int total = 0;
        for (const auto& c : caps) {
            total += c->rasterizations() + c->children().front()->rasterizations();
        }
        return total;
    }

    // Puts the caps two holders below the root, as a window holds its board, with a layer after each
    // holder; answers the holders, outer first.
    std::pair<std::shared_ptr<Layer>, std::shared_ptr<Layer>> nest() {
        auto outer = std::make_shared<Layer>();
        outer->setFrame({0, 0, 200, 80});
        auto inner = std::make_shared<Layer>();
        inner->setFrame({1, 0.5, 198, 79});
        for (const auto& cap : caps) {
            cap->removeFromParent();
            inner->addChild(cap);
        }
        outer->addChild(inner);
        outer->addChild(box({150, 30, 30, 30}, QColor(0, 120, 200, 140)));
        root->addChild(outer);
        auto ring = std::make_shared<ShapeLayer>();
        ring->setFrame({10, 10, 60, 40});
        QPainterPath outline;
        outline.addEllipse(QRectF(0, 0, 60, 40));
        ring->setPath(outline);
        ring->setFillColor(std::nullopt);
        ring->setStrokeColor(QColor(255, 255, 255, 200));
        ring->setLineWidth(1.5);
        ring->setContentsScale(2);
        root->addChild(ring);
        parentOfCaps = inner;
        return {outer, inner};
    }

    std::shared_ptr<Layer> root;
    std::shared_ptr<Layer> parentOfCaps;
    std::vector<std::shared_ptr<ShapeLayer>> caps;
};

TEST_F(Board, ChangingOneCapRepaintsOnlyThatCap) {
    Compositor compositor(scene(), root, {200, 80}, 2);
    Frame first = compositor.paint(0);
    EXPECT_EQ(first.damage, QRegion(0, 0, 400, 160));
    EXPECT_FALSE(first.animating);
    EXPECT_EQ(rasterizations(), 80);
    EXPECT_TRUE(near(at(compositor.image(), 2 * 12 + 1, 2 * 12 + 20), QColor(40, 40, 40)));

    // Nothing changed: nothing to paint.
    EXPECT_TRUE(compositor.paint(0).damage.isEmpty());

    cap(13)->setFillColor(QColor(200, 0, 0));
    const Frame frame = compositor.paint(0);
    const QRect capPixels(2 * 62, 2 * 22, 32, 32);
    EXPECT_TRUE(frame.damage.boundingRect().contains(capPixels));
    EXPECT_LE(frame.damage.boundingRect().width(), 32 + 8);
    EXPECT_LE(frame.damage.boundingRect().height(), 32 + 8);
    EXPECT_EQ(rasterizations(), 81);
    EXPECT_EQ(cap(13)->rasterizations(), 2);
    EXPECT_TRUE(near(at(compositor.image(), 2 * 63, 2 * 30), QColor(200, 0, 0)));
    // The composited picture matches a full render of the changed tree.
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
}

// The damage is painted rectangle by rectangle, in bands of rows, and cached pictures only as far as a
// band reaches: with a plate drawn through a fractional transform beneath the caps, a shadow around it
// cut by an even-odd mask and a cap casting a shadow of its whole picture, the composited picture is
// still exactly the whole tree painted at once, and the still masked shadow is made only once.
TEST_F(Board, PaintingInBandsMatchesAWholeRender) {
    const auto surround = addSurround();
    addPlate();
    cap(21)->setShadowColor(Qt::black);
    cap(21)->setShadowOpacity(0.5);
    cap(21)->setShadowRadius(3);
    cap(21)->setShadowOffset({0.25, 1.5});
    Compositor compositor(scene(), root, {200, 80}, 2);
    compositor.paint(0);
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
    auto kept = [&] {
        std::vector<qint64> keys;
        for (const QImage& picture : surround->cachedPictures()) {
            keys.push_back(picture.cacheKey());
        }
        return keys;
    };
    const auto first = kept();
    ASSERT_EQ(first.size(), 2u);  // its shadow and its masked picture

    for (int i : {3, 14, 21, 25, 36}) {
        cap(i)->setFillColor(QColor(200, 40, 40));
    }
    cap(21)->setPosition(cap(21)->position() + QPointF(0.5, 1));
    compositor.paint(0);
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
    EXPECT_EQ(kept(), first);
}

// A still masked shadow that keeps only its picture lets go of its mask's drawing and its own shadow
// once the picture is made, and makes them again only when the picture must be; every frame is still
// the whole render's picture.
TEST_F(Board, AStillPictureThatKeepsOnlyItselfLetsGoOfItsParts) {
    const auto surround = addSurround();
    const auto& cut = surround->mask();
    surround->setKeepsOnlyPicture(true);
    addPlate();
    Compositor compositor(scene(), root, {200, 80}, 2);
    compositor.paint(0);
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
    ASSERT_EQ(surround->cachedPictures().size(), 1u);
    const qint64 picture = surround->cachedPictures().front().cacheKey();
    EXPECT_TRUE(cut->cachedPictures().empty());
    EXPECT_EQ(cut->rasterizations(), 1);

    for (int i : {0, 9, 14, 30, 39}) {
        cap(i)->setFillColor(QColor(200, 40, 40));
    }
    compositor.paint(0);
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
    ASSERT_EQ(surround->cachedPictures().size(), 1u);
    EXPECT_EQ(surround->cachedPictures().front().cacheKey(), picture);
    EXPECT_EQ(cut->rasterizations(), 1);

    // A change of the shadow itself makes the picture, and what goes into it, again.
    surround->setShadowOpacity(0.3);
    compositor.paint(0);
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
    EXPECT_EQ(surround->cachedPictures().size(), 1u);
    EXPECT_TRUE(cut->cachedPictures().empty());
    EXPECT_EQ(cut->rasterizations(), 2);
}

class BoardFrames : public Board, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// With the still part kept as a picture of its own and without, with the caps right under the root
// and two holders below it.
TEST_P(BoardFrames, FramesOverTheStillPartOfTheTreeMatchAWholeRender) {
    const auto [keepsStill, nested] = GetParam();
    std::shared_ptr<Layer> outer, inner;
    if (nested) {
        std::tie(outer, inner) = nest();
    }
    const auto plate = addPlate();
    for (int i : {12, 13, 21}) {
        cap(i)->setShadowColor(Qt::black);
        cap(i)->setShadowOpacity(0.5);
        cap(i)->setShadowRadius(3);
        cap(i)->setShadowOffset({0.25, 1.5});
    }
    Compositor compositor(scene(), root, {200, 80}, 2);
    compositor.setKeepsStill(keepsStill);
    std::optional<QColor> background;
    double time = 1;
    auto fade = [&](int i) {
        cap(i)->setZPosition(1);
        cap(i)->setOpacity(0.2);
        cap(i)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.2, 0.3), "opacity");
    };
    // Each change, then a frame: the picture is the tree's as a whole render draws it.
    std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"first frame", [] {}},
        {"a cap raised and fading over its still neighbours", [&] { fade(14); }},
        {"a still cap under its shadow changes", [&] { cap(13)->setFillColor(QColor(200, 40, 40)); }},
        {"the fade ends", [] {}},
        {"the cap is put back among the still ones", [&] { cap(14)->setZPosition(0); }},
        {"a still cap is removed", [&] { cap(30)->removeFromParent(); }},
        {"a still cap moves", [&] { cap(5)->setPosition(cap(5)->position() + QPointF(0.5, 1)); }},
        {"more still caps change at once than their holder keeps note of",
         [&] {
             for (int i = 0; i < 24; ++i) {
                 cap(i)->setFillColor(QColor(10 * i, 90, 160));
             }
         }},
        {"the first child animates",
         [&] { plate->addAnimation(Animation::basic(Property::opacity, 0.5, 1.0, 0.3), "opacity"); }},
        {"and ends", [] {}},
    };
    if (nested) {
        changes.insert(
            changes.end(),
            {
                {"another cap fades", [&] { fade(22); }},
                {"a still cap changes while it fades", [&] { cap(23)->setFillColor(QColor(40, 200, 40)); }},
                {"the holder of the caps moves while it fades",
                 [&] { inner->setPosition(inner->position() + QPointF(0.5, 0)); }},
                {"the fade ends and the cap is put back", [&] { cap(22)->setZPosition(0); }},
                {"a still cap changes with nothing moving",
                 [&] { cap(24)->setFillColor(QColor(40, 40, 200)); }},
                {"a cap fades under a holder that paints",
                 [&] {
                     fade(25);
                     outer->setBackgroundColor(QColor(60, 0, 0, 80));
                 }},
                {"which paints no more", [&] { outer->setBackgroundColor(QColor(Qt::transparent)); }},
                {"a layer after a holder changes",
                 [&] { outer->children().back()->setBackgroundColor(QColor(200, 200, 0, 140)); }},
                {"the fade ends", [] {}},
            });
    }
    // A cap that fades again, and again after a neighbour whose shadow reaches it moved.
    changes.insert(changes.end(),
                   {
                       {"a cap fades once more", [&] { fade(14); }},
                       {"and ends", [] {}},
                       {"and is put back", [&] { cap(14)->setZPosition(0); }},
                       {"the cap fades again over what it left before", [&] { fade(14); }},
                       {"and is put back when it ends", [&] { cap(14)->setZPosition(0); }},
                       {"and rests", [] {}},
                       {"and fades once more over the same", [&] { fade(14); }},
                       {"and is put back when that ends", [&] { cap(14)->setZPosition(0); }},
                       {"and rests", [] {}},
                       {"the neighbour fades", [&] { fade(13); }},
                       {"and ends", [] {}},
                       {"and is put back as it was",
                        [&] {
                            cap(13)->setZPosition(0);
                            cap(13)->setOpacity(1);
                        }},
                       {"and rests", [] {}},
                       {"the cap fades over its neighbour as it was", [&] { fade(14); }},
                       {"and is put back when that ends", [&] { cap(14)->setZPosition(0); }},
                       {"the neighbour whose shadow reaches it moves",
                        [&] { cap(13)->setPosition(cap(13)->position() + QPointF(0.5, 0.5)); }},
                       {"the cap fades again over the moved shadow", [&] { fade(14); }},
                       {"and is put back when it ends", [&] { cap(14)->setZPosition(0); }},
                   });
    changes.insert(changes.end(),
                   {
                       {"the root moves every child",
                        [&] { root->setSublayerTransform(QTransform::fromTranslate(0.5, 1)); }},
                       {"a background",
                        [&] {
                            background = QColor(10, 20, 30);
                            compositor.setBackground(background);
                        }},
                       {"a still cap is hidden", [&] { cap(21)->setHidden(true); }},
                   });
    // A cap that leaves the still picture again puts back what it left there before, also after a
    // neighbour that reaches its place changed and came back to how it looked, but not after it moved.
    const std::map<std::string_view, std::uint64_t> patched{
        {"and fades once more over the same", keepsStill ? 1 : 0},
        {"the cap fades over its neighbour as it was", keepsStill ? 1 : 0},
        {"the cap fades again over the moved shadow", 0},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::uint64_t patchedBefore = compositor.patchedLeaves();
        time += 0.2;
        setTime(time);
        change();
        compositor.paint(time);
        ASSERT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2, background));
        // As a window host does: a change to the tree at rest is painted before the still picture
        // takes its new make-up, which it does once the frame is shown.
        compositor.presented();
        if (const auto expected = patched.find(what); expected != patched.end()) {
            EXPECT_EQ(compositor.patchedLeaves() - patchedBefore, expected->second);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StillPicture, BoardFrames, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// Frames in which nothing but running animations changes go only into what moves; fades that start at
// different times and end one by one, a blink that holds between its steps, and changes made while they
// run leave every frame as a whole render draws it.
TEST_P(BoardFrames, FramesOfRunningAnimationsAloneMatchAWholeRender) {
    const auto [keepsStill, nested] = GetParam();
    if (nested) {
        nest();
    }
    addPlate();
    Compositor compositor(scene(), root, {200, 80}, 2);
    compositor.setKeepsStill(keepsStill);
    double time = 1;
    auto fade = [&](int i, double duration) {
        cap(i)->setZPosition(1);
        cap(i)->addAnimation(Animation::basic(Property::opacity, 0.1, 1.0, duration), "opacity");
    };
    Animation blink = Animation::keyframes(Property::opacity, {1.0, 0.0}, {0, 0.5}, 0.4);
    std::get<KeyframeAnimation>(blink.kind).discrete = true;
    blink.repeatCount = Animation::repeatForever;
    // A change at some frames; every other frame changes nothing but the time.
    const std::map<int, std::function<void()>> changes{
        {1, [&] { fade(14, 0.3); }},
        {3, [&] { fade(3, 0.12); }},
        {4, [&] { cap(27)->children().front()->addAnimation(blink, "blink"); }},
        {7, [&] { fade(36, 0.2); }},
        {9, [&] { cap(3)->setZPosition(0); }},
        {12, [&] { cap(5)->setFillColor(QColor(200, 40, 40)); }},
        {20, [&] { cap(27)->children().front()->removeAnimation("blink"); }},
        {22, [&] { cap(14)->setZPosition(0); }},
    };
    for (int frame = 0; frame < 26; ++frame) {
        SCOPED_TRACE(frame);
        time += 0.035;
        setTime(time);
        if (const auto it = changes.find(frame); it != changes.end()) {
            it->second();
        }
        compositor.paint(time);
        compositor.presented();
        ASSERT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
    }
}

// A cap fading only its opacity is drawn from one picture of it for the whole fade, made again when
// something in it changes but not when its own opacity is set again (the next press); every frame is
// still the whole render's picture.
TEST_F(Board, ACapFadingOnlyItsOpacityKeepsOnePictureOfItself) {
    addPlate();
    Compositor compositor(scene(), root, {200, 80}, 2);
    double time = 1;
    setTime(time);
    compositor.paint(time);
    cap(14)->setZPosition(1);
    cap(14)->setOpacity(0.2);
    cap(14)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.2, 0.3), "opacity");
    auto picture = [&] {
        const auto pictures = cap(14)->cachedPictures();
        return pictures.empty() ? qint64(0) : pictures.back().cacheKey();
    };
    qint64 first = 0;
    qint64 second = 0;
    for (int frame = 1; frame <= 9; ++frame) {
        SCOPED_TRACE(frame);
        time += 0.04;
        setTime(time);
        if (frame == 4) {
            cap(14)->children().front()->setBackgroundColor(QColor(250, 200, 0));
        }
        if (frame == 7) {
            cap(14)->setOpacity(0.5);
            cap(14)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.5, 0.3), "opacity");
        }
        compositor.paint(time);
        ASSERT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
        if (frame == 1) {
            first = picture();
            EXPECT_NE(first, 0);
        } else if (frame < 4) {
            EXPECT_EQ(picture(), first);
        } else if (frame == 4) {
            second = picture();
            EXPECT_NE(second, first);
        } else {
            EXPECT_EQ(picture(), second);
        }
    }
}

// A cap whose parts ease back together (a press overlay and its legend's colour) is drawn at every step
// of the fade from two pictures it keeps, within a few steps of each channel of drawing every part (the
// exact blend against the raster engine's rounding of each part's opacity and colour), and
// exactly as the engine draws it once the fade has ended. A second fade between the same looks finds the
// same pictures; a new look makes new ones.
TEST_F(Board, ACapFadingAsABlendKeepsItsTwoPicturesAndStaysWithinAStep) {
    constexpr int blendTolerance = 3;
    addPlate();
    nest();
    auto lit = cap(14);
    lit->setFadesAsBlend(true);
    auto overlay = box<Layer>({0, 0, 16, 16}, QColor(250, 120, 30));
    overlay->setCornerRadius(3);
    overlay->setOpacity(0);
    lit->insertChild(overlay, 0);
    auto legend = std::static_pointer_cast<TextLayer>(lit->children().back());
    Compositor compositor(scene(), root, {200, 80}, 2);
    double time = 1;
    setTime(time);
    compositor.paint(time);
    const QImage rest = compositor.image().copy();

    auto release = [&](const QColor& restColour) {
        lit->setZPosition(1);
        overlay->setOpacity(0);
        legend->setForegroundColor(restColour);
        Animation fade = Animation::basic(Property::opacity, 1.0, std::nullopt, 0.25);
        fade.timing = TimingFunction::easeOut();
        overlay->addAnimation(fade, "opacity");
        Animation colour =
            Animation::basic(Property::foregroundColor, QColor(20, 20, 20), std::nullopt, 0.25);
        colour.timing = TimingFunction::easeOut();
        legend->addAnimation(colour, "foregroundColor");
    };
    auto blendPictures = [&] {
        const auto pictures = lit->cachedPictures();
        return pictures.size() < 2
                   ? std::pair<qint64, qint64>{0, 0}
                   : std::pair{pictures[pictures.size() - 2].cacheKey(), pictures.back().cacheKey()};
    };
    auto runFade = [&](const QColor& restColour) {
        release(restColour);
        EXPECT_TRUE(TreePainter::blendSpan(*lit).has_value());
        for (int frame = 1; frame <= 9; ++frame) {
            SCOPED_TRACE(frame);
            time += 0.03125;
            setTime(time);
            compositor.paint(time);
            compositor.presented();
            if (frame <= 7) {
                EXPECT_TRUE(sameImage(compositor.image(), renderImage(*root, {200, 80}, 2), blendTolerance));
            } else {
                EXPECT_FALSE(TreePainter::blendSpan(*lit).has_value());
                EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
            }
        }
        lit->setZPosition(0);
        compositor.paint(time);
    };

    runFade(Qt::white);
    EXPECT_EQ(compositor.image(), rest);
    const auto first = blendPictures();
    EXPECT_NE(first.first, 0);
    runFade(Qt::white);
    EXPECT_EQ(blendPictures(), first);
    runFade(QColor(120, 220, 255));
    EXPECT_NE(blendPictures().first, first.first);
}

// A fade's steps are mixed from the window's pixels at its two ends while nothing else changes where it
// lies; a change there mid-fade (a layer over the cap taking another colour) sends its steps back to the
// engine, and the frames still show the tree as it stands.
TEST_F(Board, AFadeMixedFromItsEndsGivesWayToAChangeInItsArea) {
    addPlate();
    nest();
    auto lit = cap(14);
    lit->setFadesAsBlend(true);
    auto legend = std::static_pointer_cast<TextLayer>(lit->children().back());
    auto over = box<Layer>({80, 10, 30, 14}, QColor(0, 160, 90, 120));
    root->addChild(over);
    Compositor compositor(scene(), root, {200, 80}, 2);
    double time = 1;
    setTime(time);
    compositor.paint(time);

    legend->setForegroundColor(Qt::white);
    Animation colour = Animation::basic(Property::foregroundColor, QColor(250, 120, 30), std::nullopt, 0.25);
    colour.timing = TimingFunction::easeOut();
    legend->addAnimation(colour, "foregroundColor");
    std::uint64_t mixedBefore = 0;
    for (int frame = 1; frame <= 9; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 4) {
            mixedBefore = compositor.mixedSteps();
            over->setBackgroundColor(QColor(200, 30, 60, 160));
        }
        time += 0.03125;
        setTime(time);
        compositor.paint(time);
        compositor.presented();
        EXPECT_TRUE(sameImage(compositor.image(), renderImage(*root, {200, 80}, 2), frame <= 7 ? 3 : 0));
    }
    EXPECT_GE(mixedBefore, 1u);
    EXPECT_GT(compositor.mixedSteps(), mixedBefore);
}

// Only a fade whose every moving value the pixels follow in proportion, all over one time, is blended.
TEST_F(Board, OnlyFadesThePixelsFollowInProportionAreBlended) {
    auto overlay = box<Layer>({0, 0, 16, 16}, QColor(250, 120, 30));
    cap(3)->addChild(overlay);
    auto legend = cap(3)->children().front();
    auto fade = [](Property property, Value from, double duration) {
        Animation animation = Animation::basic(property, std::move(from), std::nullopt, duration);
        animation.beginTime = 5;
        return animation;
    };
    const struct {
        const char* name;
        std::function<void()> animate;
        bool blended;
    } cases[] = {
        {"opacity and colour",
         [&] {
             overlay->addAnimation(fade(Property::opacity, 0.0, 0.25), "a");
             legend->addAnimation(fade(Property::foregroundColor, QColor(20, 20, 20), 0.25), "b");
         },
         true},
        {"a value that holds",
         [&] {
             overlay->addAnimation(fade(Property::opacity, 0.0, 0.25), "a");
             legend->addAnimation(fade(Property::position, legend->position(), 0.09), "b");
         },
         true},
        {"another length",
         [&] {
             overlay->addAnimation(fade(Property::opacity, 0.0, 0.25), "a");
             legend->addAnimation(fade(Property::foregroundColor, QColor(20, 20, 20), 0.09), "b");
         },
         false},
        {"a move", [&] { legend->addAnimation(fade(Property::position, QPointF(1, 1), 0.25), "b"); }, false},
        {"a colour of another alpha",
         [&] { legend->addAnimation(fade(Property::foregroundColor, QColor(20, 20, 20, 100), 0.25), "b"); },
         false},
        {"the blended layer's own", [&] { cap(3)->addAnimation(fade(Property::opacity, 0.0, 0.25), "c"); },
         false},
        {"a fade inside a fading picture",
         [&] {
             overlay->addChild(box<Layer>({0, 0, 4, 4}, Qt::red));
             overlay->addAnimation(fade(Property::opacity, 0.0, 0.25), "a");
             overlay->children().front()->addAnimation(fade(Property::opacity, 0.0, 0.25), "a");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.animate();
        EXPECT_EQ(TreePainter::blendSpan(*cap(3)).has_value(), c.blended);
        for (Layer* layer : {static_cast<Layer*>(cap(3).get()), legend.get(), overlay.get()}) {
            layer->removeAllAnimations();
        }
        for (const auto& child : overlay->children()) {
            child->removeAllAnimations();
        }
    }
}

// Caps of one look that share their pictures draw one: their fills, and the pictures of those fading,
// are the same pixels held once, so that a frame of many fading caps reads one. A cap that looks
// different has its own, and a layer that does not share keeps its own.
TEST_F(Board, CapsOfOneLookShareTheirPictures) {
    for (const auto& cap : caps) {
        cap->setSharesPictures(true);
    }
    Compositor compositor(scene(), root, {200, 80}, 2);
    double time = 1;
    setTime(time);
    compositor.paint(time);
    cap(5)->setFillColor(QColor(40, 40, 41));
    for (int i : {3, 4, 5}) {
        cap(i)->setOpacity(0.2);
        cap(i)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.2, 0.3), "opacity");
    }
    time += 0.04;
    setTime(time);
    compositor.paint(time);
    ASSERT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
    auto keys = [&](int i) {
        std::vector<qint64> found;
        for (const QImage& picture : cap(i)->cachedPictures()) {
            found.push_back(picture.cacheKey());
        }
        return found;
    };
    const std::vector<qint64> fading = keys(3);
    ASSERT_EQ(fading.size(), 2u);  // the fill and the picture of the fading cap
    EXPECT_EQ(keys(4), fading);
    ASSERT_FALSE(keys(1).empty());
    EXPECT_EQ(keys(1).front(), fading.front());
    for (qint64 key : keys(5)) {
        EXPECT_EQ(std::count(fading.begin(), fading.end(), key), 0);
    }
    ASSERT_FALSE(cap(1)->children().front()->cachedPictures().empty());
    ASSERT_FALSE(cap(2)->children().front()->cachedPictures().empty());
    EXPECT_NE(cap(1)->children().front()->cachedPictures().front().cacheKey(),
              cap(2)->children().front()->cachedPictures().front().cacheKey());
}

TEST_F(Board, StructuralChangesDamageOldAndNewAreas) {
    Compositor compositor(scene(), root, {200, 80}, 2);
    compositor.paint(0);
    const QRect oldPixels(2 * 2, 2 * 2, 32, 32);

    cap(0)->setPosition(cap(0)->position() + QPointF(100, 0));
    QRegion damage = compositor.paint(0).damage;
    EXPECT_TRUE(damage.contains(oldPixels));
    EXPECT_TRUE(damage.contains(oldPixels.translated(200, 0)));
    EXPECT_EQ(alphaAt(compositor.image(), 20, 20), 0);

    cap(1)->removeFromParent();
    damage = compositor.paint(0).damage;
    EXPECT_TRUE(damage.contains(QRect(2 * 22, 4, 32, 32)));
    EXPECT_EQ(alphaAt(compositor.image(), 2 * 30, 20), 0);

    cap(2)->children().front()->setHidden(true);
    damage = compositor.paint(0).damage;
    EXPECT_LE(damage.boundingRect().width(), 2 * 12 + 8);
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
}

using FakeTimer = orvanta::testing::ManualFrameTimer;

TEST_F(Board, AnimationsDamageWhileTheyRunAndTheClockStopsAfter) {
    FakeTimer timer;
    Compositor compositor(scene(), root, {200, 80}, 2);
    FrameClock clock(compositor, timer);
    setTime(1);
    clock.tick();
    EXPECT_FALSE(clock.isRunning());

    cap(5)->setOpacity(0);
    cap(5)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.0, 0.5), "opacity");
    Frame frame = clock.tick();
    EXPECT_TRUE(frame.animating);
    EXPECT_TRUE(clock.isRunning());
    EXPECT_LE(frame.damage.boundingRect().width(), 32 + 8);

    setTime(1.25);
    frame = clock.tick();
    EXPECT_TRUE(clock.isRunning());
    EXPECT_NEAR(alphaAt(compositor.image(), 2 * 110, 2 * 10), 128, 3);

    setTime(1.5);
    frame = clock.tick();
    EXPECT_FALSE(frame.animating);
    EXPECT_FALSE(clock.isRunning());
    EXPECT_FALSE(frame.damage.isEmpty());
    EXPECT_EQ(alphaAt(compositor.image(), 2 * 110, 2 * 10), 0);
    EXPECT_TRUE(clock.tick().damage.isEmpty());
    // Colour changes alone never re-rasterise what did not change.
    EXPECT_EQ(rasterizations(), 80);
}

// A blinking caret holds each look for half a second: the clock sleeps until the step of its next blink,
// while anything that moves at every step brings the clock back to a frame's time.
TEST_F(Board, TheClockSleepsUntilADiscreteAnimationNextChanges) {
    FakeTimer timer;
    Compositor compositor(scene(), root, {200, 80}, 2);
    compositor.setAnimationStep(0.016);
    FrameClock clock(compositor, timer);
    setTime(1);
    clock.tick();

    Animation blink = Animation::keyframes(Property::opacity, {1.0, 0.0}, {0, 0.5}, 1);
    std::get<KeyframeAnimation>(blink.kind).discrete = true;
    blink.repeatCount = Animation::repeatForever;
    cap(5)->addAnimation(blink, "blink");
    clock.tick();
    ASSERT_TRUE(timer.active);
    // The 32nd step (0.512 s) is the first whose time reaches the blink.
    EXPECT_NEAR(timer.seconds, 0.512, 1e-4);
    const QImage lit = compositor.image();

    setTime(1.3);
    EXPECT_TRUE(clock.tick().damage.isEmpty());
    EXPECT_NEAR(timer.seconds, 0.212, 1e-4);
    setTime(1.512);
    clock.tick();
    EXPECT_EQ(alphaAt(compositor.image(), 2 * 110, 2 * 10), 0);
    // Back on at the next repetition's start, the 63rd step.
    EXPECT_NEAR(timer.seconds, 1.008 - 0.512, 1e-4);
    setTime(2.008);
    clock.tick();
    EXPECT_EQ(compositor.image(), lit);

    cap(6)->setOpacity(0);
    cap(6)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.0, 0.5), "opacity");
    clock.tick();
    EXPECT_LE(timer.seconds, 0.016);

    // An eased blink changes at times the key times do not tell: the clock keeps a frame's time.
    cap(6)->removeAllAnimations();
    blink.timing = TimingFunction::easeIn();
    cap(5)->addAnimation(blink, "blink");
    clock.tick();
    EXPECT_LE(timer.seconds, 0.016);

    // A hold between two equal values (a backlight wave's) keeps the clock asleep as long; the fade
    // after it moves at every step.
    cap(5)->removeAllAnimations();
    cap(7)->addAnimation(Animation::keyframes(Property::opacity, {1.0, 1.0, 0.0}, {0, 0.5, 1}, 1), "wave");
    clock.tick();
    EXPECT_NEAR(timer.seconds, 0.512, 1e-4);
    setTime(2.608);
    clock.tick();
    EXPECT_LE(timer.seconds, 0.016);
}

// A host whose window is off screen runs no frames: what would end ends at once, with its stop
// callbacks, and only what repeats forever is left; when the window shows, its frame is the tree at rest.
TEST_F(Board, AHostNobodySeesEndsItsAnimationsAtOnce) {
    FakeTimer timer;
    Compositor compositor(scene(), root, {200, 80}, 2);
    FrameClock clock(compositor, timer);
    setTime(1);
    clock.tick();

    std::vector<bool> stops;
    cap(5)->setOpacity(0.25);
    Animation fade = Animation::basic(Property::opacity, 1.0, 0.25, 0.5);
    fade.onStop = [&](bool finished) { stops.push_back(finished); };
    cap(5)->addAnimation(std::move(fade), "opacity");
    Animation later = Animation::basic(Property::opacity, 0.0, 1.0, 0.5);
    later.beginTime = 3;
    cap(6)->addAnimation(std::move(later), "opacity");
    Animation blink = Animation::basic(Property::opacity, 1.0, 0.0, 0.5);
    blink.repeatCount = Animation::repeatForever;
    cap(7)->addAnimation(std::move(blink), "opacity");
    clock.tick();
    ASSERT_TRUE(timer.active);

    setTime(1.125);
    clock.advance();
    EXPECT_FALSE(timer.active);
    EXPECT_FALSE(cap(5)->hasAnimations());
    EXPECT_FALSE(cap(6)->hasAnimations());
    EXPECT_TRUE(cap(7)->hasAnimations());
    EXPECT_TRUE(stops.empty());
    compositor.presented();
    EXPECT_EQ(stops, std::vector<bool>{true});

    cap(7)->removeAllAnimations();
    setTime(1.25);
    clock.tick();
    EXPECT_FALSE(timer.active);
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
}

TEST_F(Board, RunningAnimationsMoveByStepsHoweverOftenFramesCome) {
    Compositor compositor(scene(), root, {200, 80}, 2);
    compositor.setAnimationStep(0.1);
    setTime(1);
    compositor.paint(1);
    cap(5)->setOpacity(0);
    cap(5)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.0, 0.5), "opacity");
    // The fade begins where the screen stands: there is nothing to repaint before its first step.
    const Frame begun = compositor.paint(1);
    EXPECT_TRUE(begun.animating);
    EXPECT_TRUE(begun.damage.isEmpty());
    const QRect fading =
        QRectF(compositor.toWindow({0, 0}, *cap(5)) * 2, compositor.toWindow({16, 16}, *cap(5)) * 2)
            .normalized()
            .toAlignedRect();

    // A frame between two steps (another key) repaints what changed and leaves the fade as it stands.
    setTime(1.05);
    cap(30)->setFillColor(QColor(200, 40, 40));
    const Frame between = compositor.paint(1.05);
    EXPECT_TRUE(between.animating);
    EXPECT_FALSE(between.damage.isEmpty());
    EXPECT_FALSE(between.damage.intersects(fading));
    EXPECT_EQ(alphaAt(compositor.image(), 2 * 110, 2 * 10), 255);

    // Each frame shows the fade as it stood at its last step.
    for (const auto& [time, stepped] : {std::pair{1.1, 1.1}, {1.23, 1.2}, {1.37, 1.3}, {1.49, 1.4}}) {
        SCOPED_TRACE(time);
        setTime(time);
        EXPECT_TRUE(compositor.paint(time).damage.intersects(fading));
        EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2, std::nullopt, stepped - time));
    }
    // One begun now shows where it begins at once.
    cap(7)->addAnimation(Animation::basic(Property::opacity, 0.0, 1.0, 0.5), "opacity");
    compositor.paint(1.49);
    EXPECT_EQ(alphaAt(compositor.image(), 2 * 150, 2 * 10), 0);

    setTime(2);
    EXPECT_FALSE(compositor.paint(2).animating);
    EXPECT_EQ(alphaAt(compositor.image(), 2 * 110, 2 * 10), 0);
    EXPECT_EQ(alphaAt(compositor.image(), 2 * 150, 2 * 10), 255);
}

// A released cap: its values go back to rest at once and fade from what the screen shows, and the
// press mark it carries is not drawn. The frame then repaints nothing, yet the presentation copy takes the
// mark; a change that is not of state (the cap raised above its neighbours) repaints however it looks.
TEST_F(Board, ValuesSetAgainToWhatTheScreenShowsRepaintNothing) {
    Compositor compositor(scene(), root, {200, 80}, 2);
    setTime(1);
    compositor.paint(1);
    compositor.presented();

    cap(5)->setOpacity(0.25);
    cap(5)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.25, 0.5), "opacity");
    auto& legend = static_cast<TextLayer&>(*cap(5)->children().front());
    legend.setForegroundColor(QColor(200, 200, 255));
    legend.addAnimation(
        Animation::basic(Property::foregroundColor, QColor(Qt::white), QColor(200, 200, 255), 0.5),
        "foregroundColor");
    cap(5)->setValue("mark", Value(std::int64_t{3}));
    const Frame released = compositor.paint(1);
    EXPECT_TRUE(released.animating);
    EXPECT_TRUE(released.damage.isEmpty());
    ASSERT_TRUE(cap(5)->presentation());
    EXPECT_EQ(*cap(5)->presentation()->value("mark"), Value(std::int64_t{3}));

    setTime(1.2);
    EXPECT_FALSE(compositor.paint(1.2).damage.isEmpty());
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));

    cap(6)->setZPosition(1);
    EXPECT_FALSE(compositor.paint(1.2).damage.isEmpty());
    EXPECT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2));
}

// Frames come more often than the steps (a frame for each key): a branch whose animations hold still
// until their next step is not walked again in between, yet every frame is the tree as it stands at the
// steps, a change made between two steps shows at once, an animation that begins later begins on time
// and one that ends is seen to end.
TEST_F(Board, FramesBetweenStepsShowTheTreeAtItsSteps) {
    constexpr double step = 0.125;
    Compositor compositor(scene(), root, {200, 80}, 2);
    compositor.setAnimationStep(step);
    setTime(1);
    compositor.paint(1);
    cap(5)->setOpacity(0.25);
    cap(5)->addAnimation(Animation::basic(Property::opacity, 1.0, 0.25, 0.5), "opacity");
    const auto legend = cap(6)->children().front();
    legend->setOpacity(0);
    Animation later = Animation::basic(Property::opacity, 1.0, 0.0, 0.375);
    later.beginTime = 1.25;
    legend->addAnimation(std::move(later), "opacity");
    cap(7)->addAnimation(Animation::basic(Property::opacity, 0.0, 1.0, 0.25), "opacity");

    // What happens just before the frame at each of these times.
    const std::map<double, std::function<void()>> changes{
        {1.0625, [&] { cap(5)->setFillColor(QColor(200, 40, 40)); }},
        {1.3125, [&] { legend->setHidden(true); }},
        {1.34375, [&] { legend->setHidden(false); }},
        {1.375,
         [&] {
             cap(13)->addAnimation(
                 Animation::basic(Property::position, QPointF(70, 30), QPointF(73, 31), 0.25), "position");
         }},
    };
    for (double time = 1; time <= 1.875; time += 1.0 / 32) {
        SCOPED_TRACE(time);
        setTime(time);
        if (const auto change = changes.find(time); change != changes.end()) {
            change->second();
        }
        compositor.paint(time);
        const double stepped = 1 + std::floor((time - 1) / step) * step;
        ASSERT_EQ(compositor.image(), renderImage(*root, {200, 80}, 2, std::nullopt, stepped - time));
    }
    EXPECT_FALSE(compositor.paint(1.875).animating);
}

TEST_F(Board, FadeTransitionCrossFadesTheOldPicture) {
    Compositor compositor(scene(), root, {200, 80}, 2);
    setTime(1);
    compositor.paint(1);
    const QPoint inside(2 * 63, 2 * 30);
    cap(13)->setFillColor(QColor(255, 255, 255));
    cap(13)->addAnimation(Animation::fade(0.5), "faceFade");
    compositor.paint(1.25);
    EXPECT_TRUE(near(at(compositor.image(), inside.x(), inside.y()), QColor(148, 148, 148), 4));
    const Frame done = compositor.paint(1.5);
    EXPECT_FALSE(done.animating);
    EXPECT_TRUE(near(at(compositor.image(), inside.x(), inside.y()), QColor(255, 255, 255)));
}

TEST_F(Board, WindowPointsReachLayers) {
    Compositor compositor(scene(), root, {200, 80}, 2);
    // The window's y runs down from its top; the flipped root's does too.
    EXPECT_EQ(compositor.toLayer({63, 30}, *cap(13)), QPointF(1, 8));
    EXPECT_EQ(compositor.toWindow({1, 8}, *cap(13)), QPointF(63, 30));
    EXPECT_EQ(compositor.toLayer({10, 10}, *root), QPointF(10, 10));
}

// Rounded fills taller than a band of rows (the pill's background and chips) are drawn once, small, and
// spread; the frame is still what drawing each of them through the painter gives, at either pixel
// density, off the pixel grid, translucent or opaque, over a translucent fill and a picture beneath.
class RoundedFills : public testing::ClockTest {};

TEST_F(RoundedFills, TallOnesAreThePaintersPixels) {
    const struct {
        QRectF frame;
        double radius;
        QColor colour;
    } fills[] = {
        {{3.3, 2.6, 150.4, 41.7}, 16, QColor(30, 30, 30, 200)},
        {{20.75, 8.125, 61.5, 30.25}, 6, QColor(250, 250, 250, 255)},
        {{100.2, 10.9, 40, 33.3}, 40, QColor(0, 120, 255, 96)},  // more than half: a capsule
        {{160.5, 4.5, 30, 40}, 0, QColor(255, 200, 0, 160)},
        {{6.4, 30.1, 180, 3.2}, 2, QColor(90, 0, 90, 220)},  // shorter than a band
    };
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto root = testing::flippedRoot(200, 50);
        auto under = std::make_shared<ShapeLayer>();
        under->setFrame({0, 0, 200, 50});
        QPainterPath wave;
        wave.addEllipse(QRectF(10, -20, 170, 80));
        under->setPath(wave);
        under->setFillColor(QColor(200, 40, 40, 180));
        under->setContentsScale(scale);
        root->addChild(under);
        for (const auto& fill : fills) {
            auto layer = box(fill.frame, fill.colour);
            layer->setCornerRadius(fill.radius);
            root->addChild(layer);
        }
        Compositor compositor(scene(), root, {200, 50}, scale);
        compositor.paint(0);
        EXPECT_EQ(compositor.image(), renderImage(*root, {200, 50}, scale));
        // Moved by whole and by part pixels, each repaint is still the painter's.
        for (const QPointF& by : {QPointF(2, 0), QPointF(0.5, -1), QPointF(-3.25, 0.75)}) {
            for (const auto& child : root->children()) {
                if (child != under) {
                    child->setPosition(child->position() + by);
                }
            }
            compositor.paint(0);
            EXPECT_EQ(compositor.image(), renderImage(*root, {200, 50}, scale));
        }
        // Grown and shrunk by whole and by part pixels (a chip taking a character), the same.
        for (const QSizeF& by : {QSizeF(4, 0), QSizeF(0.5, 2), QSizeF(-7, -1.5), QSizeF(3, 0)}) {
            for (const auto& child : root->children()) {
                if (child != under) {
                    const QRectF frame = child->frame();
                    child->setFrame({frame.topLeft(), frame.size() + by});
                }
            }
            compositor.paint(0);
            EXPECT_EQ(compositor.image(), renderImage(*root, {200, 50}, scale));
        }
    }
}

// A shadow cut by a mask that is only a shape (a pill's outline cut out of its shadow) is masked by the
// shape's own raster: the same pixels as the shape painted as vectors, where it covers the shadow, where
// it leaves part of it uncovered, and where it reaches far past the shadow (drawn only over it).
TEST(Masks, AShapesRasterCutsAsThePaintedShape) {
    for (const double scale : {1.0, 2.0}) {
        for (const double margin : {30.0, 6.0, 84.0}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " margin " << margin);
            auto root = testing::flippedRoot(200, 80);
            auto pill = std::make_shared<Layer>();
            pill->setFrame({20, 15, 150, 40});
            QPainterPath outline;
            outline.addRoundedRect(QRectF(0, 0, 150, 40), 20, 20);
            pill->setShadowPath(outline);
            pill->setShadowColor(QColor(0, 0, 0));
            pill->setShadowOpacity(0.3);
            pill->setShadowRadius(15);
            pill->setShadowOffset({0, 5});
            pill->setContentsScale(scale);
            auto cut = std::make_shared<ShapeLayer>();
            cut->setFrame({-margin, -margin, 150 + 2 * margin, 40 + 2 * margin});
            QPainterPath shape;
            shape.addRect(QRectF(0, 0, 150 + 2 * margin, 40 + 2 * margin));
            shape.addPath(outline.translated(margin + 0.25, margin));
            cut->setPath(shape);
            cut->setFillRule(FillRule::evenOdd);
            cut->setContentsScale(scale);
            pill->setMask(cut);
            root->addChild(pill);
            QImage painted(pixelSize({200, 80}, scale), QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::transparent);
            {
                QPainter painter(&painted);
                paintTree(painter, *root, {200, 80}, scale, std::nullopt, 0);
            }
            Compositor compositor(std::make_shared<Scene>(), root, {200, 80}, scale);
            compositor.paint(0);
            EXPECT_EQ(compositor.image(), painted);
        }
    }
}

// A masked shadow that changes at every frame (the pill's, widening with each key) is cut straight into
// the frame; one painted again whole as it stood keeps its picture, and a part of it painted again is cut
// straight in: every way gives the pixels of the shape painted as vectors.
TEST(Masks, AShadowCutIntoTheFrameOrKeptPaintsAsThePaintedShape) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        auto root = testing::flippedRoot(260, 90);
        auto pill = std::make_shared<Layer>();
        pill->setShadowColor(QColor(0, 0, 0));
        pill->setShadowOpacity(0.25);
        pill->setShadowRadius(15);
        pill->setShadowOffset({0, 10});
        pill->setContentsScale(scale);
        auto cut = std::make_shared<ShapeLayer>();
        cut->setFillRule(FillRule::evenOdd);
        cut->setContentsScale(scale);
        pill->setMask(cut);
        root->addChild(pill);
        const double m = 84;
        auto widen = [&](double width) {
            pill->setFrame({40, 25, width, 40});
            QPainterPath outline;
            outline.addRoundedRect(QRectF(0, 0, width, 40), 16, 16);
            pill->setShadowPath(outline);
            cut->setFrame({-m, -m, width + 2 * m, 40 + 2 * m});
            QPainterPath shape;
            shape.addRect(QRectF(0, 0, width + 2 * m, 40 + 2 * m));
            shape.addPath(outline.translated(m, m));
            cut->setPath(shape);
        };
        auto painted = [&] {
            QImage image(pixelSize({260, 90}, scale), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paintTree(painter, *root, {260, 90}, scale, std::nullopt, 0);
            return image;
        };
        widen(120);
        Compositor compositor(std::make_shared<Scene>(), root, {260, 90}, scale);
        compositor.paint(0);
        EXPECT_EQ(compositor.image(), painted());
        for (const double width : {131.0, 140.0, 127.0}) {
            widen(width);
            compositor.paint(0);
            EXPECT_EQ(compositor.image(), painted()) << "widened to " << width;
        }
        const QRect whole = compositor.image().rect();
        compositor.paint(0, QRegion(whole));
        compositor.paint(0, QRegion(whole));
        EXPECT_EQ(compositor.image(), painted()) << "kept";
        compositor.paint(0, QRegion(QRect(whole.width() / 3, 0, 20, whole.height())));
        EXPECT_EQ(compositor.image(), painted()) << "a part again";
    }
}

// What lies under the operations is painted first only where it can show: not under a picture drawn
// at full opacity where it is opaque. The picture is the same either way.
TEST(DrawListReplay, WhatLiesUnderAnOpaquePictureIsNotPaintedFirst) {
    auto root = testing::flippedRoot(100, 60);
    auto face = std::make_shared<ShapeLayer>();
    face->setFrame({20, 10, 40, 30});
    QPainterPath outline;
    outline.addRect(QRectF(0, 0, 40, 30));
    face->setPath(outline);
    face->setFillColor(QColor(0, 0, 255));
    root->addChild(face);
    auto legend = box({30, 20, 10, 8}, QColor(255, 255, 255, 200));
    face->addChild(legend);
    const QRect clip(0, 0, 100, 60);
    const QRect faceRect(20, 10, 40, 30);
    for (const double opacity : {1.0, 0.5}) {
        SCOPED_TRACE(opacity);
        face->setOpacity(opacity);
        auto paint = [&](bool leavesOut, QRegion& under) {
            QImage image(clip.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(200, 0, 0));
            QPainter painter(&image);
            DrawList list;
            TreePainter::Options options;
            options.record = &list;
            TreePainter(painter, options).paint(*root, QTransform(1, 0, 0, -1, 0, 60), false);
            painter.setClipRect(clip);
            const auto base = [&](const QRect& part) {
                EXPECT_FALSE(under.intersects(part));
                under += part;
                painter.fillRect(part, QColor(0, 160, 0));
            };
            if (leavesOut) {
                list.replay(painter, clip, base);
            } else {
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                base(clip);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                list.replay(painter, clip);
            }
            return image;
        };
        QRegion under;
        QRegion everywhere;
        const QImage leftOut = paint(true, under);
        ASSERT_EQ(leftOut, paint(false, everywhere));
        EXPECT_EQ(under, opacity < 1 ? QRegion(clip) : QRegion(clip) - faceRect);
    }
}

// A shadow blurred at the layer's own scale is stretched to a screen of a higher one. Drawn from the
// stretched picture it keeps, each pixel is the one the painter's own smoothing gives: on its own and in a
// recorded list, at a first frame and a later one, after the shadow moves by a fraction of a pixel and
// after it changes its colour.
TEST(StretchedShadows, AreThePaintersOwnStretchPixelForPixel) {
    auto root = testing::flippedRoot(60, 40);
    auto glow = std::make_shared<Layer>();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 16, 12), 3, 3);
    glow->setShadowPath(outline);
    glow->setShadowColor(QColor(255, 170, 40, 200));
    glow->setShadowRadius(6);
    root->addChild(glow);
    struct Look {
        double scale;
        QPointF place;
        double opacity;
        QColor colour;
    };
    const Look looks[] = {
        {2, {20.13, 14}, 0.45, QColor(255, 170, 40, 200)}, {2, {20.13, 14}, 0.45, QColor(255, 170, 40, 200)},
        {2, {20.13, 14}, 1, QColor(255, 170, 40, 200)},    {2, {21.4, 13.7}, 0.35, QColor(255, 170, 40, 200)},
        {2, {21.4, 13.7}, 0.35, QColor(40, 90, 255)},      {1.5, {20.13, 14.2}, 0.6, QColor(40, 90, 255)},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(::testing::Message()
                     << look.scale << " at " << look.place.x() << "," << look.place.y() << " opacity "
                     << look.opacity << " " << look.colour.name().toStdString());
        glow->setFrame({look.place, QSizeF(16, 12)});
        glow->setShadowOpacity(look.opacity);
        glow->setShadowColor(look.colour);
        const QTransform toDevice =
            QTransform(1, 0, 0, -1, 0, 40) * QTransform::fromScale(look.scale, look.scale);
        auto paint = [&](bool cached, bool recorded) {
            QImage image(QSize(60, 40) * look.scale, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(30, 60, 20));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            DrawList list;
            TreePainter::Options options;
            options.cached = cached;
            options.record = recorded ? &list : nullptr;
            TreePainter(painter, options).paint(*root, toDevice, false);
            if (recorded) {
                painter.setClipRect(image.rect());
                list.replay(painter, image.rect());
            }
            painter.end();
            return image;
        };
        const QImage painters = paint(false, false);
        EXPECT_TRUE(sameImage(paint(true, false), painters, 0));
        EXPECT_TRUE(sameImage(paint(true, true), painters, 0));
    }
}

TEST(CompositorBackground, FillsBehindTheTree) {
    auto root = testing::flippedRoot(10, 10);
    root->setPosition({0, 10});
    root->setAnchorPoint({0, 1});
    root->addChild(box({0, 0, 5, 10}, QColor(0, 0, 255)));
    Compositor compositor(nullptr, root, {10, 10}, 1);
    compositor.setBackground(QColor(Qt::white));
    compositor.paint(0);
    EXPECT_TRUE(near(at(compositor.image(), 8, 5), Qt::white));
    EXPECT_TRUE(near(at(compositor.image(), 2, 5), QColor(0, 0, 255)));
}

}  // namespace
}  // namespace orvanta::gfx
