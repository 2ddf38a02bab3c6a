#include "core/overlay/overlay_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvanta {
namespace {

DisplayInfo display(std::string id, ScreenRect visible, bool isMain = false) {
    return {std::move(id), visible, isMain, 2};
}

const DisplayInfo mainDisplay = display("main", {0, 0, 1000, 800}, true);
const DisplayInfo sideDisplay = display("side", {1000, 100, 600, 400});

TEST(OverlayPlacement, FrameChoosesTheDisplayAndThePlace) {
    const std::vector<DisplayInfo> displays{sideDisplay, mainDisplay};
    SurfaceLayout layout;
    layout.positions["main"] = {0.25, 0.5};

    // No last display: the main one, at the stored position.
    auto placed = OverlayPlacement::frame({200, 100}, layout, displays);
    EXPECT_EQ(placed.displayID, "main");
    EXPECT_EQ(placed.frame, (ScreenRect{150, 400, 200, 100}));

    // The last display without a stored position there: centred, 24 points above the bottom.
    layout.lastDisplay = "side";
    placed = OverlayPlacement::frame({200, 100}, layout, displays);
    EXPECT_EQ(placed.displayID, "side");
    EXPECT_EQ(placed.frame, (ScreenRect{1200, 124, 200, 100}));

    // A last display that has gone: back to the main display at its stored place.
    layout.lastDisplay = "gone";
    EXPECT_EQ(OverlayPlacement::frame({200, 100}, layout, displays).displayID, "main");

    // No main display: the first one.
    const std::vector<DisplayInfo> noMain{sideDisplay};
    EXPECT_EQ(OverlayPlacement::frame({200, 100}, SurfaceLayout{}, noMain).displayID, "side");

    // No display at all.
    placed = OverlayPlacement::frame({200, 100}, layout, {});
    EXPECT_EQ(placed.displayID, "");
    EXPECT_EQ(placed.frame, (ScreenRect{0, 0, 200, 100}));
}

TEST(OverlayPlacement, ASurfaceTooLargeShrinksAndIgnoresItsStoredPlace) {
    const std::vector<DisplayInfo> displays{mainDisplay};
    SurfaceLayout layout;
    layout.positions["main"] = {0.1, 0.9};
    // Room is 976 x 776; 1952 x 200 shrinks by one half.
    const auto placed = OverlayPlacement::frame({1952, 200}, layout, displays);
    EXPECT_EQ(placed.frame, (ScreenRect{12, 24, 976, 100}));

    // A display smaller than its margins gives an empty surface, never a negative one.
    const std::vector<DisplayInfo> tiny{display("tiny", {0, 0, 20, 20}, true)};
    const auto squeezed = OverlayPlacement::frame({100, 100}, SurfaceLayout{}, tiny);
    EXPECT_GE(squeezed.frame.width, 0);
    EXPECT_GE(squeezed.frame.height, 0);
}

TEST(OverlayPlacement, ClampKeepsTheMarginAndCentresWhatDoesNotFit) {
    const struct {
        ScreenRect frame;
        ScreenRect expected;
    } cases[] = {
        {{-50, -50, 100, 100}, {12, 12, 100, 100}},
        {{950, 750, 100, 100}, {888, 688, 100, 100}},
        {{400, 300, 100, 100}, {400, 300, 100, 100}},
        {{0, 300, 976, 100}, {12, 300, 976, 100}},    // exactly as wide as the room: fits
        {{0, 300, 977, 100}, {11.5, 300, 977, 100}},  // one point wider: centred
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OverlayPlacement::clamp(c.frame, mainDisplay), c.expected)
            << c.frame.x << "," << c.frame.width;
    }
}

TEST(OverlayPlacement, StoredPositionsAreProportionsAndInvertTheFrame) {
    const ScreenRect centred{400, 350, 200, 100};
    EXPECT_EQ(OverlayPlacement::position(centred, mainDisplay).centreX, 0.5);
    EXPECT_LT(OverlayPlacement::position({400, -80, 200, 100}, mainDisplay).bottomY, 0);

    SurfaceLayout layout;
    layout.lastDisplay = "side";
    layout.positions["side"] = OverlayPlacement::position({1100, 250, 200, 100}, sideDisplay);
    const std::vector<DisplayInfo> displays{mainDisplay, sideDisplay};
    EXPECT_EQ(OverlayPlacement::frame({200, 100}, layout, displays).frame, (ScreenRect{1100, 250, 200, 100}));

    const DisplayInfo flat = display("flat", {0, 0, 0, 0});
    EXPECT_EQ(OverlayPlacement::position(centred, flat), (DisplayPosition{0.5, 0}));
}

