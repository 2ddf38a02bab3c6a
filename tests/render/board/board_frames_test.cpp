#include <gtest/gtest.h>

#include <QRegion>

#include "core/catalogue/built_in_themes.h"
#include "keyboard_test_support.h"
#include "render/gfx/compositor.h"
#include "render/gfx/transaction.h"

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

}  // namespace
}  // namespace orvanta::keyboard::testing
