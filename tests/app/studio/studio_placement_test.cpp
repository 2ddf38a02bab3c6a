#include "app/studio/studio_placement.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// With the title bar (32) on top of the content and a gap of 16 round what is kept clear.
TEST(StudioPlacement, OpensCentredOrBesideWhatItKeepsClear) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize studio(1100, 780);
    const struct {
        const char* name;
        std::vector<QRect> keep;
        int minimumHeight;
        QRect expected;
    } cases[] = {
        {"nothing to keep clear", {}, 680, QRect(409, 133, 1100, 780)},
        {"a board in a corner", {QRect(1600, 900, 300, 150)}, 680, QRect(409, 133, 1100, 780)},
        // Beside a board on the left, or on the right.
        {"a board on the left", {QRect(0, 500, 600, 300)}, 680, QRect(616, 133, 1100, 780)},
        {"a board on the right", {QRect(1300, 100, 600, 300)}, 680, QRect(184, 133, 1100, 780)},
        // Over it, when the board sits low.
        {"a low board", {QRect(400, 900, 600, 170)}, 680, QRect(409, 72, 1100, 780)},
        // Across the whole width: shorter, above it.
        {"a band across the screen", {QRect(0, 800, 1920, 200)}, 680, QRect(409, 0, 1100, 752)},
        // No room that holds even the shortest window (the default board with its pill docked above it at
        // the bottom): centred, and the overlay steps aside while the Studio is in front.
        {"a band in the middle", {QRect(0, 300, 1920, 300)}, 680, QRect(409, 133, 1100, 780)},
        {"the board and pill at the bottom", {QRect(660, 700, 600, 360)}, 680, QRect(409, 133, 1100, 780)},
    };
    for (const auto& c : cases) {
        const QRect frame = StudioPlacement::clearOf(screen, studio, c.keep, c.minimumHeight);
        EXPECT_EQ(frame, c.expected) << c.name << ": " << frame.x() << "," << frame.y() << " "
                                     << frame.width() << "×" << frame.height();
    }
}

// A small screen (one of 1280×800 points at a scale of 2) with no place clear of a wide key: the side that
// covers the least of it.
TEST(StudioPlacement, WhereNothingClearsAKeyTheLeastOfItIsCovered) {
    const QRect screen(0, 0, 1280, 800);
    const QSize dialog(529, 404);
    const QRect space(516, 425, 244, 22);
    EXPECT_EQ(StudioPlacement::clearOf(screen, dialog, {space}), QRect(375, 181, 529, 404))
        << "centred, over it";
    const QRect placed = StudioPlacement::leastOver(screen, dialog, space);
    EXPECT_EQ(placed, QRect(751, 217, 529, 404));
    EXPECT_EQ(QRect(placed.topLeft(), placed.size() + QSize(0, 32)).intersected(space).width(), 9);
    // A key with room beside it is not covered at all.
    const QRect key(100, 400, 40, 40);
    EXPECT_FALSE(QRect(StudioPlacement::leastOver(screen, dialog, key).topLeft(), dialog + QSize(0, 32))
                     .intersects(key));
}

}  // namespace
}  // namespace orvanta
