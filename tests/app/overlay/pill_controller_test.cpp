#include "app/overlay/pill_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>

#include "app/overlay/screen_space.h"
#include "render/pill/pill_palette.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/colour_test_support.h"
#include "support/fake_pointer_aids.h"
#include "support/fixture_process.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"
#include "support/x11_test_env.h"
#include "system/loop/qt_main_loop.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace orvanta {
namespace {

PillItem typing(int64_t id, std::string text) {
    PillItem item;
    item.id = id;
    item.chip.value = PillChip::Typing{std::move(text)};
    return item;
}

// Ctrl and `key`, named `name`.
PillItem shortcut(int64_t id, const char* key, std::string name) {
    PillItem item;
    item.id = id;
    item.chip = PillChip::keys({KeyCapText::text("Ctrl"), KeyCapText::text(key)}, std::move(name), 1,
                               ChipKind::shortcut);
    return item;
}

// The pill window under the X server, with two displays side by side over Xvfb's one screen.
class X11PillController : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        }
        store = std::make_unique<SettingsStore>(defaults);
    }

    // A clock given times the pill's animations; without one they run on the system's clock.
    void make(PillStyle style = PillStyle::light, std::shared_ptr<const gfx::MediaClock> clock = nullptr) {
        PillControllerParts parts;
        parts.renderer =
            std::make_shared<PillRenderer>(style, 1, 1, false, gfx::Scene::make(std::move(clock)));
        parts.settings = store.get();
        parts.displays = [this] { return displays; };
        parts.clock = [this] { return now; };
        parts.scheduler = &scheduler;
        parts.animated = false;
        parts.accessibilityOptions = [this] { return options; };
        parts.settingsOpener = {[this] { ++settingsOpened; },
                                [this](const std::string& url) { opened = url; }};
        parts.pointerMonitors = monitors;
        pill = std::make_unique<PillController>(std::move(parts));
        pill->showMenu = [this](QWindow* grip, const QPointF& point) { menus.push_back({grip, point}); };
        pill->onDragMovesBoard = [this](double dx, double dy) { boardMoves.push_back({dx, dy}); };
        pill->onDragEnded = [this] { ++boardDragsEnded; };
    }

    // Where a pill of this frame shows on the X screen (top-left origin).
    QPoint onScreen(ScreenPoint p) const {
        const QPointF qt = ScreenSpace::toQt(p);
        return QPoint(int(qt.x()), int(qt.y()));
    }
    // Draws what is pending and lets the X server have it.
    void settle() { testing::runEventsFor(60); }

    void drag(ScreenPoint from, std::initializer_list<ScreenPoint> through) {
        GripView& grip = pill->gripPanel().gripView();
        grip.onMouseDown(from);
        ScreenPoint last = from;
        for (ScreenPoint p : through) {
            grip.onMouseDragged(p);
            last = p;
        }
        grip.onMouseUp(last);
    }

    testing::MemoryUserDefaults defaults;
    std::unique_ptr<SettingsStore> store;
    testing::ManualScheduler scheduler;
    double now = 8;
    AccessibilityDisplayOptions options;
    std::vector<DisplayInfo> displays{{"left", {0, 0, 960, 1080}, true, 1},
                                      {"right", {960, 0, 960, 1080}, false, 1}};
    // None unless a test gives its own.
    std::optional<PointerMonitorInstaller> monitors;
    std::unique_ptr<PillController> pill;
    std::vector<std::pair<QWindow*, QPointF>> menus;
    std::vector<std::pair<double, double>> boardMoves;
    int boardDragsEnded = 0;
    int settingsOpened = 0;
    std::string opened;
};

TEST_F(X11PillController, TheWindowAppearsOnTypingAndGoesWhenThePillEmpties) {
    make();
    EXPECT_EQ(pill->panel().window().title(), "Orvanta Pill");
    EXPECT_TRUE(pill->panel().window().isClickThrough());

    // Items while hidden change the pill but keep the window off screen.
    pill->render({typing(1, "hello")});
    settle();
    EXPECT_FALSE(pill->panel().isVisible());

    pill->show();
    settle();
    ASSERT_TRUE(pill->panel().isVisible());
    const ScreenRect frame = pill->pillFrame();
    EXPECT_GT(frame.width, 40);
    // Free on the main display: centred, 24 points above its bottom.
    EXPECT_NEAR(frame.midX(), 480, 0.5);
    EXPECT_EQ(frame.minY(), 24);
    // The light pill shows over the root, and nothing beside it: there the screen looks as it does far
    // from the pill (black on a bare server, the compositor's backdrop under one).
    const QRgb inside = testing::screenPixel(onScreen({frame.minX() + 20, frame.midY()}).x(),
                                             onScreen({frame.minX() + 20, frame.midY()}).y());
    EXPECT_GT(qGray(inside), 200);
    const QPoint beside = onScreen({frame.maxX() + 200, frame.midY()});
    const QPoint far = onScreen({10, 1070});
    EXPECT_EQ(testing::screenPixel(beside.x(), beside.y()), testing::screenPixel(far.x(), far.y()));

    pill->render({});
    settle();
    EXPECT_FALSE(pill->panel().isVisible());
    EXPECT_EQ(pill->pillFrame(), ScreenRect{});
    EXPECT_TRUE(pill->isShown());

    pill->render({typing(2, "again")});
    settle();
    EXPECT_TRUE(pill->panel().isVisible());
    EXPECT_EQ(pill->anchor(), (ScreenPoint{480, 24}));

    options.reduceMotion = true;
    pill->accessibilityOptionsChanged();
    EXPECT_TRUE(pill->renderer().reduceMotion());

    pill->hide();
    settle();
    EXPECT_FALSE(pill->panel().isVisible());
}

