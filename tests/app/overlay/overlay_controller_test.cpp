#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QProcess>

#include "overlay_controller_fixture.h"
#include "support/cannot_run.h"
#include "support/fixture_process.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xutil.h>

namespace orvanta {
namespace {

using X11OverlayController = testing::OverlayControllerTest;

KeyStateSnapshot pressing(std::initializer_list<KeyID> keys) {
    KeyStateSnapshot snapshot;
    for (KeyID key : keys) {
        snapshot.pressed.insert(key);
    }
    return snapshot;
}

TEST_F(X11OverlayController, PlacesTheBoardAndAPressLightsItsCapOnScreen) {
    make();
    // Nothing is placed before a look arrives.
    EXPECT_EQ(controller->boardFrame(), ScreenRect{});
    showBoard();
    const DisplayInfo& display = displays.front();
    const ScreenRect board = controller->boardFrame();
    // Centred, 24 points above the bottom of the visible frame, at the configured size.
    EXPECT_NEAR(board.midX(), display.visibleFrame.midX(), 0.5);
    EXPECT_EQ(board.y, display.visibleFrame.y + OverlayPlacement::defaultBottomInset);
    EXPECT_EQ(controller->drawnUnit(), 38);
    EXPECT_EQ(controller->displayID(), display.id);
    EXPECT_TRUE(controller->boardPanel().window().isVisible());
    EXPECT_EQ(controller->boardPanel().window().title(), "Orvanta Keyboard");
    EXPECT_TRUE(controller->boardPanel().window().isClickThrough());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), board);

    const QPoint a = capOnScreen(KeyID::keyA);
    const QRgb before = testing::screenPixel(a.x(), a.y());
    {
        gfx::TransactionScope transaction(*renderer->scene());
        controller->render(pressing({KeyID::keyA}));
    }
    EXPECT_TRUE(testing::runEventsUntil([&] { return testing::screenPixel(a.x(), a.y()) != before; }));
    testing::saveScreen("board-a-pressed");
    // Another cap is left as it was.
    const QPoint s = capOnScreen(KeyID::keyS);
    const QRgb other = testing::screenPixel(s.x(), s.y());
    {
        gfx::TransactionScope transaction(*renderer->scene());
        controller->render(pressing({}));
    }
    EXPECT_TRUE(testing::runEventsUntil([&] { return testing::screenPixel(a.x(), a.y()) == before; }));
    EXPECT_EQ(testing::screenPixel(s.x(), s.y()), other);

    controller->hide();
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(controller->boardPanel().window().isVisible());
    controller->show();
    EXPECT_TRUE(controller->boardPanel().window().isVisible());
}

TEST_F(X11OverlayController, ABoardTooWideForItsDisplayIsDrawnSmallerUntilThereIsRoom) {
    make();
    showBoard();
    const double width = controller->boardFrame().width;
    // A display narrower than the board and its margins.
    displays = {{"narrow", {0, 0, width / 2 + 24, 1000}, true, 1}};
    controller->screenParametersChanged();
    const double k = (width / 2) / width;
    EXPECT_NEAR(controller->drawnUnit(), 38 * k, 1e-9);
    EXPECT_NEAR(controller->boardFrame().width, width / 2, 0.5);
    EXPECT_EQ(controller->unit(), 38);
    EXPECT_EQ(controller->boardFrame().y, 24);
    displays = ScreenSpace::liveDisplays();
    controller->screenParametersChanged();
    EXPECT_EQ(controller->drawnUnit(), 38);

    // An override's unit draws the board at that size; the same override again changes nothing.
    const std::size_t before = frames.size();
    controller->setPlacementOverride(PlacementOverride{std::nullopt, std::nullopt, 30.0});
    EXPECT_EQ(controller->drawnUnit(), 30);
    EXPECT_EQ(frames.size(), before + 1);
    controller->setPlacementOverride(PlacementOverride{std::nullopt, std::nullopt, 30.0});
    EXPECT_EQ(frames.size(), before + 1);
    controller->setPlacementOverride(std::nullopt);
    EXPECT_EQ(controller->drawnUnit(), 38);
}

