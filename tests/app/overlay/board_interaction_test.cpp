#include <gtest/gtest.h>

#include "overlay_controller_fixture.h"

namespace orvanta {
namespace {

using X11BoardInteraction = testing::OverlayControllerTest;

ScreenPoint offset(ScreenPoint p, double dx, double dy) {
    return {p.x + dx, p.y + dy};
}

TEST_F(X11BoardInteraction, AGripDragWithTheMouseMovesTheWindowAndSavesThePosition) {
    OverlayControllerParts parts;
    parts.pointerMonitors = liveMonitors();
    make(std::move(parts));
    showBoard();
    const ScreenRect start = controller->boardFrame();
    const QRect windowBefore = controller->boardPanel().window().geometry();

    // The grip shows once the pointer is over the board, and then takes the press.
    fakeMove(onScreen({start.midX(), start.midY()}));
    ASSERT_TRUE(testing::runEventsUntil([&] { return controller->gripPanel().isVisible(); }));
    const ScreenRect grip = controller->gripFrame();
    const QPoint down = onScreen({grip.midX(), grip.midY()});
    fakeMove(down);
    fakeButton(true);
    fakeMove(down + QPoint(-150, -100));
    fakeMove(down + QPoint(-300, -200));
    fakeButton(false);
    ASSERT_TRUE(testing::runEventsUntil([&] { return !controller->isGesturing(); }));

    const ScreenRect moved = controller->boardFrame();
    EXPECT_EQ(moved.x, start.x - 300);
    EXPECT_EQ(moved.y, start.y + 200);
    EXPECT_EQ(controller->boardPanel().window().geometry().topLeft(),
              windowBefore.topLeft() + QPoint(-300, -200));
    // Stored for this display, and the board stays there when placed again.
    const OverlaySettings& settings = store->value();
    const SurfaceLayout layout = settings.boardLayout(settings.mode);
    ASSERT_TRUE(layout.positions.contains(displays.front().id));
    EXPECT_EQ(layout.positions.at(displays.front().id), OverlayPlacement::position(moved, displays.front()));
    EXPECT_EQ(layout.lastDisplay, displays.front().id);
    controller->screenParametersChanged();
    EXPECT_NEAR(controller->boardFrame().x, moved.x, 0.5);
    EXPECT_NEAR(controller->boardFrame().y, moved.y, 0.5);
    EXPECT_FALSE(controller->guidePanel().isVisible());
    fakeMove({2, 2});
}

TEST_F(X11BoardInteraction, ThePressBecomesADragOnlyBeyondFourPoints) {
    make();
    showBoard();
    const ScreenRect start = controller->boardFrame();
    const ScreenPoint down{start.midX(), start.maxY()};
    // Let go four points away: a click, which starts a temporary interaction.
    controller->gripMouseDown(down);
    controller->gripMouseDragged(offset(down, 4, 0));
    controller->gripMouseUp(offset(down, 4, 0));
    EXPECT_TRUE(controller->isInteracting());
    EXPECT_EQ(controller->boardFrame(), start);
    controller->toggleInteract();
    // Let go four and a half points away without moving further: neither a click nor a move.
    controller->gripMouseDown(down);
    controller->gripMouseUp(offset(down, 4.5, 0));
    EXPECT_FALSE(controller->isInteracting());
    EXPECT_EQ(controller->boardFrame(), start);
    // Moving four and a half points drags, by the whole offset from the press (upwards here: the
    // centred board would snap back onto the centre line sideways).
    controller->gripMouseDown(down);
    controller->gripMouseDragged(offset(down, 0, 4.5));
    EXPECT_EQ(controller->boardFrame().y, std::round(start.y + 4.5));
    controller->gripMouseUp(offset(down, 0, 4.5));
    EXPECT_FALSE(controller->isInteracting());

    // A click on the grip while the board is hidden does nothing.
    controller->hide();
    controller->gripMouseDown(down);
    controller->gripMouseUp(down);
    EXPECT_FALSE(controller->isInteracting());
}

TEST_F(X11BoardInteraction, DraggingSnapsToTheMarginWithItsGuideShowing) {
    make();
    showBoard();
    const DisplayInfo& display = displays.front();
    const ScreenRect start = controller->boardFrame();
    const ScreenPoint down{start.midX(), start.maxY()};
    controller->gripMouseDown(down);
    // The left edge 8 points from the left margin line, the centre far from the centre lines.
    const double dx = (display.visibleFrame.minX() + 12 + 8) - start.x;
    controller->gripMouseDragged(offset(down, dx, 100));
    EXPECT_EQ(controller->boardFrame().x, display.visibleFrame.minX() + 12);
    EXPECT_EQ(controller->guidePanel().guides(), std::set<SnapGuide>{SnapGuide::left});
    EXPECT_TRUE(controller->guidePanel().isVisible());
    EXPECT_EQ(controller->guidePanel().frame(), display.visibleFrame);
    // The guide line is on screen, 12 points in from the display's left.
    const QPoint line = onScreen({display.visibleFrame.minX() + 12, display.visibleFrame.midY() + 200});
    EXPECT_TRUE(testing::runEventsUntil(
        [&] { return testing::screenPixel(line.x(), line.y()) == accentColour().rgb(); }));
    testing::saveScreen("board-dragged-to-the-left-guide");
    // Dragged below the display, the board stays its margin above the bottom.
    controller->gripMouseDragged(offset(down, dx, -2000));
    EXPECT_EQ(controller->boardFrame().y, display.visibleFrame.minY() + 12);
    controller->gripMouseUp(offset(down, dx, -2000));
    EXPECT_FALSE(controller->guidePanel().isVisible());
    EXPECT_TRUE(controller->guidePanel().guides().empty());
}

TEST_F(X11BoardInteraction, ResizingStepsTheKeySizeKeepsTheTopLeftAndReportsIt) {
    make();
    std::vector<double> chosen;
    controller->onUnitChosen = [&](double unit) { chosen.push_back(unit); };
    showBoard();
    // Lifted off the bottom, so that the board can grow downwards, and against the left edge, so that
    // the largest size still fits to its right on a small screen.
    controller->gripMouseDown({0, 0});
    controller->gripMouseDragged({-4000, 300});
    controller->gripMouseUp({-4000, 300});
    const ScreenRect start = controller->boardFrame();
    // The handle exists only in interaction mode.
    controller->resizeBegan({start.maxX(), start.minY()});
    EXPECT_FALSE(controller->isGesturing());
    controller->toggleInteract();

    const struct {
        double proposed;  // key size the pointer's move asks for
        double unit;
    } cases[] = {{29.5, 30}, {100, 64}, {12, 26}, {40.13, 40.25}};
    for (const auto& c : cases) {
        const ScreenRect before = controller->boardFrame();
        const double startUnit = controller->drawnUnit();
        const ScreenPoint down{before.maxX(), before.minY()};
        controller->resizeBegan(down);
        controller->resizeMoved(offset(down, before.width * (c.proposed / startUnit - 1), 0));
        EXPECT_EQ(controller->drawnUnit(), c.unit) << c.proposed;
        EXPECT_EQ(controller->boardFrame().x, before.x) << c.proposed;
        if (controller->boardFrame().minY() > displays.front().visibleFrame.minY() + 12) {
            EXPECT_NEAR(controller->boardFrame().maxY(), before.maxY(), 0.5) << c.proposed;
        }
        controller->resizeEnded(offset(down, before.width * (c.proposed / startUnit - 1), 0));
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(chosen.back(), c.unit);
        EXPECT_EQ(controller->unit(), c.unit);
    }
    // The position of the resized board is stored.
    const OverlaySettings& settings = store->value();
    EXPECT_EQ(settings.boardLayout(settings.mode).positions.at(displays.front().id),
              OverlayPlacement::position(controller->boardFrame(), displays.front()));
}

TEST_F(X11BoardInteraction, InInteractionModeTheBoardTakesClicksOnlyOverItself) {
    make();
    showBoard();
    const ScreenRect board = controller->boardFrame();
    const Window boardWindow = static_cast<Window>(controller->boardPanel().window().winId());
    const QPoint middle = onScreen({board.midX(), board.midY()});
    // Over the window's shadow room, beside the board.
    const QPoint beside = onScreen({board.minX() - 6, board.midY()});
    ASSERT_GT(controller->windowRoom().left, 6);
    EXPECT_NE(windowTakingClicksAt(middle), boardWindow);
    controller->toggleInteract();
    EXPECT_TRUE(controller->boardPanel().content().isHandleVisible());
    // The server gives the board the clicks over it, wherever the program last saw the pointer, and
    // passes those beside it.
    EXPECT_EQ(windowTakingClicksAt(middle), boardWindow);
    EXPECT_NE(windowTakingClicksAt(beside), boardWindow);
    EXPECT_EQ(windowTakingClicksAt(middle), boardWindow);
    // Escape ends a temporary interaction; 30 s without use ends one too.
    controller->escapePressed();
    EXPECT_FALSE(controller->isInteracting());
    EXPECT_TRUE(controller->boardPanel().window().isClickThrough());
    now = 100;
    controller->toggleInteract();
    now = 120;
    controller->boardClicked();
    fireAt(149.5);
    EXPECT_TRUE(controller->isInteracting());
    fireAt(150);
    EXPECT_FALSE(controller->isInteracting());
    // Click to Type is not ended by Escape.
    controller->toggleClickToType();
    controller->escapePressed();
    EXPECT_TRUE(controller->isClickToTypeOn());
    controller->toggleInteract();
    EXPECT_FALSE(controller->isClickToTypeOn());
}

}  // namespace
}  // namespace orvanta