// Hidden by its controller (another mode, the overlay hidden) the pill keeps no picture of its window,
// and shown again it paints it whole, as a pill that empties and fills again keeps it.
TEST_F(X11PillController, AHiddenPillLetsGoOfItsPictureAndPaintsItAgainWhenShown) {
    make();
    const gfx::Compositor& compositor = pill->panel().host().compositor();
    pill->render({typing(1, "hello")});
    pill->show();
    const ScreenRect frame = pill->pillFrame();
    const QPoint inside = onScreen({frame.minX() + 20, frame.midY()});
    auto light = [&] { return qGray(testing::screenPixel(inside.x(), inside.y())) > 200; };
    ASSERT_TRUE(testing::runEventsUntil(light));

    pill->render({});
    ASSERT_TRUE(testing::runEventsUntil([&] { return !pill->panel().isVisible(); }));
    EXPECT_FALSE(compositor.image().isNull());
    pill->hide();
    EXPECT_TRUE(compositor.image().isNull());

    pill->render({typing(2, "again")});
    pill->show();
    EXPECT_TRUE(testing::runEventsUntil(light));
    EXPECT_FALSE(compositor.image().isNull());
}

// A typed character is painted once the loop's pass ends, before it waits, also while the caption still
// slides in: it does not wait for the display's next refresh, which the slide's steps ride.
TEST_F(X11PillController, ACharacterIsPaintedAtOnceWhileThePillAnimates) {
    make();
    pill->show();
    pill->render({typing(1, "a")});
    testing::runEventsFor(40);
    ASSERT_TRUE(pill->panel().isVisible());
    const QImage entering = pill->panel().host().compositor().image().copy();
    pill->render({typing(1, "ab")});
    // What runs when the loop has nothing left to do and is about to wait; no timer fires.
    Q_EMIT QAbstractEventDispatcher::instance()->aboutToBlock();
    EXPECT_NE(pill->panel().host().compositor().image(), entering);
}

TEST_F(X11PillController, DockedAboveTheBoardOrFreeAtItsStoredPosition) {
    OverlaySettings settings;
    settings.pillLayout.positions["right"] = {0.25, 0.5};
    settings.pillLayout.lastDisplay = "right";
    store->setValue(settings);
    make();
    pill->render({typing(1, "dock")});
    pill->show();
    EXPECT_EQ(pill->anchor(), (ScreenPoint{960 + 240, 540}));
    EXPECT_EQ(pill->display()->id, "right");
    EXPECT_EQ(pill->renderer().maxWidth(), 960 - 24);

    pill->dock(ScreenRect{100, 100, 600, 200});
    EXPECT_EQ(pill->pillFrame().minY(), 319);
    EXPECT_NEAR(pill->pillFrame().midX(), 400, 0.5);
    EXPECT_EQ(pill->display()->id, "left");
    EXPECT_EQ(pill->occupiedFrame(), std::nullopt);

    pill->dock(std::nullopt);
    EXPECT_EQ(pill->anchor(), (ScreenPoint{960 + 240, 540}));
    EXPECT_EQ(pill->occupiedFrame(), (ScreenRect{960, 540, 960, 60 + 18}));

    // The grip sits across the pill's top edge.
    const ScreenRect grip = pill->gripPanel().frame();
    EXPECT_EQ(grip.height, 18);
    EXPECT_EQ(grip.minY(), std::round(pill->pillFrame().maxY() - 9));
}