TEST_F(X11OverlayController, RestingPointerDimsTheBoardAndLeavingBringsItBack) {
    make();
    showBoard();
    const ScreenRect board = controller->boardFrame();
    const ScreenPoint inside{board.midX(), board.midY()};
    // Under a compositor a hidden panel may stay mapped, fully transparent.
    auto gripShows = [&] {
        const PanelWindow& grip = controller->gripPanel().window();
        return grip.isVisible() && (!PanelWindow::compositorActive() || grip.opacity() > 0);
    };
    // The grip shows only while the pointer is over the board.
    EXPECT_FALSE(gripShows());
    now = 10;
    controller->pointerMoved(inside);
    EXPECT_TRUE(controller->gripPanel().isRevealed);
    EXPECT_TRUE(testing::runEventsUntil(gripShows));
    EXPECT_EQ(controller->armedDeadline(), 10.5);
    fireAt(10.5);
    EXPECT_EQ(controller->boardAlpha(), OverlayController::hoverFadedAlpha);
    now = 11;
    controller->pointerMoved({board.maxX() + 50, board.maxY() + 200});
    EXPECT_EQ(controller->boardAlpha(), 1.0);
    EXPECT_FALSE(controller->gripPanel().isRevealed);
    EXPECT_TRUE(testing::runEventsUntil([&] { return !gripShows(); }));

    // While the interaction mode is on, the board stays at full strength.
    controller->pointerMoved(inside);
    controller->toggleInteract();
    fireAt(11.5);
    EXPECT_EQ(controller->boardAlpha(), 1.0);
}

// A warp reaches no monitor, so the pointer's place is looked at while it is on the board: often at
// first, then less and less often while it rests, and the look after a warp still ends the hover.
TEST_F(X11OverlayController, APointerRestingOnTheBoardIsLookedAtLessOftenAndAWarpStillEndsTheHover) {
    ScreenPoint pointer{0, 0};
    OverlayControllerParts parts;
    PointerMonitorInstaller monitors = PointerMonitorInstaller::inert();
    monitors.location = [&] { return pointer; };
    parts.pointerMonitors = monitors;
    make(std::move(parts));
    showBoard();
    const ScreenRect board = controller->boardFrame();
    pointer = {board.midX(), board.midY()};
    now = 10;
    controller->pointerMoved(pointer);
    std::vector<double> fired;
    while (controller->armedDeadline() && *controller->armedDeadline() < 14) {
        fired.push_back(*controller->armedDeadline());
        fireAt(fired.back());
    }
    // The hover fade's end at 10.5 among the looks.
    EXPECT_EQ(fired, (std::vector<double>{10.25, 10.5, 10.75, 11.75, 12.75, 13.75}));
    EXPECT_EQ(controller->boardAlpha(), OverlayController::hoverFadedAlpha);

    pointer = {board.maxX() + 50, board.maxY() + 200};
    ASSERT_EQ(controller->armedDeadline(), 14.75);
    fireAt(14.75);
    EXPECT_EQ(controller->boardAlpha(), 1.0);
    EXPECT_FALSE(controller->gripPanel().isRevealed);

    // Back on the board, it is looked at as often as at first.
    now = 20;
    pointer = {board.midX() + 5, board.midY()};
    controller->pointerMoved(pointer);
    EXPECT_EQ(controller->armedDeadline(), 20.25);
}