TEST(OverlayPlacement, TheDisplayHoldingMostOfAFrame) {
    const std::vector<DisplayInfo> displays{mainDisplay, sideDisplay};
    EXPECT_EQ(OverlayPlacement::displayContainingMostOf({900, 200, 300, 100}, displays)->id, "side");
    EXPECT_EQ(OverlayPlacement::displayContainingMostOf({800, 200, 300, 100}, displays)->id, "main");
    // Split equally: the earlier display.
    EXPECT_EQ(OverlayPlacement::displayContainingMostOf({900, 200, 200, 100}, displays)->id, "main");
    // Touching an edge only, or outside everything.
    EXPECT_FALSE(OverlayPlacement::displayContainingMostOf({-100, 0, 100, 100}, displays));
    EXPECT_FALSE(OverlayPlacement::displayContainingMostOf({5000, 0, 100, 100}, displays));
}

TEST(OverlayPlacement, SnapPicksTheNearestGuideOnEachAxis) {
    // The visible frame is 1000 x 800; margin lines at x 12 and 988, y 12 and 788; centres 500, 400.
    const struct {
        ScreenRect frame;
        ScreenRect expected;
        std::set<SnapGuide> guides;
    } cases[] = {
        {{22, 300, 100, 100}, {12, 300, 100, 100}, {SnapGuide::left}},
        {{22.01, 300, 100, 100}, {22.01, 300, 100, 100}, {}},
        {{880, 690, 100, 100}, {888, 688, 100, 100}, {SnapGuide::right, SnapGuide::top}},
        {{455, 345, 100, 100}, {450, 350, 100, 100}, {SnapGuide::centreX, SnapGuide::centreY}},
        // Equally near the left line and the centre line: left comes first.
        {{17, 5, 976, 100}, {12, 12, 976, 100}, {SnapGuide::left, SnapGuide::bottom}},
    };
    for (const auto& c : cases) {
        const auto snapped = OverlayPlacement::snap(c.frame, mainDisplay);
        EXPECT_EQ(snapped.frame, c.expected) << c.frame.x << "," << c.frame.y;
        EXPECT_EQ(snapped.guides, c.guides) << c.frame.x << "," << c.frame.y;
    }
}

TEST(OverlayPlacement, GuidesShowTheLinesAFrameLiesOn) {
    const struct {
        ScreenRect frame;
        std::set<SnapGuide> guides;
    } cases[] = {
        // Whatever snap put on a line shows that line.
        {{12, 300, 100, 100}, {SnapGuide::left}},
        {{888, 688, 100, 100}, {SnapGuide::right, SnapGuide::top}},
        {{450, 350, 100, 100}, {SnapGuide::centreX, SnapGuide::centreY}},
        // Half a point off is no longer on the line; just under half still is.
        {{12.5, 300, 100, 100}, {}},
        {{12.49, 12.49, 100, 100}, {SnapGuide::left, SnapGuide::bottom}},
        // A frame as wide as the room between the margin lines lies on both and on the centre line.
        {{12, 300, 976, 100}, {SnapGuide::left, SnapGuide::right, SnapGuide::centreX}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OverlayPlacement::guides(c.frame, mainDisplay), c.guides) << c.frame.x << "," << c.frame.y;
    }
    // On another display the lines are that display's.
    EXPECT_EQ(OverlayPlacement::guides({1012, 112, 50, 50}, sideDisplay),
              (std::set<SnapGuide>{SnapGuide::left, SnapGuide::bottom}));
}

TEST(OverlayPlacement, ResizedUnitsStayInRangeAndLandOnPresets) {
    const struct {
        double proposed, unit;
    } cases[] = {
        {29.2, 30},     {29.5, 30},      {31.1, 31}, {31, 30},  {37, 38},           {39, 38},
        {40.13, 40.25}, {40.125, 40.25}, {47.5, 48}, {70, 64},  {64, 64},           {20, 26},
        {26, 26},       {26.1, 26},      {12, 26},   {100, 64}, {std::nan(""), 26},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OverlayPlacement::resizedUnit(c.proposed), c.unit) << c.proposed;
    }
}