TEST_F(X11PillController, DraggingTheFreePillStoresItsPlaceOnTheDisplayItWasDroppedOn) {
    make();
    pill->render({typing(1, "drag me")});
    pill->show();
    const ScreenRect start = pill->pillFrame();
    const ScreenPoint grip{start.midX(), start.maxY()};

    GripView& view = pill->gripPanel().gripView();
    view.onMouseDown(grip);
    view.onMouseDragged({grip.x + 700, grip.y + 300});
    EXPECT_TRUE(pill->isDragging());
    EXPECT_TRUE(pill->guidePanel().isVisible());
    EXPECT_EQ(pill->display()->id, "right");
    const ScreenRect dropped = pill->pillFrame();
    view.onMouseUp({grip.x + 700, grip.y + 300});
    EXPECT_FALSE(pill->guidePanel().isVisible());

    const SurfaceLayout saved = store->value().pillLayout;
    EXPECT_EQ(saved.lastDisplay, "right");
    ASSERT_TRUE(saved.positions.contains("right"));
    EXPECT_EQ(saved.positions.at("right"), OverlayPlacement::position(dropped, displays[1]));

    // With automation's display in force the last display stays, and the pill stays where it was dropped.
    pill->setPlacementOverride(PlacementOverride{"right", std::nullopt, std::nullopt});
    const ScreenRect onRight = pill->pillFrame();
    drag({onRight.midX(), onRight.maxY()}, {{onRight.midX() - 800, onRight.maxY()}});
    EXPECT_EQ(store->value().pillLayout.lastDisplay, "right");
    EXPECT_TRUE(store->value().pillLayout.positions.contains("left"));
    EXPECT_EQ(pill->display()->id, "left");
    pill->show();
    EXPECT_EQ(pill->display()->id, "left");

    // Hidden in the middle of a drag: nothing is saved, and the pill comes back where it was stored.
    const SurfaceLayout before = store->value().pillLayout;
    const ScreenRect stored = pill->pillFrame();
    view.onMouseDown({stored.midX(), stored.maxY()});
    view.onMouseDragged({stored.midX() + 200, stored.maxY() + 200});
    ASSERT_TRUE(pill->isDragging());
    pill->hide();
    EXPECT_FALSE(pill->isDragging());
    EXPECT_FALSE(pill->guidePanel().isVisible());
    EXPECT_EQ(store->value().pillLayout, before);
    view.onMouseUp({stored.midX() + 200, stored.maxY() + 200});
    EXPECT_EQ(store->value().pillLayout, before);
    pill->show();
    EXPECT_EQ(pill->pillFrame(), stored);
}

TEST_F(X11PillController, AGripPressWithinFourPointsIsAClickThatOpensTheMenu) {
    make();
    pill->render({typing(1, "menu")});
    pill->show();
    // Moves from the press, and whether the release is a click.
    const struct {
        double dx, dy;
        bool menu;
    } cases[] = {
        {4, 0, true},
        {3, -3, false},  // 4.24 points: a drag
        {0, 2, true},
    };
    for (const auto& c : cases) {
        menus.clear();
        const ScreenRect grip = pill->gripPanel().frame();
        const ScreenPoint down{grip.minX() + 10, grip.minY() + 5};
        const ScreenPoint up{down.x + c.dx, down.y + c.dy};
        const ScreenRect before = pill->pillFrame();
        drag(down, {up});
        EXPECT_EQ(menus.size(), c.menu ? 1u : 0u) << c.dx << "," << c.dy;
        if (c.menu) {
            EXPECT_EQ(menus.front().first, &pill->gripPanel().window());
            EXPECT_EQ(menus.front().second, QPointF(up.x - grip.minX(), grip.maxY() - up.y));
            EXPECT_EQ(pill->pillFrame(), before);
        }
    }
}

TEST_F(X11PillController, TheDockedPillsGripDragsTheBoardAndHidingEndsThatDrag) {
    make();
    pill->render({typing(1, "board")});
    pill->dock(ScreenRect{100, 100, 600, 200});
    pill->show();
    const ScreenPoint down{400, pill->pillFrame().maxY()};
    GripView& view = pill->gripPanel().gripView();
    view.onMouseDown(down);
    view.onMouseDragged({down.x + 3, down.y});
    EXPECT_TRUE(boardMoves.empty());
    view.onMouseDragged({down.x + 10, down.y - 5});
    view.onMouseDragged({down.x + 30, down.y - 10});
    EXPECT_EQ(boardMoves, (std::vector<std::pair<double, double>>{{10, -5}, {30, -10}}));
    EXPECT_EQ(boardDragsEnded, 0);
    view.onMouseUp({down.x + 30, down.y - 10});
    EXPECT_EQ(boardDragsEnded, 1);

    // Hidden in the middle of a board drag: the board still hears that the drag is over.
    view.onMouseDown(down);
    view.onMouseDragged({down.x + 50, down.y});
    pill->hide();
    EXPECT_EQ(boardDragsEnded, 2);
    EXPECT_FALSE(pill->isDragging());
    view.onMouseUp({down.x + 60, down.y});
    EXPECT_EQ(boardDragsEnded, 2);
}

