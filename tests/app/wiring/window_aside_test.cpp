#include <gtest/gtest.h>

#include <QAction>

#include "app/automation/automation_controller.h"
#include "app/automation/live_automation_overlay.h"
#include "app/overlay/screen_space.h"
#include "app/overlay/window_aside.h"
#include "app/shell/settings_slot.h"
#include "core/automation/automation_parser.h"
#include "support/fake_own_windows.h"
#include "support/manual_main_thread_queue.h"
#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

class WindowAsideTest : public WiringTest {
protected:
    void SetUp() override {
        AppWiring::Parts wired = parts();
        wired.ownWindows = windows;
        wired.toMain = [this](std::function<void()> work) { queue.post(std::move(work)); };
        wiring = std::make_unique<AppWiring>(std::move(wired));
        wiring->start();
        queue.drain();
        ASSERT_TRUE(board->shown);
    }

    // The board's place on the screen, in the windows' coordinates.
    QRect boardPlace() const { return ScreenSpace::toQt(board->occupiedFrame()).toAlignedRect(); }
    // The windows in front change, and the loop turns until nothing more is posted.
    void inFront(std::vector<OwnWindows::InFront> front) {
        windows->front = std::move(front);
        windows->changed();
        settle();
    }
    std::size_t settle() {
        std::size_t ran = 0;
        for (int turn = 0; turn < 10 && queue.pending() > 0; ++turn)
            ran += queue.drain();
        EXPECT_EQ(queue.pending(), 0u) << "the looks never settle";
        return ran;
    }
    QString menuWord() const { return wiring->statusMenu().toggleItem()->text().section('\t', 0, 0); }

    std::shared_ptr<FakeOwnWindows> windows = std::make_shared<FakeOwnWindows>();
    ManualMainThreadQueue queue;
    const int settings = 0, dialog = 0, menu = 0;
};

// Every kind of thing in front, over the board's place or away from it: the board stands aside exactly
// while something of ours lies under it, and the menu's word says what is on screen.
TEST_F(WindowAsideTest, TheBoardStandsAsideForAnythingOfOursOverItsPlace) {
    const QRect place = boardPlace();
    const QRect over = place.adjusted(40, 40, 40, 40);
    const QRect away = place.translated(0, place.height() + 200);
    const struct {
        const char* name;
        std::vector<OwnWindows::InFront> front;
        bool aside;
    } cases[] = {
        {"nothing in front", {}, false},
        {"a window with the keyboard away from the board", {{&settings, away}}, false},
        {"a window with the keyboard over the board", {{&settings, over}}, true},
        {"a dialog over the board, its window away", {{&dialog, over}, {&settings, away}}, true},
        {"a dialog away, its window over the board", {{&dialog, away}, {&settings, over}}, true},
        {"a menu over the board while a window away has the keyboard",
         {{&settings, away}, {&menu, over}},
         true},
        {"a menu away from the board", {{&menu, away}}, false},
        {"touching the board's edge only", {{&settings, place.translated(place.width(), 0)}}, false},
    };
    for (const auto& c : cases) {
        inFront(c.front);
        EXPECT_EQ(board->shown, !c.aside) << c.name;
        EXPECT_EQ(wiring->coordinator().isVisible(), !c.aside) << c.name;
        EXPECT_EQ(menuWord(), c.aside ? "Show Overlay" : "Hide Overlay") << c.name;
        inFront({});
        EXPECT_TRUE(board->shown) << c.name << ": the board did not come back";
    }
}

// Above the board lies the room it keeps for the docked pill, empty until typing fills it: a menu there,
// beside the board, leaves the board on screen; a window with the keyboard there, into which the person
// types, does not.
TEST_F(WindowAsideTest, AMenuBesideTheBoardInTheRoomKeptForThePillLeavesIt) {
    board->roomAbove = 80;
    const QRect board = ScreenSpace::toQt(this->board->boardFrame()).toAlignedRect();
    const QRect room(board.x(), board.y() - 80, board.width(), 80);
    inFront({{&menu, room.adjusted(0, -200, 0, 0), true}});
    EXPECT_TRUE(this->board->shown) << "the board stood aside for a menu beside it";
    inFront({{&menu, room.adjusted(0, -200, 0, 1), true}});
    EXPECT_FALSE(this->board->shown) << "the board stays over a menu that reaches onto it";
    inFront({{&settings, room.adjusted(0, -200, 0, 0)}});
    EXPECT_FALSE(this->board->shown) << "the board stays over a window with the keyboard in the room kept";
    inFront({});
    EXPECT_TRUE(this->board->shown);
}

// However many changes come in one turn, one look follows; the board hidden by it may move and ask
// again, and that look comes on a later turn, never from inside the one that hid it.
TEST_F(WindowAsideTest, ChangesAreLookedAtOnceOnALaterTurnAndNeverFromInside) {
    int depth = 0, deepest = 0;
    board->onBoardFrameChange = [&depth, &deepest,
                                 previous = board->onBoardFrameChange](const ScreenRect& frame) {
        ++depth;
        deepest = std::max(deepest, depth);
        previous(frame);
        --depth;
    };
    windows->front = {{&settings, boardPlace()}};
    for (int i = 0; i < 5; ++i)
        windows->changed();
    EXPECT_TRUE(board->shown) << "nothing is looked at before the loop turns";
    EXPECT_EQ(queue.pending(), 1u);
    // Hiding moves the board, as a drag it cancels does.
    board->onHide = [this] { board->onBoardFrameChange(board->frame); };
    settle();
    EXPECT_FALSE(board->shown);
    EXPECT_EQ(deepest, 1);
    board->onHide = nullptr;
    inFront({});
    EXPECT_TRUE(board->shown);
}