TEST_F(X11OverlayController, IdleFadeAndWhatBringsTheBoardBack) {
    make();
    showBoard();
    controller->setIdleFadeSeconds(5.0);
    EXPECT_EQ(controller->armedDeadline(), 5.0);
    fireAt(5);
    EXPECT_TRUE(controller->isIdleFaded());
    EXPECT_EQ(controller->boardAlpha(), 0);
    // Without a compositor a faded board is off the screen.
    if (!PanelWindow::compositorActive()) {
        EXPECT_FALSE(controller->boardPanel().window().isVisible());
    }
    now = 7;
    controller->render(pressing({KeyID::keyQ}));
    EXPECT_FALSE(controller->isIdleFaded());
    EXPECT_EQ(controller->boardAlpha(), 1.0);
    EXPECT_TRUE(controller->boardPanel().window().isVisible());
    // A held key keeps it up; its release starts the time again.
    EXPECT_EQ(controller->armedDeadline(), std::nullopt);
    now = 8;
    controller->render(pressing({}));
    EXPECT_EQ(controller->armedDeadline(), 13.0);
    // A face shown keeps it up too.
    FaceLabels face;
    face.face = BoardFace::toolKeys();
    controller->apply(face);
    fireAt(13);
    EXPECT_FALSE(controller->isIdleFaded());
    controller->apply(std::optional<FaceLabels>());
    fireAt(18);
    EXPECT_TRUE(controller->isIdleFaded());
    // Clearing the setting while faded brings the board back at once.
    controller->setIdleFadeSeconds(std::nullopt);
    EXPECT_FALSE(controller->isIdleFaded());
    EXPECT_FALSE(scheduler.isArmed());
}

TEST_F(X11OverlayController, NoticesOnTheBoardAndBesideIt) {
    make();
    showBoard();
    now = 1;
    controller->showNotice("Layer off", 3);
    EXPECT_EQ(renderer->notice(), "Layer off");
    now = 3;
    controller->showNotice("Layer on", 3);
    fireAt(4);
    EXPECT_EQ(renderer->notice(), "Layer on");
    fireAt(6);
    EXPECT_EQ(renderer->notice(), std::nullopt);

    controller->showPermissionNotice(true);
    controller->showPermissionNotice(true);
    EXPECT_TRUE(controller->isNoticeAttached());
    EXPECT_TRUE(controller->noticePanel().isVisible());
    // Above the grip, left-aligned with the board.
    const ScreenRect notice = controller->noticePanel().frame();
    EXPECT_EQ(notice.x, controller->boardFrame().x);
    EXPECT_EQ(notice.y, std::round(controller->boardFrame().maxY() + 9 + 5));
    EXPECT_EQ(controller->occupiedFrame().maxY(), notice.maxY());
    controller->showPermissionNotice(false);
    EXPECT_FALSE(controller->noticePanel().isVisible());
    EXPECT_EQ(controller->occupiedFrame().height, controller->boardFrame().height + 9);
}

TEST_F(X11OverlayController, ADockedPillKeepsItsRoomAboveTheBoard) {
    OverlaySettings settings;
    settings.mode = OverlayMode::both;
    store->setValue(settings);
    make();
    showBoard();
    const ScreenRect alone = controller->boardFrame();
    controller->setDocksPill(true);
    EXPECT_EQ(controller->dockRoom(), 60 * store->value().pill.scale() + 19);
    EXPECT_EQ(controller->occupiedFrame().height, alone.height + controller->dockRoom());
    EXPECT_EQ(controller->boardFrame().y, alone.y);
}