// With no tray, the pill's grip is the way to the menu: a mouse moved over the pill reveals it and a
// right click on it opens the menu. The program hands the pill its monitors and keeps no installer.
TEST_F(X11PillController, AMouseOverThePillRevealsItsGripWhoseRightClickOpensTheMenu) {
    QtMainLoop loop;
    auto connection = X11Connection::open(&loop);
    ASSERT_TRUE(connection);
    DisplayHandle mouse = testing::openDisplay();
    ASSERT_TRUE(mouse);
    auto move = [&](ScreenPoint p) {
        const QPoint at = onScreen(p);
        XTestFakeMotionEvent(mouse.get(), -1, at.x(), at.y(), 0);
        XSync(mouse.get(), False);
        testing::runEventsFor(40);
    };
    auto button = [&](unsigned number, bool down) {
        XTestFakeButtonEvent(mouse.get(), number, down ? True : False, 0);
        XSync(mouse.get(), False);
        testing::runEventsFor(40);
    };
    move({2, 1078});

    PillControllerParts parts;
    parts.renderer = std::make_shared<PillRenderer>(PillStyle::dark, 1, 1, false, gfx::Scene::make());
    parts.settings = store.get();
    parts.displays = [this] { return displays; };
    parts.clock = [this] { return now; };
    parts.scheduler = &scheduler;
    parts.animated = false;
    parts.pointerMonitors = PointerMonitorInstaller::live(*connection);
    pill = std::make_unique<PillController>(std::move(parts));
    pill->showMenu = [this](QWindow* grip, const QPointF& point) { menus.push_back({grip, point}); };
    pill->render({typing(1, "paused")});
    pill->show();
    settle();
    ASSERT_TRUE(pill->panel().isVisible());
    EXPECT_FALSE(pill->gripPanel().isRevealed);

    const ScreenRect frame = pill->pillFrame();
    move({frame.midX() - 10, frame.midY()});
    move({frame.midX(), frame.midY()});
    EXPECT_TRUE(testing::runEventsUntil([&] { return pill->gripPanel().isVisible(); }, 2000))
        << "the grip did not show under the pointer";
    EXPECT_TRUE(pill->gripPanel().isRevealed);

    const ScreenRect grip = pill->gripPanel().frame();
    move({grip.midX(), grip.midY()});
    button(3, true);
    button(3, false);
    EXPECT_TRUE(testing::runEventsUntil([&] { return !menus.empty(); }, 2000)) << "no menu on a right click";
    if (!menus.empty()) {
        EXPECT_EQ(menus.front().first, &pill->gripPanel().window());
    }
    move({2, 1078});
    // Its monitors read the connection, which goes with this test's loop.
    pill.reset();
}

TEST_F(X11PillController, WithNothingToShowTheFreePillsPlaceStillCarriesItsGrip) {
    make();
    pill->show();
    settle();
    ASSERT_FALSE(pill->panel().isVisible());
    // Where the pill stands when it shows: centred on its anchor, as tall as its band.
    const ScreenPoint anchor = pill->anchor();
    const ScreenPoint over{anchor.x + 20, anchor.y + 30};
    pill->pointerMoved(over);
    settle();
    EXPECT_TRUE(pill->gripPanel().isRevealed);
    EXPECT_TRUE(pill->gripPanel().window().isVisible());
    EXPECT_FALSE(pill->panel().isVisible());
    const ScreenRect grip = pill->gripPanel().frame();
    EXPECT_NEAR(grip.midX(), anchor.x, 0.5);
    EXPECT_EQ(grip.minY(), std::round(anchor.y + 60 - 9));
    // Its right click opens the menu, and a press that moves drags the place along.
    pill->gripPanel().gripView().onMenu({10, 9});
    EXPECT_EQ(menus.size(), 1u);
    drag({grip.midX(), grip.midY()}, {{grip.midX() + 100, grip.midY()}});
    EXPECT_EQ(pill->anchor(), (ScreenPoint{anchor.x + 100, anchor.y}));
    EXPECT_EQ(store->value().pillLayout.positions.count("left"), 1u);

    // Chips coming and going under the pointer leave the grip where the pointer is.
    pill->pointerMoved({anchor.x + 100, anchor.y + 30});
    pill->render({typing(1, "hi")});
    EXPECT_TRUE(pill->gripPanel().isRevealed);
    pill->render({});
    EXPECT_TRUE(pill->gripPanel().isRevealed);
    pill->pointerMoved({anchor.x + 400, anchor.y + 30});
    EXPECT_FALSE(pill->gripPanel().isRevealed);

    // Docked above the board the place is the board's, which carries its own grip; hidden, nothing.
    pill->dock(ScreenRect{100, 100, 600, 200});
    pill->pointerMoved({pill->anchor().x, pill->anchor().y + 30});
    EXPECT_FALSE(pill->gripPanel().isRevealed);
    pill->dock(std::nullopt);
    pill->hide();
    pill->pointerMoved({pill->anchor().x, pill->anchor().y + 30});
    EXPECT_FALSE(pill->gripPanel().isRevealed);
    EXPECT_FALSE(pill->gripPanel().window().isVisible());
}

