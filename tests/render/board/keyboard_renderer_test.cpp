#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "keyboard_test_support.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/compositor.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/transaction.h"
#include "render/legends/legend_layout.h"

namespace orvanta {
namespace {

using namespace keyboard::testing;

KeyStateSnapshot pressing(std::initializer_list<KeyID> keys) {
    KeyStateSnapshot snapshot;
    for (KeyID key : keys) {
        snapshot.pressed.insert(key);
    }
    return snapshot;
}

std::optional<KeyID> keyTheBoardLacks(const KeyboardGeometry& geometry) {
    for (std::size_t i = 0; i < keyIDCount; ++i) {
        const auto key = static_cast<KeyID>(i);
        if (!geometry.cap(key)) {
            return key;
        }
    }
    return std::nullopt;
}

Theme waveTheme() {
    Theme theme = BuiltInThemes::silver();
    theme.backlight.mode = BacklightMode::wave;
    theme.backlight.colour = {0, 1, 1, 0.75};
    return theme;
}

FaceLabels cheatsheet() {
    FaceLabels face;
    face.face = BoardFace::cheatsheet(KeyModifiers::command, false);
    face.tag = "Finder";
    face.fill = FillMode::dimmed;
    face.caps.emplace(KeyID::keyC, CapFace::text("Copy"));
    face.caps.emplace(KeyID::keyO, CapFace::label("Open the Selected Items in a New Window Behind This One"));
    face.caps.emplace(KeyID::shiftLeft, CapFace::text("Held"));
    face.held.insert(KeyID::shiftLeft);
    return face;
}

TEST(KeyboardRenderer, SizesFollowTheUnit) {
    auto full = board(BuiltInThemes::silver(), options(46));
    auto half = board(BuiltInThemes::silver(), options(23));
    const QSizeF size = full->boardSize();
    EXPECT_EQ(full->layer()->bounds(), QRectF(QPointF(0, 0), size));
    EXPECT_TRUE(full->layer()->isGeometryFlipped());
    EXPECT_EQ(half->boardSize(), size / 2);
    for (KeyID key : {KeyID::keyA, KeyID::space, KeyID::enter, KeyID::escape}) {
        const auto frame = full->capFrame(key);
        const auto small = half->capFrame(key);
        ASSERT_TRUE(frame && small);
        EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(*frame));
        EXPECT_NEAR(small->x() * 2, frame->x(), 1e-9);
        EXPECT_NEAR(small->width() * 2, frame->width(), 1e-9);
    }
    EXPECT_FALSE(full->capFrame(*keyTheBoardLacks(full->geometry())));
}

TEST(KeyboardRenderer, PlateAndCapColoursShowWhereTheyShould) {
    for (std::string_view id : {"silver", "space-black", "carbon"}) {
        const Theme& theme = builtIn(id);
        auto renderer = board(theme);
        const QSizeF size = renderer->boardSize();
        const QImage image = gfx::renderImage(*renderer->layer(), size, 2);
        const double pad = theme.plate.padding * renderer->options().unit / Theme::referenceUnit;
        // Halfway into the plate's margin on the left, at mid height.
        const QColor plate = image.pixelColor(static_cast<int>(pad), static_cast<int>(size.height()));
        EXPECT_TRUE(near(plate, opaqueColour(CapLayout::plateColour(theme, renderer->options())), 16)) << id;
        // Without legends the middle of a letter cap shows its face.
        const QRectF frame = *renderer->capFrame(KeyID::keyG);
        const QColor cap = image.pixelColor(static_cast<int>(frame.center().x() * 2),
                                            static_cast<int>(frame.center().y() * 2));
        EXPECT_TRUE(near(cap, opaqueColour(renderer->colours(KeyID::keyG)->cap), 16)) << id;
    }
}

TEST(KeyboardRenderer, PlateDecorationFollowsTheTheme) {
    Theme bare = builtIn("chalkboard");
    bare.plate.material = PlateMaterial::none;
    const struct {
        Theme theme;
        bool plate, frame, grid;
    } cases[] = {
        {builtIn("silver"), true, false, false},
        {builtIn("blueprint"), true, false, true},
        {builtIn("chalkboard"), true, true, false},
        {bare, false, false, false},
    };
    for (const auto& c : cases) {
        auto renderer = board(c.theme);
        EXPECT_EQ(!renderer->plate()->isHidden(), c.plate) << c.theme.id;
        EXPECT_EQ(!renderer->plateShadow()->isHidden(), c.plate) << c.theme.id;
        EXPECT_EQ(!renderer->plateFrame()->isHidden(), c.frame) << c.theme.id;
        EXPECT_EQ(!renderer->plateGrid()->isHidden(), c.grid) << c.theme.id;
        const QRectF plate = renderer->plate()->frame();
        EXPECT_EQ(plate, QRectF(QPointF(0, 0), renderer->boardSize()));
        if (c.frame) {
            const double fw = renderer->plateFrameWidth();
            EXPECT_GT(fw, 0);
            EXPECT_EQ(renderer->plateFrame()->frame(), plate.adjusted(-fw, -fw, fw, fw));
        }
        if (c.grid) {
            EXPECT_TRUE(renderer->plateGrid()->clip.has_value());
        }
        if (!c.plate) {
            EXPECT_EQ(renderer->plateFrameWidth(), 0);
        }
    }
}

TEST(KeyboardRenderer, LitTransitionsCountNewlyLitCapsOnly) {
    auto renderer = board(BuiltInThemes::silver());
    const KeyID missing = *keyTheBoardLacks(renderer->geometry());
    const struct {
        KeyStateSnapshot snapshot;
        int count;
    } steps[] = {
        {pressing({KeyID::keyA}), 1},
        {pressing({KeyID::keyA}), 1},
        {pressing({KeyID::keyA, missing}), 1},
        {pressing({KeyID::keyA, KeyID::keyS, KeyID::keyD, KeyID::keyF}), 4},
        {pressing({}), 4},
    };
    for (const auto& step : steps) {
        renderer->update(step.snapshot);
        EXPECT_EQ(renderer->litTransitionCount(), step.count);
        for (KeyID key : {KeyID::keyA, KeyID::keyS}) {
            EXPECT_EQ(renderer->isLit(key), step.snapshot.pressed.contains(key));
            EXPECT_EQ(renderer->cap(key)->isLit(), step.snapshot.pressed.contains(key));
        }
        EXPECT_FALSE(renderer->isLit(missing));
    }
}

TEST(KeyboardRenderer, NewGeometryKeepsHeldKeysItHas) {
    auto renderer = board(BuiltInThemes::silver());
    renderer->update(pressing({KeyID::keyA, KeyID::enter}));
    renderer->apply(KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::iso));
    EXPECT_TRUE(renderer->isLit(KeyID::keyA));
    EXPECT_TRUE(renderer->cap(KeyID::keyA)->isLit());
    EXPECT_EQ(renderer->geometry().standard, PhysicalStandard::iso);
    EXPECT_EQ(renderer->caps().size(), renderer->geometry().caps.size());
}

