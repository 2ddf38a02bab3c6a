#include <gtest/gtest.h>

#include "core/automation/automation_parser.h"
#include "core/automation/placement_resolver.h"

namespace orvanta {
namespace {

const std::vector<DisplayInfo> displays{
    {"left", ScreenRect{0, 0, 1440, 875}, true, 1},
    {"right", ScreenRect{1440, 0, 1920, 1080}, false, 1},
};

// Options with one field given (designated initialisers that leave fields out warn with g++ 12).
ShowOptions placedAt(PositionRequest position) {
    ShowOptions options;
    options.position = position;
    return options;
}
ShowOptions widthOf(double width) {
    ShowOptions options;
    options.width = width;
    return options;
}

PlacementResolver::Screens screens(std::optional<std::string> current = std::nullopt) {
    return {displays,
            {{"left", "Built-in Display"}, {"right", "Projecteur Salle"}},
            {{"left", 1}, {"right", 2}},
            std::move(current)};
}

TEST(PlacementResolver, PlacesPointsAndNamedPositions) {
    const ScreenSize board{600, 200};
    // (10, 20) from the top left: origin (10, 655); the margin moves it to x 12.
    auto placed = PlacementResolver::override(placedAt(PointRequest{10, 20}), board, 38, screens());
    ASSERT_TRUE(placed && placed->position);
    EXPECT_EQ(placed->displayID, "left");
    EXPECT_DOUBLE_EQ(placed->position->centreX, (12 + 300) / 1440.0);
    EXPECT_DOUBLE_EQ(placed->position->bottomY, 655 / 875.0);

    // Far outside: kept 12 points inside the top-left corner.
    placed = PlacementResolver::override(placedAt(PointRequest{-500, -500}), board, 38, screens());
    EXPECT_DOUBLE_EQ(placed->position->centreX, (12 + 300) / 1440.0);
    EXPECT_DOUBLE_EQ(placed->position->bottomY, (875 - 12 - 200) / 875.0);

    placed = PlacementResolver::override(placedAt(NamedPosition::bottomRight), board, 38, screens());
    EXPECT_DOUBLE_EQ(placed->position->centreX, (1440 - 12 - 300) / 1440.0);
    EXPECT_DOUBLE_EQ(placed->position->bottomY, 12 / 875.0);
}

TEST(PlacementResolver, WidthBecomesAUnitWithinItsRange) {
    const ScreenSize board{920, 300};
    auto narrow = PlacementResolver::override(widthOf(300), board, 46, screens());
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->unit, 26);
    EXPECT_EQ(narrow->displayID, std::nullopt);
    EXPECT_EQ(PlacementResolver::override(widthOf(4000), board, 46, screens())->unit, 64);
    EXPECT_EQ(PlacementResolver::override(widthOf(1000), board, 46, screens())->unit, 50);
    EXPECT_EQ(PlacementResolver::override(ShowOptions{}, board, 46, screens()), std::nullopt);
    EXPECT_EQ(PlacementResolver::override(widthOf(800), board, 0, screens()), std::nullopt);
}

TEST(PlacementResolver, ChoosesTheDisplay) {
    const auto chosen = [](std::optional<ScreenRequest> request,
                           std::optional<std::string> current = std::nullopt) {
        const DisplayInfo* found = PlacementResolver::display(request, screens(std::move(current)));
        return found ? found->id : std::string();
    };
    EXPECT_EQ(chosen(ScreenNumber{2}), "right");
    EXPECT_EQ(chosen(ScreenName{"  projecteur "}), "right");
    EXPECT_EQ(chosen(ScreenName{"PROJECTÉUR"}), "right");
    EXPECT_EQ(chosen(ScreenNumber{9}), "left");
    EXPECT_EQ(chosen(ScreenNumber{9}, "right"), "right");
    EXPECT_EQ(chosen(ScreenName{"nowhere"}, "right"), "right");
    const PlacementResolver::Screens none{{}, {}, {}, std::nullopt};
    EXPECT_EQ(PlacementResolver::override(placedAt(NamedPosition::top), {600, 200}, 38, none), std::nullopt);
}

}  // namespace
}  // namespace orvanta
