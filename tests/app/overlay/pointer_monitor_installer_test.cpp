#include "app/overlay/pointer_monitor_installer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <memory>
#include <vector>

#include "app/overlay/grip_panel.h"
#include "app/overlay/notice_panel.h"
#include "app/overlay/screen_space.h"
#include "input/x11/x11_connection.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"
#include "support/x11_test_env.h"
#include "system/loop/qt_main_loop.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvanta {
namespace {

using T = PointerEventType;

void xdotool(const std::string& arguments) {
    ASSERT_TRUE(testing::run("xdotool " + arguments)) << arguments;
}

class X11PointerMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        }
        auto opened = X11Connection::open(&loop_);
        ASSERT_TRUE(opened);
        connection_ = *opened;
        installer_ = PointerMonitorInstaller::live(connection_);
        xdotool("mousemove 3 3");
    }

    // A motion the way a mouse makes one (a warp, as `xdotool mousemove` does, is no device motion).
    void moveBy(int x, int y) {
        if (!tool_) {
            tool_ = testing::openDisplay();
        }
        XTestFakeMotionEvent(tool_.get(), -1, x, y, 0);
        XFlush(tool_.get());
    }

    static std::vector<T> types(const std::vector<PointerMonitorEvent>& events) {
        std::vector<T> out;
        for (const auto& e : events) {
            out.push_back(e.type);
        }
        return out;
    }

    QtMainLoop loop_;
    std::shared_ptr<X11Connection> connection_;
    PointerMonitorInstaller installer_;
    DisplayHandle tool_;  // another client, as a mouse is
};

TEST_F(X11PointerMonitors, GlobalMonitorsSeeClicksElsewhereAndLocalOnesTheOverlaysOwn) {
    std::vector<PointerMonitorEvent> global, local;
    const auto clicks = PointerEventMask::of(T::leftDown) | PointerEventMask::of(T::leftUp);
    auto globalToken = installer_.addGlobal(clicks | PointerEventMask::of(T::rightDown),
                                            [&](const PointerMonitorEvent& e) { global.push_back(e); });
    auto localToken = installer_.addLocal(clicks, [&](const PointerMonitorEvent& e) {
        local.push_back(e);
        return std::optional(e);
    });
    ASSERT_TRUE(globalToken);
    ASSERT_TRUE(localToken);

    // Over nothing of ours: the global monitor, at the pointer's place, in our upward space.
    xdotool("mousemove --sync 700 500 click 1 click 3");
    ASSERT_TRUE(testing::runEventsUntil([&] { return global.size() >= 3; }));
    EXPECT_EQ(types(global), (std::vector<T>{T::leftDown, T::leftUp, T::rightDown}));
    EXPECT_EQ(global[0].location, ScreenSpace::fromQt(QPointF(700, 500)));
    EXPECT_EQ(global[2].buttonNumber, 1);
    EXPECT_EQ(global[0].window, nullptr);
    EXPECT_TRUE(local.empty());

    // On a panel that takes clicks: the local monitor only, told which window.
    NoticePanel notice;
    notice.setFrame({300, 300, notice.contentSize().width, notice.contentSize().height});
    notice.window().show();
    testing::runEventsUntil([&] { return notice.window().isExposed(); });
    const QPointF inside = ScreenSpace::toQt(ScreenPoint{310, 305});
    global.clear();
    xdotool("mousemove --sync " + std::to_string(int(inside.x())) + " " + std::to_string(int(inside.y())) +
            " click 1");
    ASSERT_TRUE(testing::runEventsUntil([&] { return local.size() >= 2; }));
    EXPECT_EQ(types(local), (std::vector<T>{T::leftDown, T::leftUp}));
    EXPECT_EQ(local[0].window, &notice.window());
    testing::runEventsFor(100);
    EXPECT_TRUE(global.empty());

    // A panel that lets clicks through is not in the way: the click belongs to whatever is below.
    GripPanel grip(false);
    grip.setFrame({900, 300, 72, 18});
    grip.window().fade(1, 0);
    grip.window().show();
    testing::runEventsUntil([&] { return grip.window().isExposed(); });
    const QPointF onGrip = ScreenSpace::toQt(ScreenPoint{930, 308});
    local.clear();
    xdotool("mousemove --sync " + std::to_string(int(onGrip.x())) + " " + std::to_string(int(onGrip.y())) +
            " click 1");
    ASSERT_TRUE(testing::runEventsUntil([&] { return global.size() >= 2; }));
    EXPECT_EQ(types(global), (std::vector<T>{T::leftDown, T::leftUp}));
    EXPECT_TRUE(local.empty());

    // A removed monitor hears nothing more.
    globalToken->remove();
    global.clear();
    xdotool("mousemove --sync 600 600 click 1");
    testing::runEventsFor(150);
    EXPECT_TRUE(global.empty());
}

TEST_F(X11PointerMonitors, MovesDragsAndTheButtonState) {
    std::vector<PointerMonitorEvent> seen;
    auto token = installer_.addGlobal(PointerEventMask::of(T::moved) | PointerEventMask::of(T::leftDragged),
                                      [&](const PointerMonitorEvent& e) { seen.push_back(e); });
    ASSERT_TRUE(token);
    moveBy(400, 400);
    ASSERT_TRUE(testing::runEventsUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back().type, T::moved);
    EXPECT_EQ(installer_.location(), ScreenSpace::fromQt(QPointF(400, 400)));
    EXPECT_FALSE(installer_.isButtonDown());

    xdotool("mousedown 1");
    EXPECT_TRUE(testing::runEventsUntil([&] { return installer_.isButtonDown(); }));
    seen.clear();
    moveBy(450, 420);
    ASSERT_TRUE(testing::runEventsUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back().type, T::leftDragged);
    EXPECT_EQ(seen.back().location, ScreenSpace::fromQt(QPointF(450, 420)));
    xdotool("mouseup 1");
    EXPECT_TRUE(testing::runEventsUntil([&] { return !installer_.isButtonDown(); }));
}

TEST(PointerMonitorInstaller, TheInertInstallerInstallsNothing) {
    const PointerMonitorInstaller inert = PointerMonitorInstaller::inert();
    EXPECT_EQ(inert.addGlobal(PointerEventMask::of(T::leftDown), [](const PointerMonitorEvent&) {}), nullptr);
    EXPECT_EQ(inert.addLocal(PointerEventMask::of(T::leftDown),
                             [](const PointerMonitorEvent& e) { return std::optional(e); }),
              nullptr);
    EXPECT_EQ(inert.location(), (ScreenPoint{0, 0}));
    EXPECT_FALSE(inert.isButtonDown());
}

}  // namespace
}  // namespace orvanta