// Shown by hand over a window of ours, the board stays over it until another window comes to the
// front, and stands aside for that one.
TEST_F(WindowAsideTest, AShowByHandHoldsForTheWindowItWasGivenOver) {
    const QRect over = boardPlace().adjusted(10, 10, 10, 10);
    inFront({{&settings, over}});
    ASSERT_FALSE(board->shown);
    wiring->toggleOverlay();
    settle();
    EXPECT_TRUE(board->shown);
    EXPECT_EQ(menuWord(), "Hide Overlay");
    inFront({{&settings, over.translated(5, 5)}});
    EXPECT_TRUE(board->shown) << "moved, the same window keeps the board shown over it";
    inFront({{&dialog, over}});
    EXPECT_FALSE(board->shown) << "the next window in front has the board stand aside";
}

// What a command asks for while the board stands aside for a window of ours is kept as asked: the choice
// is stored (and answered by its write), the board stays aside, and shows it once the window goes.
TEST_F(WindowAsideTest, ACommandWhileTheBoardStandsAsideIsKeptAsAsked) {
    const QRect over = boardPlace().adjusted(10, 10, 10, 10);
    AutomationController::Parts parts;
    parts.overlay = std::make_shared<LiveAutomationOverlay>(wiring->weakCoordinator(), board);
    parts.settings = [this]() -> UserDefaults* { return &defaults; };
    AutomationController executor(std::move(parts));
    const auto ask = [&](std::string_view link) {
        auto command = AutomationParser::parseLink(link);
        EXPECT_TRUE(command) << link;
        return executor.perform(*command, AutomationSource::commandLine);
    };
    const struct {
        const char* link;
        bool visibleBefore;
        bool visibleAfter;
    } cases[] = {
        {"orvanta://hide", true, false}, {"orvanta://hide", false, false},  {"orvanta://show", false, true},
        {"orvanta://show", true, true},  {"orvanta://toggle", true, false}, {"orvanta://toggle", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + (c.visibleBefore ? " over a shown board" : " over a hidden one"));
        if (wiring->coordinator().settings().visible != c.visibleBefore)
            wiring->toggleOverlay();
        settle();
        inFront({{&settings, over}});
        ASSERT_FALSE(board->shown);
        EXPECT_EQ(ask(c.link), AutomationOutcome::done());
        settle();
        EXPECT_EQ(wiring->coordinator().settings().visible, c.visibleAfter);
        EXPECT_FALSE(board->shown) << "the board came up in front of the window";
        inFront({});
        EXPECT_EQ(board->shown, c.visibleAfter) << "once the window went";
    }
    // Its answer is its write's.
    inFront({{&settings, over}});
    defaults.failing = true;
    for (const char* link : {"orvanta://hide", "orvanta://hide", "orvanta://show", "orvanta://toggle"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(ask(link), AutomationOutcome::fileFailure(settingsNotSaved(SaveProblem::noSpace)));
    }
    EXPECT_FALSE(wiring->coordinator().settings().visible);
    EXPECT_FALSE(board->shown);
}

// A menu opened from a grip or at the pointer goes where it covers neither the board nor the pill, so that
// the overlay need not stand aside for it and its Show/Hide word says what is on screen.
TEST(WindowAsideMenu, AMenuOpensClearOfTheBoardAndThePill) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize menu(200, 300);
    const QRect board(600, 600, 700, 300);
    // The pill's band: the screen's whole width at its bottom, with the grip on its top edge.
    const QRect band(0, 1000, 1920, 56);
    // The board of a small screen with the room it keeps above itself for the docked pill, where a menu
    // fits only beside the board itself.
    const QRect small(0, 0, 1280, 800);
    const QRect kept(282, 460, 717, 316);
    const QRect drawn = kept.adjusted(0, 79, 0, 0);
    const QSize tall(372, 488);
    const struct {
        const char* what;
        QPoint at;
        QSize size;
        std::vector<QRect> avoid;
        std::vector<QRect> shown;
        QRect screen;
        QPoint placed;
    } cases[] = {
        {"nothing in the way", {100, 100}, menu, {board}, {board}, screen, {100, 100}},
        {"near the screen's corner", {1900, 1000}, menu, {}, {}, screen, {1700, 700}},
        {"the pill's grip, on its band", {960, 1002}, menu, {band}, {band}, screen, {960, 700}},
        {"the board's grip, on its top edge",
         {900, 602},
         menu,
         {board, band},
         {board, band},
         screen,
         {900, 300}},
        {"room beside the board only", {600, 545}, tall, {kept}, {drawn}, small, {600, 51}},
        {"no room anywhere", {100, 100}, menu, {screen}, {screen}, screen, {100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint placed = WindowAside::menuPlace(c.at, c.size, c.avoid, c.shown, c.screen);
        EXPECT_EQ(placed, c.placed);
        if (c.placed != c.at) {
            for (const QRect& frame : c.shown)
                EXPECT_FALSE(QRect(placed, c.size).intersects(frame));
        }
    }
}

}  // namespace
}  // namespace orvanta::testing