TEST(PlacementOverride, LaysItselfOverTheStoredLayout) {
    SurfaceLayout base;
    base.lastDisplay = "main";
    base.positions["main"] = {0.5, 0.1};
    base.positions["side"] = {0.3, 0.3};

    const PlacementOverride toSide{"side", std::nullopt, std::nullopt};
    EXPECT_EQ(toSide.layout(base).lastDisplay, "side");
    EXPECT_EQ(toSide.layout(base).positions, base.positions);

    const PlacementOverride placeOnly{std::nullopt, DisplayPosition{0.9, 0.9}, std::nullopt};
    const auto placed = placeOnly.layout(base);
    EXPECT_EQ(placed.lastDisplay, "main");
    EXPECT_EQ(placed.positions.at("main"), (DisplayPosition{0.9, 0.9}));
    EXPECT_EQ(placed.positions.at("side"), (DisplayPosition{0.3, 0.3}));

    const PlacementOverride automation{std::nullopt, std::nullopt, 40.0};
    const PlacementOverride follower{"side", DisplayPosition{0.2, 0.2}, 30.0};
    EXPECT_EQ(automation.layered(follower), (PlacementOverride{"side", DisplayPosition{0.2, 0.2}, 40.0}));
    EXPECT_EQ(automation.layered(std::nullopt), automation);
}

TEST(HoverFader, FadesAfterRestingAndComesBackOnLeaving) {
    HoverFader fader(0.5, 0.15);
    EXPECT_FALSE(fader.pointer(true, 0));
    EXPECT_EQ(fader.nextDeadline(), 0.5);
    EXPECT_FALSE(fader.pointer(true, 0.25));  // still inside: the delay does not restart
    EXPECT_EQ(fader.nextDeadline(), 0.5);
    EXPECT_EQ(fader.tick(0.5), 0.15);
    EXPECT_FALSE(fader.tick(0.75));
    EXPECT_EQ(fader.pointer(false, 1), 1.0);
    EXPECT_FALSE(fader.pointer(false, 1.25));

    HoverFader brief(0.5, 0.15);
    brief.pointer(true, 0);
    EXPECT_FALSE(brief.pointer(false, 0.375));
    EXPECT_FALSE(brief.tick(1));

    HoverFader immediate(0, 0.15);
    EXPECT_EQ(immediate.pointer(true, 3), 0.15);
}

TEST(InteractState, TemporaryAndPinnedModes) {
    InteractState state(30);
    state.gripClicked(10);
    EXPECT_TRUE(state.isActive);
    EXPECT_EQ(state.nextDeadline(), 40);
    state.boardClicked(20);
    EXPECT_EQ(state.nextDeadline(), 50);
    EXPECT_FALSE(state.tick(49.5));
    EXPECT_TRUE(state.tick(50));
    EXPECT_FALSE(state.isActive);

    state.gripClicked(0);
    state.escapePressed();
    EXPECT_FALSE(state.isActive);

    state.gripClicked(0);
    state.menuToggled(1);  // temporary -> pinned
    EXPECT_TRUE(state.isPinned);
    EXPECT_TRUE(state.isActive);
    EXPECT_FALSE(state.nextDeadline());
    state.escapePressed();
    state.boardClicked(2);
    EXPECT_FALSE(state.tick(1000));
    EXPECT_TRUE(state.isPinned);
    state.menuToggled(3);  // pinned -> off
    EXPECT_FALSE(state.isActive);

    state.menuToggled(4);
    state.gripClicked(5);  // pinned -> off
    EXPECT_EQ(state, InteractState(30));
}

TEST(DisplayFollow, ConvertsFromTheWindowServersTopLeftSpace) {
    const std::vector<DisplayInfo> displays{mainDisplay, sideDisplay};
    // Primary display 800 high: a window 100 from the top lands at y 600..700 in global space.
    EXPECT_EQ(DisplayFollow::displayHolding({100, 100, 200, 100}, 800, displays), "main");
    EXPECT_EQ(DisplayFollow::displayHolding({1300, 300, -200, 100}, 800, displays), "side");
    EXPECT_FALSE(DisplayFollow::displayHolding({100, -500, 200, 100}, 800, displays));
}

}  // namespace
}  // namespace orvanta