// The texts a cap prints: its legends, or the face drawn over them.
std::vector<std::string> capTexts(const KeyboardRenderer& renderer, KeyID key) {
    std::vector<std::string> texts;
    const CapLayer* cap = renderer.cap(key);
    if (cap == nullptr) {
        return texts;
    }
    if (cap->faceModel()) {
        for (const FaceModel::Text& text : cap->faceModel()->texts) {
            texts.push_back(text.item.string);
        }
        return texts;
    }
    for (const LegendItem& item : cap->model()->items) {
        if (const auto* text = std::get_if<LegendItem::Text>(&item.value)) {
            texts.push_back(text->string);
        }
    }
    return texts;
}

// A layout change reaches the board as its new shape and then its new legends: the right Alt's word
// (alt or alt gr) is the new layout's at once, with or without a face over it, as a board drawn afresh
// for that layout prints it.
TEST(KeyboardRenderer, TheRightAltsWordFollowsTheLegendsAtOnce) {
    LegendSet plainAlt;
    LegendSet altGr;
    altGr.altGr = true;
    FaceLabels face = cheatsheet();
    face.caps.emplace(KeyID::altRight, CapFace::label("Type Accents"));
    const KeyboardGeometry ansi = KeyboardGeometry::make(KeyboardModel::pcTenkeyless, PhysicalStandard::ansi);
    const KeyboardGeometry iso = KeyboardGeometry::make(KeyboardModel::pcTenkeyless, PhysicalStandard::iso);
    struct Change {
        const KeyboardGeometry& geometry;
        const LegendSet& legends;
        bool saysAltGr;
    };
    const std::vector<Change> changes{
        {iso, altGr, true},       // us to de: the board turns ISO and right Alt turns AltGr
        {ansi, plainAlt, false},  // and back
        {ansi, altGr, true},      // the same board, right Alt made AltGr by an option
        {ansi, plainAlt, false},
    };
    for (const bool withFace : {false, true}) {
        auto renderer = board(BuiltInThemes::silver(), options(), ansi);
        if (withFace) {
            renderer->apply(face, {});
        }
        for (const Change& change : changes) {
            renderer->apply(change.geometry);
            renderer->apply(change.legends);
            KeyboardRenderer fresh(change.geometry, BuiltInThemes::silver(), change.legends, options(),
                                   RenderThread::current(), gfx::Scene::make());
            if (withFace) {
                fresh.apply(face, {});
            }
            const std::vector<std::string> texts = capTexts(*renderer, KeyID::altRight);
            EXPECT_EQ(texts, capTexts(fresh, KeyID::altRight)) << withFace << change.saysAltGr;
            EXPECT_EQ(std::ranges::count(texts, std::string(CapLayout::altGrWord)), change.saysAltGr ? 1 : 0)
                << withFace << ::testing::PrintToString(texts);
        }
    }
}

