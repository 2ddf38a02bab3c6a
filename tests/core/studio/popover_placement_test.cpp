#include <gtest/gtest.h>

#include <vector>

#include "core/studio/popover_placement.h"

using namespace orvanta;
using PopoverPlacement::Side;

namespace {

// The stage's own figures: a 270-point popover, gaps of 12 above and below and 8 beside, margin 10.
constexpr StageSize popover{270, 150};
constexpr double gap = 12;
constexpr double sideGap = 8;
constexpr double margin = 10;

PopoverPlacement::Placement placed(const StageRect& anchor, const std::vector<StageRect>& selection,
                                   const StageRect& bounds, const std::vector<StageRect>& aside = {}) {
    return PopoverPlacement::place(popover, anchor, selection, bounds, aside, gap, sideGap, margin);
}

}  // namespace

TEST(PopoverPlacement, TriesEachSideInTurn) {
    const StageRect stage{0, 0, 800, 400};
    const struct {
        const char* name;
        StageRect anchor;
        std::vector<StageRect> selection;
        PopoverPlacement::Placement expected;
    } cases[] = {
        {"above, centred", {300, 250, 40, 40}, {}, {{185, 88, 270, 150}, Side::above}},
        {"clamped into the margin", {20, 250, 40, 40}, {}, {{10, 88, 270, 150}, Side::above}},
        {"no room above", {300, 50, 40, 40}, {}, {{185, 102, 270, 150}, Side::below}},
        {"pushed above a selected key",
         {300, 250, 40, 40},
         {{300, 200, 40, 40}},
         {{185, 38, 270, 150}, Side::above}},
        // Pushed past the top, and no room below: to the right, vertically centred on the anchor.
        {"pushed off the stage",
         {300, 250, 40, 40},
         {{300, 150, 40, 40}},
         {{348, 195, 270, 150}, Side::right}},
        {"right blocked too", {620, 250, 40, 40}, {{620, 150, 40, 40}}, {{342, 195, 270, 150}, Side::left}},
        // A selected key meeting the clicked one widens the target.
        {"widened target", {300, 250, 40, 40}, {{330, 230, 40, 40}}, {{185, 68, 270, 150}, Side::above}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placed(c.anchor, c.selection, stage), c.expected) << c.name;
    }
}

TEST(PopoverPlacement, CoveringNeedsMoreThanAHundredthOfAPoint) {
    const StageRect frame{0, 0, 100, 100};
    const std::vector<StageRect> rects{
        {100, 0, 10, 10},    // touching
        {99.99, 0, 10, 10},  // overlapping by 0.01
        {99.98, 0, 10, 10},  // overlapping by 0.02
        {50, 50, 10, 10},    // inside
        {0, -10, 10, 10},    // touching above
    };
    EXPECT_EQ(PopoverPlacement::covered(frame, rects), 2);
}

TEST(PopoverPlacement, WhenEverySideFailsTheSearchDecides) {
    // Too small for any side: every position covers the anchor, so the one nearest to it wins.
    const StageRect stage{0, 0, 300, 200};
    const StageRect anchor{130, 80, 40, 40};
    EXPECT_EQ(placed(anchor, {}, stage), (PopoverPlacement::Placement{{15, 25, 270, 150}, Side::right}));
    // Something set aside under that position moves it to the nearest one that keeps clear of it.
    EXPECT_EQ(placed(anchor, {}, stage, {{140, 165, 10, 5}}),
              (PopoverPlacement::Placement{{15, 10, 270, 150}, Side::right}));

    // A stage narrower than the popover: the frame starts at the inner edge and overhangs it.
    const auto narrow = placed({60, 150, 40, 40}, {}, {0, 0, 200, 400});
    // Below the anchor, clear of it by the gap rather than touching it.
    EXPECT_EQ(narrow, (PopoverPlacement::Placement{{10, 202, 270, 150}, Side::below}));

    // Covering a selected key counts first, then keeping the gap to it: nearer positions that clear the
    // key below by less than the gap (or touch it) lose to the nearest one a full gap above it.
    const std::vector<StageRect> below{{20, 176, 20, 14}};
    EXPECT_EQ(placed(anchor, below, stage), (PopoverPlacement::Placement{{15, 14, 270, 150}, Side::right}));
}