TEST_F(X11PillController, ThePillFadesWhileThePointerRestsOverIt) {
    make();
    pill->render({typing(1, "hover")});
    pill->show();
    const ScreenRect frame = pill->pillFrame();
    EXPECT_FALSE(pill->gripPanel().isRevealed);
    pill->pointerMoved({frame.midX(), frame.midY()});
    EXPECT_TRUE(pill->gripPanel().isRevealed);
    EXPECT_FALSE(pill->gripPanel().window().isClickThrough());
    EXPECT_EQ(scheduler.delay, 0.5);

    // Moving over it does not restart the wait.
    now += 0.25;
    pill->pointerMoved({frame.midX() + 5, frame.midY()});
    EXPECT_EQ(scheduler.delay, 0.25);
    now += 0.25;
    ASSERT_TRUE(scheduler.fire());
    EXPECT_EQ(pill->panel().alpha(), 0.15);
    EXPECT_FALSE(scheduler.isArmed());

    pill->pointerMoved({frame.maxX() + 50, frame.midY()});
    EXPECT_EQ(pill->panel().alpha(), 1);
    EXPECT_FALSE(pill->gripPanel().isRevealed);

    // While a drag lasts the pill stays opaque.
    pill->pointerMoved({frame.midX(), frame.midY()});
    now += 0.5;
    scheduler.fire();
    EXPECT_EQ(pill->panel().alpha(), 0.15);
    GripView& view = pill->gripPanel().gripView();
    view.onMouseDown({frame.midX(), frame.maxY()});
    view.onMouseDragged({frame.midX() + 100, frame.maxY() + 100});
    EXPECT_EQ(pill->panel().alpha(), 1);
    view.onMouseUp({frame.midX() + 100, frame.maxY() + 100});
}

// A warp reaches no monitor, so the pointer's place is looked at while it is on the pill: often at first,
// then less and less often while it rests, and the look after a warp still ends the rest.
TEST_F(X11PillController, APointerRestingOnThePillIsLookedAtLessOftenAndAWarpStillEndsTheRest) {
    ScreenPoint pointer{0, 0};
    std::vector<double> looks;
    monitors = PointerMonitorInstaller::inert();
    monitors->location = [&] {
        looks.push_back(now);
        return pointer;
    };
    make();
    pill->render({typing(1, "resting")});
    pill->show();
    const ScreenRect frame = pill->pillFrame();
    pointer = {frame.midX(), frame.midY()};
    pill->pointerMoved(pointer);
    looks.clear();
    while (scheduler.isArmed() && now + scheduler.delay < 12) {
        now += scheduler.delay;
        scheduler.fire();
    }
    EXPECT_EQ(looks, (std::vector<double>{8.25, 8.75, 9.75, 10.75, 11.75}));
    EXPECT_EQ(pill->panel().alpha(), 0.15);

    pointer = {frame.maxX() + 50, frame.midY()};
    ASSERT_TRUE(scheduler.isArmed());
    now += scheduler.delay;
    scheduler.fire();
    EXPECT_EQ(now, 12.75);
    EXPECT_EQ(pill->panel().alpha(), 1);
    EXPECT_FALSE(pill->gripPanel().isRevealed);

    // Back on the pill, it is looked at as often as at first.
    now = 20;
    pointer = {frame.midX() + 5, frame.midY()};
    pill->pointerMoved(pointer);
    EXPECT_EQ(scheduler.delay, 0.25);
}

TEST_F(X11PillController, TheNoticeStaysOnTheDisplayGoingBelowWhenThereIsNoRoomAbove) {
    OverlaySettings settings;
    settings.pillLayout.positions["left"] = {0.02, 0.95};
    store->setValue(settings);
    make();
    pill->render({typing(1, "notice")});
    pill->showPermissionNotice(true);
    EXPECT_FALSE(pill->noticePanel().isVisible());
    pill->show();
    ASSERT_TRUE(pill->noticePanel().isVisible());
    const ScreenRect notice = pill->noticePanel().frame();
    EXPECT_NEAR(notice.maxY(), pill->anchor().y - 5, 0.5);
    EXPECT_EQ(notice.minX(), 0);
    // The band the free pill keeps clear takes the notice in.
    const std::optional<ScreenRect> occupied = pill->occupiedFrame();
    ASSERT_TRUE(occupied);
    EXPECT_EQ(occupied->minY(), notice.minY());
    EXPECT_NEAR(occupied->maxY(), pill->anchor().y + 78, 1e-9);

    pill->noticePanel().openSettings();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(opened, OverlayController::accessibilitySettingsURL());
    pill->hide();
    EXPECT_FALSE(pill->noticePanel().isVisible());
}