TEST_F(X11OverlayController, HidingWithoutAnimationIsAtOnceAndEndsClickToType) {
    OverlayControllerParts parts;
    make(std::move(parts));
    showBoard();
    // Animated hides need a live fade; this controller is not animated, so the board goes at once.
    controller->setNextHideFade(0.3);
    controller->hide();
    EXPECT_FALSE(controller->boardPanel().window().isVisible());
    EXPECT_EQ(controller->nextHideFade(), std::nullopt);
    // Hiding turns Click to Type off and says so.
    controller->show();
    controller->toggleClickToType();
    EXPECT_TRUE(controller->isClickToTypeOn());
    controller->hide();
    EXPECT_FALSE(controller->isClickToTypeOn());
    EXPECT_EQ(interactChanges, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// With a compositing manager the board fades by its window's opacity instead of leaving the screen.
class X11OverlayControllerComposited : public testing::OverlayControllerTest {
protected:
    void SetUp() override {
        testing::OverlayControllerTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ORVANTA_START_FIXTURE_UNTIL([] { return PanelWindow::compositorActive(); }, compositor_, "xcompmgr");
    }
    void TearDown() override {
        controller.reset();
        if (compositor_.state() != QProcess::NotRunning) {
            compositor_.terminate();
            compositor_.waitForFinished(3000);
        }
    }

private:
    QProcess compositor_;
};

TEST_F(X11OverlayControllerComposited, HoverAndIdleFadesChangeTheWindowsOpacity) {
    make();
    showBoard();
    const ScreenRect board = controller->boardFrame();
    controller->pointerMoved({board.midX(), board.midY()});
    fireAt(0.5);
    PanelWindow& window = controller->boardPanel().window();
    EXPECT_TRUE(testing::runEventsUntil([&] { return std::abs(window.opacity() - 0.15) < 0.01; }));
    EXPECT_TRUE(window.isVisible());
    controller->pointerMoved({board.midX(), board.maxY() + 300});
    EXPECT_TRUE(testing::runEventsUntil([&] { return window.opacity() > 0.99; }));

    controller->setIdleFadeSeconds(5.0);
    fireAt(now + 5);
    EXPECT_TRUE(controller->isIdleFaded());
    EXPECT_TRUE(testing::runEventsUntil([&] { return window.opacity() < 0.01; }));
    // No picture to cut out: the shape stays whole and the alpha shows through.
    EXPECT_TRUE(window.shape().isEmpty());
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// A board off screen (the pill alone while typing) is not drawn again for every key: it shows the keys
// as they are when it comes back, pressed or let go meanwhile.
TEST_F(X11OverlayController, AHiddenBoardTakesTheKeysAsTheyAreWhenItShows) {
    make();
    showBoard();
    const QPoint a = capOnScreen(KeyID::keyA);
    const QRgb rest = testing::screenPixel(a.x(), a.y());
    controller->hide();
    auto render = [&](std::initializer_list<KeyID> keys) {
        gfx::TransactionScope transaction(*renderer->scene());
        controller->render(pressing(keys));
    };
    render({KeyID::keyA});
    EXPECT_FALSE(renderer->isLit(KeyID::keyA));
    controller->show();
    EXPECT_TRUE(renderer->isLit(KeyID::keyA));
    EXPECT_TRUE(testing::runEventsUntil([&] { return testing::screenPixel(a.x(), a.y()) != rest; }));

    controller->hide();
    render({});
    EXPECT_TRUE(renderer->isLit(KeyID::keyA));
    controller->show();
    EXPECT_FALSE(renderer->isLit(KeyID::keyA));
}

// A key is on screen once the loop's pass ends, before it waits, also while other caps animate: it does
// not wait for the display's next refresh, which the steps of a fade and of a rise ride.
TEST_F(X11OverlayController, APressIsPaintedAtOnceWhileOtherCapsAnimate) {
    make();
    showBoard();
    auto render = [&](std::initializer_list<KeyID> keys) {
        gfx::TransactionScope transaction(*renderer->scene());
        controller->render(pressing(keys));
    };
    auto pressShowsBeforeTheLoopWaits = [&](KeyID key) {
        const QPoint p = capOnScreen(key);
        const QRgb rest = testing::screenPixel(p.x(), p.y());
        render({key});
        // What runs when the loop has nothing left to do and is about to wait; no timer fires.
        Q_EMIT QAbstractEventDispatcher::instance()->aboutToBlock();
        return testing::screenPixel(p.x(), p.y()) != rest;
    };
    render({KeyID::keyF});
    testing::runEventsFor(60);
    render({});
    testing::runEventsFor(190);
    // A quarter of a second after the last key, its fade still runs.
    ASSERT_TRUE(renderer->cap(KeyID::keyF)->pressOverlay()->hasAnimations());
    EXPECT_TRUE(pressShowsBeforeTheLoopWaits(KeyID::keyJ));
    testing::runEventsFor(40);
    render({});
    testing::runEventsFor(20);
    // The cap let go rises at every refresh.
    EXPECT_TRUE(pressShowsBeforeTheLoopWaits(KeyID::keyK));
    render({});
    testing::runEventsFor(400);
}

// The board as the X server shows it after each key, read from the root window once it stands still:
// wherever the board's picture is opaque (the plate and everything on it), the screen shows exactly what
// a compositor that has seen none of the keys paints of the board's tree then, the window's own picture
// being that too. Caps light and unlight with nothing of an earlier frame left: a cap held, let go, a
// shortcut held and let go, a press while another key's fade runs. Without a compositing manager, and
// under one that paints the screen itself.
class X11BoardFrames : public testing::OverlayControllerTest,
                       public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        testing::OverlayControllerTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        const std::string manager = GetParam();
        if (!manager.empty()) {
            ORVANTA_START_FIXTURE_UNTIL([] { return PanelWindow::compositorActive(); }, compositor_,
                                        QString::fromStdString(manager), "--backend", "xrender", "--config",
                                        "/dev/null");
        }
        display_ = testing::openDisplay();
        ASSERT_TRUE(display_);
    }
    void TearDown() override {
        controller.reset();
        if (compositor_.state() != QProcess::NotRunning) {
            compositor_.terminate();
            compositor_.waitForFinished(3000);
        }
    }

    // The part of the board's window on the screen, in the window's pixels.
    QRect shownPart() {
        const QRect window = controller->boardPanel().window().geometry();
        const Screen* screen = DefaultScreenOfDisplay(display_.get());
        return (window & QRect(0, 0, WidthOfScreen(screen), HeightOfScreen(screen)))
            .translated(-window.topLeft());
    }
    // The root window's pixels under that part, once two reads a little apart agree.
    QImage onScreen() {
        const QRect window = shownPart().translated(controller->boardPanel().window().geometry().topLeft());
        QImage last;
        for (int tries = 0; tries < 60; ++tries) {
            XImage* image =
                XGetImage(display_.get(), DefaultRootWindow(display_.get()), window.x(), window.y(),
                          unsigned(window.width()), unsigned(window.height()), AllPlanes, ZPixmap);
            if (image == nullptr) {
                return {};
            }
            QImage now(window.size(), QImage::Format_RGB32);
            for (int y = 0; y < window.height(); ++y) {
                for (int x = 0; x < window.width(); ++x) {
                    now.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xFF000000u);
                }
            }
            XDestroyImage(image);
            if (now == last) {
                return now;
            }
            last = now;
            testing::runEventsFor(20);
        }
        return last;
    }

    // What is wrong with the screen and the window's picture against a fresh paint of the tree, or nothing.
    std::string judged() {
        LayerHost& host = controller->boardPanel().host();
        const QImage& shown = host.compositor().image();
        const double scale = host.scale();
        gfx::Compositor fresh(host.sharedScene(), host.compositor().root(),
                              QSizeF(shown.width() / scale, shown.height() / scale), scale);
        fresh.paint(host.scene().now());
        const QImage expected = fresh.image();
        if (shown != expected) {
            return "the window's picture is not a fresh paint's";
        }
        const QRect part = shownPart();
        const QImage screen = onScreen();
        if (part.isEmpty() || screen.size() != part.size() || !expected.rect().contains(part)) {
            return "the window is not on the screen as its picture";
        }
        int opaque = 0;
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                const QRgb want = expected.pixel(part.left() + x, part.top() + y);
                if (qAlpha(want) != 255) {
                    continue;
                }
                ++opaque;
                if ((screen.pixel(x, y) & 0xFFFFFFu) != (want & 0xFFFFFFu)) {
                    return "the screen differs at " + std::to_string(part.left() + x) + "," +
                           std::to_string(part.top() + y);
                }
            }
        }
        return opaque > part.width() * part.height() / 4 ? std::string() : "too little of it is opaque";
    }

    void render(std::initializer_list<KeyID> keys) {
        gfx::TransactionScope transaction(*renderer->scene());
        controller->render(pressing(keys));
    }

    DisplayHandle display_;
    QProcess compositor_;
};