class KeyboardRendererClock : public ClockTest {};

TEST_F(KeyboardRendererClock, APressRepaintsOnlyThePressedCap) {
    setTime(1);
    auto renderer = board(BuiltInThemes::silver(), options(46, 2));
    gfx::Compositor compositor(scene(), renderer->layer(), renderer->boardSize(), 2);
    compositor.paint(1);
    compositor.presented();
    {
        gfx::TransactionScope transaction(*scene());
        renderer->update(pressing({KeyID::keyA}));
    }
    const QRegion damage = compositor.damage(1);
    ASSERT_FALSE(damage.isEmpty());
    const auto centre = [&](KeyID key) {
        const QPointF c = renderer->capFrame(key)->center() * 2;
        return QPoint(static_cast<int>(c.x()), static_cast<int>(c.y()));
    };
    EXPECT_TRUE(damage.contains(centre(KeyID::keyA)));
    // The cap and what it casts around itself, never a row of the board.
    const QRectF cap = *renderer->capFrame(KeyID::keyA);
    EXPECT_LT(damage.boundingRect().width(), 2 * cap.width() * 2) << damage.boundingRect().width();
    EXPECT_LT(damage.boundingRect().height(), 2 * cap.height() * 2) << damage.boundingRect().height();
    for (KeyID key : {KeyID::keyS, KeyID::keyQ, KeyID::keyZ, KeyID::space, KeyID::keyL}) {
        EXPECT_FALSE(damage.contains(centre(key))) << static_cast<int>(key);
    }
}

TEST_F(KeyboardRendererClock, TheWaveStartsEachNeighbourAtItsDelay) {
    setTime(8);
    auto renderer = board(waveTheme(), options(), macBookANSI(), scene());
    EXPECT_EQ(renderer->waveTableBuilds(), 1);
    renderer->update(pressing({KeyID::keyH}));
    setTime(10);
    renderer->update(pressing({KeyID::keyH, KeyID::keyG}));
    const auto neighbours = BacklightWave::neighbours(KeyID::keyG, renderer->geometry());
    ASSERT_FALSE(neighbours.empty());
    int started = 0;
    for (const auto& [key, delay] : neighbours) {
        const gfx::Layer& light = *renderer->cap(key)->light();
        if (key == KeyID::keyH) {
            // Lit at the moment of the press: its own look, no ripple from G.
            EXPECT_TRUE(!light.hasAnimation("wave") || light.animation("wave")->beginTime < 10) << delay;
            continue;
        }
        ASSERT_TRUE(light.hasAnimation("wave"));
        const gfx::Animation& wave = *light.animation("wave");
        EXPECT_DOUBLE_EQ(wave.beginTime, 10 + delay);
        EXPECT_DOUBLE_EQ(wave.duration, 0.36);
        const auto& frames = std::get<gfx::KeyframeAnimation>(wave.kind);
        EXPECT_EQ(frames.property, gfx::Property::shadowOpacity);
        EXPECT_EQ(frames.keyTimes, (std::vector<double>{0, 2.0 / 3.0, 1}));
        EXPECT_NEAR(light.stateAt(10 + delay + 0.125).shadowOpacity, 0.75, 1e-6);
        EXPECT_NEAR(light.stateAt(10 + delay + 0.5).shadowOpacity, 0, 1e-6);
        ++started;
    }
    EXPECT_GT(started, 0);
    renderer->apply(options(48));
    EXPECT_EQ(renderer->waveTableBuilds(), 1);
    renderer->apply(KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::iso));
    EXPECT_EQ(renderer->waveTableBuilds(), 2);
}

