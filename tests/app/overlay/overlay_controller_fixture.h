#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/overlay/overlay_controller.h"
#include "app/overlay/screen_space.h"
#include "core/catalogue/built_in_themes.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/qt_event_loop.h"
#include "support/recording_key_poster.h"
#include "support/screen_pixel.h"
#include "support/x11_test_env.h"
#include "system/loop/qt_main_loop.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvanta::testing {

// A board controller on the X server with a real renderer and windows, a hand-moved clock and a timer
// that fires when the test says.
class OverlayControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        }
        // Nothing of ours under the pointer when a test starts.
        run("xdotool mousemove 2 2");
        store = std::make_unique<SettingsStore>(defaults);
        displays = ScreenSpace::liveDisplays();
    }

    OverlayController& make(OverlayControllerParts extra = {}) {
        const auto scene = gfx::Scene::make();
        RenderOptions options;
        options.unit = 38;
        renderer = std::make_shared<KeyboardRenderer>(geometry, BuiltInThemes::spaceBlack(), LegendSet{},
                                                      options, RenderThread::main(), scene);
        OverlayControllerParts parts = std::move(extra);
        parts.renderer = renderer;
        parts.settings = store.get();
        parts.displays = [this] { return displays; };
        parts.clock = [this] { return now; };
        parts.onInteractChange = [this](bool on) { interactChanges.push_back(on); };
        if (!parts.keyPoster) {
            parts.keyPoster = poster;
        }
        parts.scheduler = &scheduler;
        parts.animated = animated;
        parts.typingSettings = [] { return TypingSettings{0.5, 0.125, false}; };
        controller = std::make_unique<OverlayController>(std::move(parts));
        controller->onBoardFrameChange = [this](const ScreenRect& frame) { frames.push_back(frame); };
        return *controller;
    }

    // The live pointer monitors over the shared connection, as the program installs them.
    PointerMonitorInstaller liveMonitors() {
        if (!connection) {
            auto opened = X11Connection::open(&loop);
            EXPECT_TRUE(opened);
            if (opened) {
                connection = *opened;
            }
        }
        return PointerMonitorInstaller::live(connection);
    }

    // Moves the pointer the way a mouse does (a warp, as `xdotool mousemove` makes, is no device
    // motion and reaches no monitor), then lets the program see it.
    void fakeMove(QPoint p) {
        if (!tool) {
            tool = openDisplay();
        }
        XTestFakeMotionEvent(tool.get(), -1, p.x(), p.y(), 0);
        XSync(tool.get(), False);
        runEventsFor(30);
    }
    void fakeButton(bool down) {
        if (!tool) {
            tool = openDisplay();
        }
        XTestFakeButtonEvent(tool.get(), 1, down ? True : False, 0);
        XSync(tool.get(), False);
        runEventsFor(30);
    }
    // The pointer comes to `p` and clicks there at once, as a tap on a touch screen or a script does:
    // the server has the press before the program can have seen the pointer arrive.
    void fakeTap(QPoint p) {
        if (!tool) {
            tool = openDisplay();
        }
        XTestFakeMotionEvent(tool.get(), -1, p.x(), p.y(), 0);
        XTestFakeButtonEvent(tool.get(), 1, True, 0);
        XTestFakeButtonEvent(tool.get(), 1, False, 0);
        XSync(tool.get(), False);
        runEventsFor(30);
    }
    // The top-level window the X server gives a click at `p` to: the one under the pointer there whose
    // input shape holds it.
    Window windowTakingClicksAt(QPoint p) {
        fakeMove(p);
        return windowUnderPointer(tool.get());
    }

    // Applies the default look at 38-point keys and shows the board.
    void showBoard(double unit = 38) {
        controller->apply(BuiltInThemes::spaceBlack(), geometry, LegendSet{}, unit);
        controller->show();
        runEventsUntil([&] { return controller->boardPanel().window().isExposed(); });
        // Let the first frame reach the server.
        runEventsFor(50);
    }

    // Where a cap's centre is on the X screen.
    QPoint capOnScreen(KeyID key) {
        const auto cap = controller->renderer().capFrame(key);
        EXPECT_TRUE(cap.has_value());
        const ScreenRect board = controller->boardFrame();
        const ScreenPoint centre{board.x + cap->center().x(), board.maxY() - cap->center().y()};
        const QPointF q = ScreenSpace::toQt(centre);
        return {int(std::lround(q.x())), int(std::lround(q.y()))};
    }

    // The same, in the board window's points from its top left, as a click there reports it.
    QPointF capInWindow(KeyID key) {
        const auto cap = controller->renderer().capFrame(key);
        EXPECT_TRUE(cap.has_value());
        const ShadowRoom& room = controller->windowRoom();
        const double upward = room.bottom + controller->boardFrame().height - cap->center().y();
        return {room.left + cap->center().x(), controller->windowRoomFrame().height - upward};
    }

    static QPoint onScreen(ScreenPoint p) {
        const QPointF q = ScreenSpace::toQt(p);
        return {int(std::lround(q.x())), int(std::lround(q.y()))};
    }

    static void xdotool(const std::string& arguments) {
        ASSERT_TRUE(run("xdotool " + arguments)) << arguments;
    }
    static void moveTo(QPoint p) {
        xdotool("mousemove --sync " + std::to_string(p.x()) + " " + std::to_string(p.y()));
    }

    // Fires the controller's timer at its deadline.
    void fireAt(double time) {
        now = time;
        scheduler.fire();
    }

    // Outlive the controller, whose monitors read the connection.
    QtMainLoop loop;
    std::shared_ptr<X11Connection> connection;
    DisplayHandle tool;  // another client, as a mouse is
    KeyboardGeometry geometry = KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    MemoryUserDefaults defaults;
    std::unique_ptr<SettingsStore> store;
    ManualScheduler scheduler;
    double now = 0;
    std::vector<DisplayInfo> displays;
    std::shared_ptr<RecordingKeyPoster> poster = std::make_shared<RecordingKeyPoster>();
    std::shared_ptr<KeyboardRenderer> renderer;
    std::unique_ptr<OverlayController> controller;
    std::vector<bool> interactChanges;
    std::vector<ScreenRect> frames;
    // Fades at once unless a test asks for them to take their time.
    bool animated = false;
};

}  // namespace orvanta::testing