TEST_F(X11PillController, TheSameOverrideTwiceChangesNothing) {
    make();
    pill->render({typing(1, "override")});
    pill->show();
    const PlacementOverride follow{"right", std::nullopt, std::nullopt};
    pill->setPlacementOverride(follow);
    EXPECT_EQ(pill->display()->id, "right");
    const ScreenRect frame = pill->pillFrame();
    GripView& view = pill->gripPanel().gripView();
    view.onMouseDown({frame.midX(), frame.maxY()});
    view.onMouseDragged({frame.midX() - 100, frame.maxY()});
    pill->setPlacementOverride(follow);
    EXPECT_TRUE(pill->isDragging());
    pill->setPlacementOverride(std::nullopt);
    EXPECT_FALSE(pill->isDragging());
    EXPECT_EQ(pill->display()->id, "left");
}

// The same window with a compositing manager: the fade is the window's own opacity.
class X11PillControllerComposited : public X11PillController {
protected:
    void SetUp() override {
        X11PillController::SetUp();
        if (IsSkipped()) {
            return;
        }
        startManager();
    }
    void TearDown() override {
        pill.reset();
        stopManager();
    }
    void startManager() {
        ORVANTA_START_FIXTURE_UNTIL([] { return PanelWindow::compositorActive(); }, compositor_, "xcompmgr");
    }
    void stopManager() {
        if (compositor_.state() != QProcess::NotRunning) {
            compositor_.terminate();
            compositor_.waitForFinished(3000);
        }
    }

private:
    QProcess compositor_;
};

TEST_F(X11PillControllerComposited, RestingOverThePillFadesTheWindowAndHidingBringsItBack) {
    make();
    pill->render({typing(1, "glass")});
    pill->show();
    settle();
    PanelWindow& window = pill->panel().window();
    ASSERT_TRUE(window.isVisible());
    const ScreenRect frame = pill->pillFrame();
    pill->pointerMoved({frame.midX(), frame.midY()});
    now += 0.5;
    ASSERT_TRUE(scheduler.fire());
    EXPECT_TRUE(testing::runEventsUntil([&] { return std::abs(window.opacity() - 0.15) < 0.01; }));

    // Hidden while faded: the alpha goes back without the window coming up again.
    pill->hide();
    EXPECT_TRUE(testing::runEventsUntil([&] { return window.opacity() > 0.99; }));
    EXPECT_FALSE(window.isVisible());
    pill->show();
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_GT(window.opacity(), 0.99);
}

// Where nothing blurs what lies behind a glass pill, a dark backing stands in: it shows only under a
// glass pill and takes the pill's shape once a shortcut that faded out beside typing that stays has gone,
// leaving no dark band where the shortcut was. Read from the window's picture.
TEST_F(X11PillController, AGlassPillsBackingNarrowsWithThePillAsAShortcutFadesOut) {
    auto clock = std::make_shared<testing::HandMediaClock>();
    clock->time = 1;
    const PillItem copy = shortcut(1, "C", "Copy");
    const PillItem typed = typing(2, "abc");
    PillItem fading = copy;
    fading.leavingSince = 1;
    // The alpha of the window's picture at points of the pill's middle row: inside the typing that stays,
    // and inside the band where the shortcut was, once the model has let it go and the pill closed up.
    struct Alphas {
        int staying = 0;
        int band = 0;
    };
    auto alphasAfterTheFade = [&](PillStyle style) {
        clock->time = 1;
        make(style, clock);
        pill->show();
        pill->render({copy, typed});
        settle();
        const ScreenRect full = pill->pillFrame();
        pill->render({fading, typed});
        clock->time = 1.3;
        pill->render({typed});
        clock->time = 1.6;
        pill->panel().host().frame();
        const ScreenRect panel = pill->panel().frame();
        const QImage picture = pill->panel().host().compositor().image();
        const int y = int(panel.maxY() - full.midY());
        Alphas alphas;
        alphas.staying = qAlpha(picture.pixel(int(full.midX() - panel.minX()), y));
        alphas.band = qAlpha(picture.pixel(int(full.minX() - panel.minX()) + 6, y));
        pill.reset();
        return alphas;
    };
    const Alphas glass = alphasAfterTheFade(PillStyle::glass);
    EXPECT_GT(glass.staying, 150);
    EXPECT_LT(glass.band, 24);
    const Alphas dark = alphasAfterTheFade(PillStyle::dark);
    EXPECT_GT(dark.staying, 150);
    EXPECT_LT(dark.band, 24);
}