TEST_F(KeyboardRendererClock, NoWaveWithReducedMotionOrAnotherMode) {
    RenderOptions still = options();
    still.reduceMotion = true;
    const struct {
        Theme theme;
        RenderOptions options;
    } cases[] = {{waveTheme(), still}, {BuiltInThemes::silver(), options()}};
    for (const auto& c : cases) {
        auto renderer = board(c.theme, c.options, macBookANSI(), scene());
        renderer->update(pressing({KeyID::keyG}));
        for (const auto& [key, cap] : renderer->caps()) {
            EXPECT_FALSE(cap->light()->hasAnimation("wave"));
        }
    }
}

TEST_F(KeyboardRendererClock, FacesDimBlankAndKeepHeldKeys) {
    auto renderer = board(BuiltInThemes::silver(), options(), macBookANSI(), scene());
    const FaceLabels face = cheatsheet();
    renderer->apply(face, {});
    EXPECT_FALSE(renderer->lastFaceTouches().empty());
    EXPECT_EQ(renderer->looks().at(KeyID::keyC), KeyboardRenderer::CapLook::entry(CapFace::text("Copy")));
    EXPECT_EQ(renderer->looks().at(KeyID::keyQ), KeyboardRenderer::CapLook::dimmed());
    EXPECT_FALSE(renderer->looks().contains(KeyID::shiftLeft));
    EXPECT_TRUE(renderer->cap(KeyID::shiftLeft)->legendsShown());
    EXPECT_FALSE(renderer->cap(KeyID::keyC)->legendsShown());
    EXPECT_TRUE(renderer->cap(KeyID::keyC)->faceModel().has_value());
    EXPECT_TRUE(renderer->cap(KeyID::keyC)->face()->hasAnimation("faceFade"));
    EXPECT_TRUE(renderer->cap(KeyID::keyQ)->root()->hasAnimation("faceFade"));
    EXPECT_FLOAT_EQ(renderer->cap(KeyID::keyQ)->root()->opacity(), 0.42f);
    EXPECT_FALSE(renderer->faceFrames(KeyID::keyC).empty());
    EXPECT_TRUE(renderer->faceFrames(KeyID::shiftLeft).empty());

    for (const auto& [key, cap] : renderer->caps()) {
        cap->face()->removeAnimation("faceFade");
        cap->root()->removeAnimation("faceFade");
    }
    renderer->apply(face, {});
    EXPECT_TRUE(renderer->lastFaceTouches().empty());
    for (const auto& [key, cap] : renderer->caps()) {
        EXPECT_FALSE(cap->face()->hasAnimation("faceFade"));
        EXPECT_FALSE(cap->root()->hasAnimation("faceFade"));
    }

    FaceLabels blank = face;
    blank.fill = FillMode::blank;
    renderer->apply(blank, {});
    EXPECT_FALSE(renderer->cap(KeyID::keyQ)->legendsShown());
    EXPECT_TRUE(renderer->cap(KeyID::shiftLeft)->legendsShown());
    EXPECT_FLOAT_EQ(renderer->cap(KeyID::keyQ)->root()->opacity(), 1.0f);

    renderer->apply(std::nullopt, {});
    EXPECT_TRUE(renderer->looks().empty());
    EXPECT_TRUE(renderer->cap(KeyID::keyQ)->legendsShown());
    EXPECT_TRUE(renderer->cap(KeyID::keyC)->face()->hasAnimation("faceFade"));
}

