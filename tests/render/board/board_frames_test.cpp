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
    // What a compositor that has seen none of it paints now.
    QImage fresh(const KeyboardRenderer& renderer) const {
        gfx::Compositor compositor(scene(), renderer.layer(), renderer.boardSize(), 2);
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

}  // namespace
}  // namespace orvanta::keyboard::testing
