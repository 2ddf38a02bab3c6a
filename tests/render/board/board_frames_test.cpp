#include <gtest/gtest.h>

#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalogue/built_in_themes.h"
#include "keyboard_test_support.h"
#include "render/gfx/compositor.h"
#include "render/gfx/frame_clock.h"
#include "render/gfx/transaction.h"
#include "support/manual_frame_timer.h"

namespace orvanta::keyboard::testing {
namespace {

using orvanta::testing::sameImage;

KeyStateSnapshot holding(std::initializer_list<KeyID> keys) {
    KeyStateSnapshot snapshot;
    for (const KeyID key : keys) {
        snapshot.pressed.insert(key);
    }
    return snapshot;
}

// The board as its window holds it: two plain holders below the root, each as large as the picture.
std::shared_ptr<gfx::Layer> heldAsInItsWindow(std::shared_ptr<gfx::Layer> board, const QSizeF& size) {
    auto root = std::make_shared<gfx::Layer>();
    auto host = std::make_shared<gfx::Layer>();
    for (gfx::Layer* layer : {root.get(), host.get()}) {
        layer->setAnchorPoint({0, 0});
        layer->setPosition({0, 0});
        layer->setBounds(QRectF(QPointF(0, 0), size));
    }
    root->addChild(host);
    host->addChild(std::move(board));
    return root;
}

FaceLabels copyFace() {
    FaceLabels face;
    face.face = BoardFace::cheatsheet(KeyModifiers::command, false);
    face.tag = "Editor";
    face.caps[KeyID::keyC] = CapFace::label("Copy");
    face.caps[KeyID::keyB] = CapFace::label("Bookmarks Toolbar Visibility");
    return face;
}

// A window's compositor that has followed a run of presses and releases, frame by frame, shows what a fresh
// one paints of the tree; after a face has come and gone and every fade has ended, the board it started
// with.
class BoardFrames : public ClockTest {
protected:
    double time = 1;

