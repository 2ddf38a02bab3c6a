#include "core/welcome/welcome_placement.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using WelcomePlacement::placement;
constexpr ScreenRect screen{0, 0, 1440, 900};
constexpr ScreenSize full = WelcomePlacement::size;

TEST(WelcomePlacement, KeepsClearOfTheBoardOrFallsBackStepByStep) {
    const struct {
        const char* what;
        ScreenRect visible;
        std::optional<ScreenRect> board;
        ScreenRect frame;
        bool compact;
    } cases[] = {
        {"only the area above is wide enough",
         screen,
         ScreenRect{400, 0, 640, 250},
         {440, 345, 560, 500},
         false},
        {"above is too low for the full window",
         screen,
         ScreenRect{0, 0, 1440, 540},
         {440, 580, 560, 320},
         true},
        {"only the small gap leaves room", screen, ScreenRect{0, 0, 1440, 570}, {440, 582, 560, 318}, true},
        {"the board covers the screen", screen, screen, {440, 604, 560, 296}, true},
        {"no board", screen, std::nullopt, {440, 200, 560, 500}, false},
        {"the board is on another screen",
         screen,
         ScreenRect{1500, 0, 600, 200},
         {440, 200, 560, 500},
         false},
        {"a short screen without a board", {0, 0, 1440, 400}, std::nullopt, {440, 0, 560, 400}, true},
        {"a screen shorter than the short window",
         {0, 0, 1440, 250},
         std::nullopt,
         {440, -46, 560, 296},
         true},
        // Left and right are 560 wide and as high as the screen; the left one comes first.
        {"equal areas: the earlier one wins",
         {0, 0, 1600, 900},
         ScreenRect{600, 0, 400, 900},
         {0, 200, 560, 500},
         false},
        // The right strip is 500 wide and full height, yet never used: the window hangs from the top.
        {"a narrow area is never used", screen, ScreenRect{0, 0, 900, 900}, {440, 604, 560, 296}, true},
        // A board on a second screen above the first: placed on the second screen's visible frame.
        {"a screen away from the origin",
         {0, 900, 1440, 900},
         ScreenRect{400, 900, 640, 250},
         {440, 1245, 560, 500},
         false},
    };
    for (const auto& c : cases) {
        const auto result = placement(full, c.visible, c.board);
        EXPECT_EQ(result.frame, c.frame) << c.what;
        EXPECT_EQ(result.compact, c.compact) << c.what;
    }
}

TEST(WelcomePlacement, FreeAreasLeaveOutEmptySides) {
    // A board reaching above the top and touching the left edge leaves only below and right.
    const auto areas = WelcomePlacement::freeAreas({0, 300, 800, 700}, screen, 40);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0], (ScreenRect{0, 0, 1440, 260}));
    EXPECT_EQ(areas[1], (ScreenRect{840, 0, 600, 900}));
}

TEST(WelcomePlacement, CentredStaysInsideItsArea) {
    // Centred across the screen would start at 440; the area starts at 900, and its end bounds it last.
    EXPECT_EQ(WelcomePlacement::centred({560, 300}, {900, 0, 540, 900}, screen),
              (ScreenRect{880, 300, 560, 300}));
    EXPECT_EQ(WelcomePlacement::centred({560, 300}, {0, 0, 1440, 400.5}, screen),
              (ScreenRect{440, 50, 560, 300}));
}

TEST(WelcomePlacement, ScreenForARectangle) {
    const std::vector<WelcomePlacement::Screen> screens{
        {{0, 0, 1000, 800}, {0, 0, 1000, 770}},
        {{1000, 0, 1000, 800}, {1000, 0, 1000, 800}},
    };
    const struct {
        const char* what;
        std::optional<ScreenRect> rect;
        std::optional<ScreenRect> visible;
    } cases[] = {
        {"mostly on the second", ScreenRect{900, 0, 400, 100}, ScreenRect{1000, 0, 1000, 800}},
        {"equal overlap: the earlier", ScreenRect{900, 0, 200, 100}, ScreenRect{0, 0, 1000, 770}},
        {"on no screen: the first", ScreenRect{5000, 0, 100, 100}, ScreenRect{0, 0, 1000, 770}},
        {"no rectangle: the first", std::nullopt, ScreenRect{0, 0, 1000, 770}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WelcomePlacement::screenFor(screens, c.rect), c.visible) << c.what;
    EXPECT_EQ(WelcomePlacement::screenFor({}, ScreenRect{0, 0, 10, 10}), std::nullopt);
}

}  // namespace
}  // namespace orvanta