TEST_P(X11BoardFrames, AfterEachKeyTheScreenShowsWhatAFreshPaintWould) {
    animated = true;
    make();
    showBoard();
    EXPECT_EQ(judged(), "") << "at rest";
    // Each step, and how long after it the screen is read: held keys at once, let go once the fades end;
    // a key let go a moment before the next press is not read.
    const struct {
        std::initializer_list<KeyID> held;
        int afterMs;
        const char* what;
    } steps[] = {
        {{KeyID::keyJ}, 0, "j held"},
        {{}, 600, "j let go"},
        {{KeyID::keyJ}, 0, "j held again"},
        {{}, 600, "j let go again"},
        {{KeyID::controlLeft}, 0, "control held"},
        {{KeyID::controlLeft, KeyID::keyC}, 0, "control c held"},
        {{KeyID::controlLeft}, 600, "c let go"},
        {{}, 600, "control let go"},
        {{KeyID::keyK}, 0, "k held"},
        {{}, 100, nullptr},
        {{KeyID::keyJ}, 600, "j held while k faded"},
        {{}, 600, "all let go"},
    };
    for (const auto& step : steps) {
        render(step.held);
        testing::runEventsFor(step.afterMs + 40);
        if (step.what) {
            EXPECT_EQ(judged(), "") << step.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(X11Managers, X11BoardFrames, ::testing::Values("", "picom"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? info.param : "none");
                         });

TEST_F(X11OverlayController, AHideFadeLetsChangesWaitAndShowLandsThemAtOnce) {
    animated = true;
    make();
    showBoard();
    controller->showPermissionNotice(true);
    ASSERT_TRUE(controller->noticePanel().isVisible());
    controller->setNextHideFade(0.25);
    controller->hide();
    // The notice goes at once; the board fades and stays ordered in meanwhile.
    EXPECT_FALSE(controller->noticePanel().isVisible());
    EXPECT_TRUE(controller->boardPanel().window().isOrderedIn());
    // Two looks during the fade: only the second is applied, when the fade is over.
    controller->apply(BuiltInThemes::spaceBlack(), geometry, LegendSet{}, 30);
    controller->apply(BuiltInThemes::spaceBlack(), geometry, LegendSet{}, 48);
    EXPECT_EQ(controller->unit(), 38);
    EXPECT_TRUE(testing::runEventsUntil([&] { return !controller->boardPanel().window().isOrderedIn(); }));
    EXPECT_EQ(controller->unit(), 48);
    // The next hide without a new fade is at once.
    controller->show();
    controller->hide();
    EXPECT_FALSE(controller->boardPanel().window().isOrderedIn());

    // Showing during a fade lands what waited at once, and the fade's late end changes nothing.
    controller->show();
    controller->setNextHideFade(0.25);
    controller->hide();
    controller->apply(BuiltInThemes::spaceBlack(), geometry, LegendSet{}, 30);
    controller->show();
    EXPECT_EQ(controller->unit(), 30);
    EXPECT_TRUE(controller->boardPanel().window().isOrderedIn());
    testing::runEventsFor(400);
    EXPECT_TRUE(controller->boardPanel().window().isOrderedIn());
    EXPECT_TRUE(controller->isShown());
}

}  // namespace
}  // namespace orvanta