TEST_F(KeyboardRendererClock, DimmingTakesTheSmallerOpacity) {
    auto renderer = board(BuiltInThemes::silver(), options(), macBookANSI(), scene());
    renderer->apply(cheatsheet(), {});
    renderer->setDimmed(KeySet{KeyID::keyQ, KeyID::keyC});
    const struct {
        KeyID key;
        float opacity;
    } cases[] = {{KeyID::keyQ, 0.35f}, {KeyID::keyW, 0.42f}, {KeyID::keyC, 0.35f}, {KeyID::shiftLeft, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(renderer->cap(c.key)->root()->opacity(), c.opacity) << static_cast<int>(c.key);
    }
    EXPECT_TRUE(renderer->isDimmed(KeyID::keyQ));
    EXPECT_FALSE(renderer->isDimmed(*keyTheBoardLacks(renderer->geometry())));
    renderer->setDimmed({});
    EXPECT_FLOAT_EQ(renderer->cap(KeyID::keyQ)->root()->opacity(), 0.42f);
    EXPECT_FLOAT_EQ(renderer->cap(KeyID::keyC)->root()->opacity(), 1.0f);
}

TEST_F(KeyboardRendererClock, NoticeTakesTheTagsPlace) {
    auto renderer = board(BuiltInThemes::silver(), options(), macBookANSI(), scene());
    EXPECT_FALSE(renderer->tagFrame());
    renderer->showNotice("Keys are hidden");
    EXPECT_EQ(renderer->tag().string(), "Keys are hidden");
    ASSERT_TRUE(renderer->tagFrame());
    EXPECT_EQ(renderer->tagFrame()->y(), renderer->boardSize().height() + 6);
    renderer->apply(cheatsheet(), {});
    EXPECT_EQ(renderer->tag().string(), "Keys are hidden");
    renderer->showNotice(std::nullopt);
    EXPECT_EQ(renderer->tag().string(), "Finder");
    renderer->apply(std::nullopt, {});
    EXPECT_FALSE(renderer->tag().string());
    EXPECT_FALSE(renderer->tagFrame());
}

TEST_F(KeyboardRendererClock, TagPlacementMovesTheTagAtOnce) {
    auto renderer = board(BuiltInThemes::silver(), options(), macBookANSI(), scene());
    renderer->apply(cheatsheet(), {});
    renderer->tag().layer()->removeAllAnimations();
    renderer->place(TagPlacement::above(10));
    EXPECT_EQ(renderer->tagPlacement(), TagPlacement::above(10));
    EXPECT_EQ(renderer->tagFrame()->y(), -38);
    EXPECT_FALSE(renderer->tag().layer()->hasAnimations());
    renderer->place(TagPlacement::above(20));
    EXPECT_EQ(renderer->tagFrame()->y(), -48);
}

TEST_F(KeyboardRendererClock, CalloutFollowsTheShortenedLabel) {
    auto renderer = board(BuiltInThemes::silver(), options(), macBookANSI(), scene());
    renderer->showCallout(KeyID::keyO);
    EXPECT_TRUE(renderer->callout().layer()->isHidden());
    renderer->apply(cheatsheet(), {});
    const auto name = renderer->fullName(KeyID::keyO);
    ASSERT_TRUE(name) << "the label fits its cap";
    EXPECT_TRUE(renderer->callout().layer()->isHidden() == false);
    EXPECT_EQ(renderer->callout().string(), name);
    const QRectF cap = *renderer->capFrame(KeyID::keyO);
    EXPECT_EQ(renderer->callout().layer()->frame().bottom(), cap.top() - 4);
    renderer->showCallout(KeyID::keyC);
    EXPECT_TRUE(renderer->callout().layer()->isHidden());
    renderer->showCallout(KeyID::keyO);
    renderer->apply(std::nullopt, {});
    EXPECT_TRUE(renderer->callout().layer()->isHidden());
    renderer->showCallout(std::nullopt);
    EXPECT_TRUE(renderer->callout().layer()->isHidden());
}

TEST(KeyboardRenderer, KeyAtAPoint) {
    auto renderer = board(BuiltInThemes::silver());
    const QRectF a = *renderer->capFrame(KeyID::keyA);
    const QRectF s = *renderer->capFrame(KeyID::keyS);
    EXPECT_EQ(renderer->key(a.center()), KeyID::keyA);
    ASSERT_GT(s.left(), a.right());
    EXPECT_EQ(renderer->key({(a.right() + s.left()) / 2, a.center().y()}), std::nullopt);
    const QRectF z = *renderer->capFrame(KeyID::keyZ);
    const double depth = renderer->cap(KeyID::keyA)->model()->depth;
    const double below = std::min(depth, z.top() - a.bottom()) / 2;
    if (below > 0) {
        EXPECT_EQ(renderer->key({a.center().x(), a.bottom() + below}), KeyID::keyA);
    }
    EXPECT_EQ(renderer->key({-5, -5}), std::nullopt);
}

TEST(KeyboardRenderer, EqualInputsDoNotRestyle) {
    auto renderer = board(BuiltInThemes::silver());
    const int draws = renderer->plate()->drawCount();
    const gfx::Layer* root = renderer->cap(KeyID::keyA)->root().get();
    renderer->apply(BuiltInThemes::silver());
    renderer->apply(options());
    renderer->apply(macBookANSI());
    EXPECT_EQ(renderer->cap(KeyID::keyA)->root().get(), root);
    gfx::renderImage(*renderer->layer(), renderer->boardSize(), 1);
    const int afterPaint = renderer->plate()->drawCount();
    EXPECT_GE(afterPaint, draws);
    RenderOptions still = options();
    still.reduceMotion = true;
    renderer->apply(still);
    EXPECT_EQ(renderer->options(), still);
    EXPECT_EQ(renderer->cap(KeyID::keyA)->root().get(), root);
}

}  // namespace
}  // namespace orvanta