// The pill as a recording shows it: chips come and go over a bright backdrop, and every frame the pill
// paints in between (one each 60th of a second on the pill's clock) is read back from the root window, as
// the X server shows it, once it stands still. In none does a chip's text stand outside the dark body, and
// no two chips run into each other: between any two a strip of the body shows. Without a compositing
// manager, and under one that paints the screen itself.
class X11PillFrames : public X11PillController, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        X11PillController::SetUp();
        if (IsSkipped())
            return;
        const std::string compositor = GetParam();
        if (!compositor.empty()) {
            ORVANTA_START_FIXTURE_UNTIL([] { return PanelWindow::compositorActive(); }, compositor_,
                                        QString::fromStdString(compositor), "--backend", "xrender",
                                        "--config", "/dev/null");
        }
        // A magenta window behind the pill, which nothing of the pill's greys can be taken for.
        display_ = testing::openDisplay();
        ASSERT_TRUE(display_);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0xFF00FF;
        backdrop_ = XCreateWindow(display_.get(), DefaultRootWindow(display_.get()), 0, 900, 960, 180, 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(display_.get(), backdrop_);
        XLowerWindow(display_.get(), backdrop_);
        XSync(display_.get(), False);
    }
    void TearDown() override {
        pill.reset();
        if (display_) {
            XDestroyWindow(display_.get(), backdrop_);
            XSync(display_.get(), False);
        }
        if (compositor_.state() != QProcess::NotRunning) {
            compositor_.terminate();
            compositor_.waitForFinished(3000);
        }
    }

    // The root window's picture of the band the pill stands in, once two reads a little apart agree.
    QImage band() {
        const ScreenRect frame = pill->pillFrame();
        const QPoint topLeft = onScreen({frame.minX() - 120, frame.maxY()});
        const int width = int(frame.width) + 240, height = int(frame.height);
        QImage last;
        for (int tries = 0; tries < 50; ++tries) {
            QImage now(width, height, QImage::Format_RGB32);
            XImage* image = XGetImage(display_.get(), DefaultRootWindow(display_.get()), topLeft.x(),
                                      topLeft.y(), unsigned(width), unsigned(height), AllPlanes, ZPixmap);
            if (image == nullptr)
                return {};
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    now.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xFF000000u);
            XDestroyImage(image);
            if (now == last)
                return now;
            last = now;
            testing::runEventsFor(15);
        }
        return last;
    }

    // What is wrong with one frame, or nothing. The backdrop is magenta (darker in the pill's shadow);
    // chips are greys, their text a light grey; the body is darker than a chip, and purple where a
    // compositing manager lets the backdrop through it.
    static std::string judged(const QImage& frame, double widestChip) {
        const auto grey = [](QRgb p) {
            return std::abs(qRed(p) - qGreen(p)) < 24 && std::abs(qBlue(p) - qGreen(p)) < 24;
        };
        const auto text = [&](QRgb p) { return grey(p) && qGreen(p) > 150; };
        const auto chip = [&](QRgb p) { return grey(p) && qGreen(p) >= 38; };
        const auto backdrop = [](QRgb p) { return qGreen(p) < 60 && qRed(p) > 150 && qBlue(p) > 150; };
        const auto body = [&](QRgb p) { return !backdrop(p) && !chip(p); };
        for (int y = frame.height() / 3; y < frame.height() * 2 / 3; ++y) {
            int left = -1, right = -1;
            for (int x = 0; x < frame.width(); ++x)
                if (body(frame.pixel(x, y))) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            // Runs of chip between strips of body, along the row.
            int run = 0, gap = 0;
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb p = frame.pixel(x, y);
                if (text(p) && (x < left || x > right))
                    return "text outside the body in row " + std::to_string(y) + " at " + std::to_string(x);
                if (x <= left || x >= right)
                    continue;
                if (body(p)) {
                    if (++gap >= 3)
                        run = 0;
                } else {
                    gap = 0;
                    if (++run > widestChip + 2)
                        return "two chips run into each other in row " + std::to_string(y) + " at " +
                               std::to_string(x);
                }
            }
        }
        return {};
    }

    DisplayHandle display_;
    Window backdrop_ = 0;
    QProcess compositor_;
};