    void frame(gfx::Compositor& compositor, double step) {
        time += step;
        setTime(time);
        compositor.paint(time);
        compositor.presented();
    }
    // What a compositor that has seen none of it paints now; unblended, each fading cap drawn part by part.
    QImage fresh(const KeyboardRenderer& renderer, bool blended = true) const {
        gfx::Compositor compositor(scene(), renderer.layer(), renderer.boardSize(), 2);
        compositor.setBlendsFades(blended);
        compositor.paint(time);
        return compositor.image();
    }
};

TEST_F(BoardFrames, UpdatesLeaveThePictureAFreshPaintWouldShow) {
    for (const std::string_view family : BuiltInThemes::families) {
        const auto themes = BuiltInThemes::themes(family);
        ASSERT_FALSE(themes.empty()) << family;
        setTime(time);
        auto renderer = board(themes.front(), options(46, 2), macBookANSI(), scene());
        gfx::Compositor compositor(scene(), renderer->layer(), renderer->boardSize(), 2);
        frame(compositor, 0);
        const QImage rest = compositor.image().copy();
        EXPECT_TRUE(sameImage(rest, fresh(*renderer))) << family;

        const std::initializer_list<KeyID> keys[] = {
            {KeyID::keyA}, {KeyID::keyA, KeyID::keyS}, {KeyID::space}, {KeyID::shiftLeft, KeyID::keyK}, {}};
        for (const auto& held : keys) {
            {
                gfx::TransactionScope transaction(*scene());
                renderer->update(holding(held));
            }
            frame(compositor, 0.04);
            EXPECT_TRUE(sameImage(compositor.image(), fresh(*renderer), 2)) << family << " mid-run";
        }
        {
            gfx::TransactionScope transaction(*scene());
            renderer->apply(std::optional(copyFace()), {});
        }
        frame(compositor, 0.05);
        frame(compositor, 1);
        {
            gfx::TransactionScope transaction(*scene());
            renderer->apply(std::optional<FaceLabels>(), {});
        }
        frame(compositor, 0.05);
        frame(compositor, 5);
        EXPECT_TRUE(sameImage(compositor.image(), rest)) << family << " back at rest";
    }
}

// The board as its window holds it, two plain holders below the root: the resting caps around a pressed
// one draw again what they drew for an earlier frame, and a frame shows exactly what a fresh compositor
// paints of the tree, also after the board moved within its holder (the caps resting all along).
TEST_F(BoardFrames, UnderHoldersEveryPressShowsWhatAFreshPaintWould) {
    setTime(time);
    auto renderer =
        board(*BuiltInThemes::theme(BuiltInThemes::defaultID), options(46, 1), macBookANSI(), scene());
    const QSizeF size = renderer->boardSize() + QSizeF(8, 6);
    const auto root = heldAsInItsWindow(renderer->layer(), size);
    gfx::Compositor compositor(scene(), root, size, 1);
    const auto freshOfRoot = [&] {
        gfx::Compositor fresh(scene(), root, size, 1);
        fresh.paint(time);
        return fresh.image();
    };
    const auto showing = [&](std::initializer_list<KeyID> held, double step) {
        {
            gfx::TransactionScope transaction(*scene());
            renderer->update(holding(held));
        }
        frame(compositor, step);
    };
    frame(compositor, 0);
    // Each press comes to a board at rest, or while the last key's fade runs; the board moves once
    // between two of them.
    const struct {
        KeyID key;
        double restAfter;
        bool moveBefore;
    } presses[] = {{KeyID::keyJ, 1, false}, {KeyID::keyJ, 1, false}, {KeyID::keyK, 0.1, false},
                   {KeyID::keyJ, 1, false}, {KeyID::keyL, 1, true},  {KeyID::keyJ, 1, false}};
    for (const auto& press : presses) {
        if (press.moveBefore) {
            gfx::TransactionScope transaction(*scene());
            renderer->layer()->setPosition({5, 3});
        }
        showing({press.key}, 0.04);
        EXPECT_TRUE(sameImage(compositor.image(), freshOfRoot(), 0)) << "pressed " << int(press.key);
        showing({}, 0.04);
        EXPECT_TRUE(sameImage(compositor.image(), freshOfRoot(), 2)) << "released " << int(press.key);
        for (double rested = 0; rested < press.restAfter; rested += 0.05) {
            frame(compositor, 0.05);
        }
        EXPECT_TRUE(sameImage(compositor.image(), freshOfRoot(), 2)) << "after " << int(press.key);
    }
}

// A cap pressed again on a board at rest, as its window holds it, is copied from the pixels kept of its
// last press there: every press, whatever changed since (a look, the legends a held modifier brings, a
// neighbour's fade, a face with its callout, the tag's notice, the key held down again), shows exactly what
// a fresh compositor paints of the tree, at scale 1 and 2; and the kept pixels do serve.
TEST_F(BoardFrames, APressFromKeptPixelsShowsWhatAFreshPaintWould) {
    const auto legends = [](const char* base, const char* shift) {
        KeyLegends made;
        made.display = base;
        made.base = base;
        made.shift = shift;
        return made;
    };
    LegendSet letters;
    letters.legends[KeyID::keyJ] = legends("j", "J");
    letters.legends[KeyID::keyK] = legends("k", "K");
    letters.legends[KeyID::keyC] = legends("c", "C");
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        setTime(time);
        auto renderer = board(*BuiltInThemes::theme(BuiltInThemes::defaultID), options(46, scale),
                              macBookANSI(), scene());
        {
            gfx::TransactionScope transaction(*scene());
            renderer->apply(letters);
        }
        const QSizeF size = renderer->boardSize() + QSizeF(8, 6);
        const auto root = heldAsInItsWindow(renderer->layer(), size);
        gfx::Compositor compositor(scene(), root, size, scale);
        const auto freshOfRoot = [&] {
            gfx::Compositor fresh(scene(), root, size, scale);
            fresh.paint(time);
            return fresh.image();
        };
        const auto change = [&](const auto& what) {
            gfx::TransactionScope transaction(*scene());
            what();
        };
        const auto show = [&](std::initializer_list<KeyID> held, CharacterLayer layer) {
            KeyStateSnapshot snapshot = holding(held);
            snapshot.layer = layer;
            change([&] { renderer->update(snapshot); });
            frame(compositor, 0.04);
        };
        const auto rest = [&] {
            for (double rested = 0; rested < 1; rested += 0.05) {
                frame(compositor, 0.05);
            }
        };
        frame(compositor, 0);
        const auto base = CharacterLayer::base;
        const auto shift = CharacterLayer::shift;
        // What comes before each press of j (or of `key`), and what is held with it.
        const struct {
            const char* what;
            std::function<void()> before;
            std::initializer_list<KeyID> held;
            CharacterLayer layer;
            double restAfter;
        } steps[] = {
            {"first press", {}, {KeyID::keyJ}, base, 1},
            {"pressed again", {}, {KeyID::keyJ}, base, 1},
            {"held shift's legend",
             [&] { show({KeyID::shiftLeft}, shift); },
             {KeyID::shiftLeft, KeyID::keyJ},
             shift,
             0},
            {"shift let go", [&] { show({}, base), rest(); }, {KeyID::keyJ}, base, 1},
            {"a neighbour fading",
             [&] { show({KeyID::keyK}, base), show({}, base), frame(compositor, 0.05); },
             {KeyID::keyJ},
             base,
             1},
            {"after the neighbour", {}, {KeyID::keyJ}, base, 1},
            {"another look",
             [&] { change([&] { renderer->apply(BuiltInThemes::spaceBlack()); }), rest(); },
             {KeyID::keyJ},
             base,
             1},
            {"the other look again", {}, {KeyID::keyJ}, base, 1},
            {"a face and its callout",
             [&] {
                 change([&] {
                     renderer->apply(std::optional(copyFace()), {});
                     renderer->showCallout(KeyID::keyC);
                 });
                 rest();
             },
             {KeyID::keyC},
             base,
             1},
            {"the callout's cap again", {}, {KeyID::keyC}, base, 1},
            {"a notice in the tag",
             [&] { change([&] { renderer->showNotice("Notice"); }), rest(); },
             {KeyID::keyJ},
             base,
             1},
            {"the face gone",
             [&] { change([&] { renderer->apply(std::optional<FaceLabels>(), {}); }), rest(); },
             {KeyID::keyJ},
             base,
             1},
        };
        const std::uint64_t keptBefore = compositor.keptPaints();
        for (const auto& step : steps) {
            if (step.before) {
                step.before();
            }
            show(step.held, step.layer);
            EXPECT_TRUE(sameImage(compositor.image(), freshOfRoot(), 0)) << step.what;
            // The key held down again, a repeat: nothing changes.
            show(step.held, step.layer);
            // A neighbour's fade drawn as a blend by then lies within one of each channel of the engine's.
            const bool fading = std::string_view(step.what) == "a neighbour fading";
            EXPECT_TRUE(sameImage(compositor.image(), freshOfRoot(), fading ? 1 : 0))
                << step.what << ", repeated";
            if (step.restAfter > 0) {
                show({}, base);
                rest();
                EXPECT_TRUE(sameImage(compositor.image(), freshOfRoot(), 0)) << step.what << ", at rest";
            }
        }
        // Pressed again on the same board, the cap came from its kept pixels, which stay within their budget.
        EXPECT_GE(compositor.keptPaints() - keptBefore, 3u);
        EXPECT_GT(compositor.keptPaintBytes(), 0);
        EXPECT_LE(compositor.keptPaintBytes(), 1024 * 1024);
    }
}

// A window's frames through a released cap's fade, at the display's pace: the pressed and resting frames
// are exactly the engine's, each step of the fade within a few of each channel of the engine drawing
// every part (an exact blend against the engine's rounding of each part), and on the default board, once
// the cap has risen, its steps are blended from the two pictures it keeps: mixed from the window's pixels
// at the fade's two ends, within one of each channel of that blend.
TEST_F(BoardFrames, AReleasedCapFadesWithinAStepOfTheEngineAndRestsExactly) {
    for (const std::string_view family : BuiltInThemes::families) {
        SCOPED_TRACE(family);
        setTime(time);
        auto renderer = board(BuiltInThemes::themes(family).front(), options(46, 2), macBookANSI(), scene());
        gfx::Compositor compositor(scene(), renderer->layer(), renderer->boardSize(), 2);
        compositor.setAnimationStep(1.0 / 64);
        frame(compositor, 0);
        const QImage rest = compositor.image().copy();
        bool blended = false;
        for (int round = 0; round < 2; ++round) {
            {
                gfx::TransactionScope transaction(*scene());
                renderer->update(holding({KeyID::keyF}));
            }
            frame(compositor, 0.125);
            EXPECT_TRUE(sameImage(compositor.image(), fresh(*renderer, false), 0)) << "pressed";
            {
                gfx::TransactionScope transaction(*scene());
                renderer->update(holding({}));
            }
            // The steps of the 0.26 s fade, and the first frame after it, in which the cap is back among
            // its neighbours exactly as the engine draws it at rest. Every step is painted; the engine's
            // whole board is drawn again for the first steps, where the fade changes most, for every fourth
            // after them and for the end.
            for (int step = 1; step <= 17; ++step) {
                frame(compositor, 1.0 / 64);
                blended = blended || gfx::TreePainter::blendSpan(*renderer->cap(KeyID::keyF)->root());
                const bool ended = step / 64.0 > 0.26;
                if (step <= 2 || step % 4 == 0 || ended) {
                    EXPECT_TRUE(sameImage(compositor.image(), fresh(*renderer, false), ended ? 0 : 3))
                        << "step " << step;
                    EXPECT_TRUE(sameImage(compositor.image(), fresh(*renderer), ended ? 0 : 1))
                        << "step " << step;
                }
            }
            frame(compositor, 1);
            frame(compositor, 0);
            EXPECT_TRUE(sameImage(compositor.image(), rest, 0)) << "back at rest";
        }
        // The default look blends; a theme whose fades do not run as one (a backlight wave) fades part
        // by part.
        if (family == BuiltInThemes::families.front()) {
            EXPECT_TRUE(blended);
            EXPECT_GE(compositor.mixedSteps(), 16u);
        }
    }
}

// A window's frames at a 60 Hz display's pace, as the live overlay paints them: the released cap rises at
// every refresh, and once it has risen its fade's steps are painted at most every second refresh, each
// within one of each channel of the engine's drawing of the moment it shows, the last exactly the board at
// rest; a press on the resting board is painted as the engine draws it.
TEST_F(BoardFrames, AFadeAloneIsPaintedAtHalfTheDisplaysRateAndEndsExactly) {
    using PaceTimer = orvanta::testing::ManualFrameTimer;
    constexpr double period = 1.0 / 60;
    // The theme's fade and the rise within it (press.fadeMs, and the cap's rise limit).
    constexpr double fadeSeconds = 0.26;
    constexpr double riseSeconds = 0.09;
    setTime(time);
    auto renderer = board(BuiltInThemes::themes(BuiltInThemes::families.front()).front(), options(46, 2),
                          macBookANSI(), scene());
    gfx::Compositor compositor(scene(), renderer->layer(), renderer->boardSize(), 2);
    compositor.setAnimationStep(period);
    compositor.setColourStep(2 * period);
    PaceTimer timer;
    gfx::FrameClock clock(compositor, timer);
    // A frame at `at`, a refresh of the display.
    auto frameAt = [&](double at) {
        time = at;
        setTime(time);
        const gfx::Frame frame = clock.tick();
        compositor.presented();
        return frame;
    };
    frameAt(time);
    const QImage rest = compositor.image().copy();
    {
        gfx::TransactionScope transaction(*scene());
        renderer->update(holding({KeyID::keyF}));
    }
    frameAt(time + 6 * period);
    EXPECT_TRUE(sameImage(compositor.image(), fresh(*renderer, false), 0)) << "pressed";
    {
        gfx::TransactionScope transaction(*scene());
        renderer->update(holding({}));
    }
    const double released = time;
    frameAt(time);
    std::vector<double> painted;
    // Every frame the timer asked for, painted or not: a wake-up of the program.
    std::vector<double> ticked;
    while (timer.active) {
        // The pace's first refresh at least half a period on, or at the time the clock asks for.
        const double due = time + std::max(timer.seconds, period / 2);
        const double refresh = released + std::ceil((due - released) / period - 1e-9) * period;
        ASSERT_LT(refresh - released, 1.0);
        ticked.push_back(refresh - released);
        if (frameAt(refresh).damage.isEmpty()) {
            continue;
        }
        painted.push_back(refresh - released);
        // The moment the step shows: its fade's steps are as many as fit whole at 30 Hz, evenly spread.
        const double step = fadeSeconds / std::floor(fadeSeconds / (2 * period));
        const double shown = std::min(fadeSeconds, std::floor((refresh - released) / step + 1e-9) * step);
        if (shown >= riseSeconds && shown < fadeSeconds) {
            const double now = time;
            time = released + shown;
            setTime(time);
            EXPECT_TRUE(sameImage(compositor.image(), fresh(*renderer), 1)) << "step at " << shown;
            EXPECT_TRUE(sameImage(compositor.image(), fresh(*renderer, false), 3)) << "step at " << shown;
            time = now;
            setTime(time);
        }
    }
    ASSERT_FALSE(painted.empty());
    EXPECT_GE(painted.back(), fadeSeconds);
    EXPECT_TRUE(sameImage(compositor.image(), rest, 0)) << "back at rest";
    // The frame that shows the cap risen is the rise's last; the fade's steps after it are colour alone.
    const auto risen =
        std::find_if(painted.begin(), painted.end(), [&](double t) { return t >= riseSeconds; });
    ASSERT_NE(risen, painted.end());
    ASSERT_GE(painted.end() - risen, 4);
    for (auto step = risen + 2; step != painted.end(); ++step) {
        EXPECT_GE(*step - *(step - 1), 2 * period - 1e-6) << "step at " << *step;
    }
    // The rise's steps at every refresh, then the fade's at every second one.
    EXPECT_LE(painted.size(),
              std::size_t(riseSeconds / period + (fadeSeconds - riseSeconds) / (2 * period) + 2));
    // Between two of the fade's steps the program sleeps: once the cap has risen, the timer wakes it
    // only for a step, not at every refresh to paint nothing.
    const auto wokenAfterRise =
        std::count_if(ticked.begin(), ticked.end(), [&](double t) { return t > *risen; });
    EXPECT_LE(wokenAfterRise, painted.end() - risen);
}

}  // namespace
}  // namespace orvanta::keyboard::testing