TEST_P(X11PillFrames, NoChipStandsOutsideTheBodyOrOverAnother) {
    auto clock = std::make_shared<testing::HandMediaClock>();
    clock->time = 1;
    make(PillStyle::dark, clock);
    const PillItem copy = shortcut(2, "C", "Copy");
    const PillItem paste = shortcut(3, "V", "Paste");
    PillItem hidden;
    hidden.id = 4;
    hidden.chip = PillChip::keys({}, "Typing hidden in Mousepad", 1, ChipKind::notice);
    const auto leaving = [](PillItem item, double since) {
        item.leavingSince = since;
        return item;
    };
    const PillItem typed = typing(1, "typed");
    // Each step as the model hands it over, then its frames.
    const std::vector<std::vector<PillItem>> steps{
        {typed},
        {typed, copy},
        {typed, copy, paste},
        {leaving(typed, 0), copy, paste},
        {copy, paste},
        {copy, paste, hidden},
        {copy, paste, leaving(hidden, 0)},
        {copy, paste},
        {leaving(copy, 0), leaving(paste, 0)},
    };
    pill->show();
    int frames = 0;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        pill->render(steps[step]);
        double widest = 0;
        for (const auto& [id, frame] : pill->renderer().chipFrames())
            widest = std::max(widest, frame.width());
        for (int frame = 0; frame <= 24; ++frame, clock->time += 1.0 / 60) {
            pill->panel().host().frame();
            testing::runEventsFor(1);
            const QImage picture = band();
            ASSERT_FALSE(picture.isNull());
            const std::string wrong = judged(picture, widest);
            if (!wrong.empty()) {
                if (const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOTS"); !folder.isEmpty())
                    picture.save(folder + QString("/pill-step%1-frame%2.png").arg(step).arg(frame));
            }
            EXPECT_EQ(wrong, "") << "step " << step << ", frame " << frame;
            ++frames;
        }
    }
    EXPECT_EQ(frames, 9 * 25);
}

// A typed key moves the centred caption by whole pixels: the frame moves the window's pixels with it,
// on the server where the manager keeps them all, and sends only what changed besides. The screen then
// shows what a repaint of the whole window shows.
TEST_P(X11PillFrames, ATypedKeyShowsWhatAWholeRepaintShows) {
    auto clock = std::make_shared<testing::HandMediaClock>();
    clock->time = 1;
    make(PillStyle::dark, clock);
    const PillItem copy = shortcut(2, "C", "Copy");
    std::string text = "ty";
    pill->show();
    pill->render({copy, typing(1, text)});
    PanelWindow& window = pill->panel().window();
    // A manager started just now paints the backdrop in its own time.
    ASSERT_TRUE(testing::runEventsUntil([&] {
        const QImage shown = band();
        return !shown.isNull() && qRed(shown.pixel(0, 0)) > 150 && qGreen(shown.pixel(0, 0)) < 60;
    }));
    for (const char letter : std::string("ped words")) {
        text.push_back(letter);
        pill->render({copy, typing(1, text)});
        clock->time += 0.2;
        pill->panel().host().frame();
        const QImage typed = band();
        ASSERT_FALSE(typed.isNull());
        window.present(pill->panel().host().compositor().image(), 1, QRegion());
        const QImage whole = band();
        const auto same = testing::sameImage(whole, typed, 0);
        if (!same) {
            if (const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOTS"); !folder.isEmpty()) {
                typed.save(folder + QString("/pill-typed-%1.png").arg(text.size()));
                whole.save(folder + QString("/pill-whole-%1.png").arg(text.size()));
            }
        }
        EXPECT_TRUE(same) << "after " << text;
    }
    if (window.composited())
        EXPECT_GT(window.copiedScrolls(), 4);
    else
        EXPECT_EQ(window.copiedScrolls(), 0);
}

INSTANTIATE_TEST_SUITE_P(X11Compositors, X11PillFrames, ::testing::Values("", "picom"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "none"); });

TEST(PillGripStyle, ThePlateIsThePillOverADarkScreen) {
    const GripStyle dark = PillController::gripStyle(PillPalette::dark());
    EXPECT_TRUE(dark.isDark);
    EXPECT_FALSE(dark.isActive);
    // The chip colour is opaque, so it is the plate.
    EXPECT_NEAR(dark.plate.r, 0x2A / 255.0, 1e-9);
    EXPECT_EQ(dark.plate.a, 1);
    const GripStyle light = PillController::gripStyle(PillPalette::light());
    EXPECT_FALSE(light.isDark);
    // Translucent chips mix with the background laid over the backdrop.
    const GripStyle smoked = PillController::gripStyle(PillPalette::smokedGlass());
    const double a1 = 0xC2 / 255.0, a2 = 0x1A / 255.0;
    const double c1 = (0x16 / 255.0) * a1 + (0x1B / 255.0) * (1 - a1);
    EXPECT_NEAR(smoked.plate.r, 1.0 * a2 + c1 * (1 - a2), 1e-9);
    EXPECT_TRUE(smoked.isDark);
}

}  // namespace
}  // namespace orvanta
