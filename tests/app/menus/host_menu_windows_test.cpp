#include "app/menus/host_menu_windows.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <set>

#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;

xcb_connection_t* toolkit() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The windows whose end the toolkit's connection has been told of, each asked for on the window itself:
// every event the same program's requests brought before has been handled by then.
class Gone final : public QAbstractNativeEventFilter {
public:
    Gone() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~Gone() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    void watch(xcb_window_t window) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(toolkit(), window, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(toolkit(), xcb_get_input_focus(toolkit()), nullptr));
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY)
            windows.insert(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        return false;
    }
    std::set<xcb_window_t> windows;
};

// A tray host: another program's connection, whose menu is windows of its own above all others.
class Host {
public:
    Host() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Host() { xcb_disconnect(c_); }
    bool ok() const { return xcb_connection_has_error(c_) == 0; }

    xcb_window_t map(bool overrideRedirect) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const xcb_window_t window = xcb_generate_id(c_);
        const uint32_t values[] = {screen->white_pixel, overrideRedirect ? 1u : 0u};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 200, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, window);
        // Made on the server before this returns: the program may ask about it at once.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return window;
    }
    void unmap(xcb_window_t window) {
        xcb_unmap_window(c_, window);
        xcb_flush(c_);
    }
    void destroy(xcb_window_t window) {
        xcb_destroy_window(c_, window);
        xcb_flush(c_);
    }
    // Waits until the program has seen everything this host did so far.
    void settle(Gone& gone) {
        const xcb_window_t marker = map(false);
        gone.watch(marker);
        destroy(marker);
        ASSERT_TRUE(testing::runEventsUntil([&] { return gone.windows.count(marker) > 0; }));
    }

private:
    xcb_connection_t* c_;
};

class X11HostMenuWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != "xcb")
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        ASSERT_TRUE(host.ok());
    }
    void make(std::chrono::milliseconds bound) {
        this->bound = bound;
        watch = std::make_unique<HostMenuWindows>(
            toolkit(), [this] { ++closings; }, bound);
    }
    // What is checked is what the bound does: the events run until it has passed, with room to spare.
    void runPastTheBound() {
        QElapsedTimer clock;
        clock.start();
        testing::runEventsUntil([&] { return clock.elapsed() > 2 * bound.count(); }, int(3 * bound.count()));
    }

    Host host;
    Gone gone;
    std::unique_ptr<HostMenuWindows> watch;
    std::chrono::milliseconds bound{};
    int closings = 0;
};

// As Xfce's panel shows its menu: a small window that holds its grab and the menu itself, both above
// all others, and a submenu later; the menu is closed once the last of them is gone, and only then.
TEST_F(X11HostMenuWindows, TheMenuIsOpenWhileAWindowTheHostShowedSinceItAskedIsOnScreen) {
    make(10s);
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        watch->asked();
        const xcb_window_t grab = host.map(true);
        const xcb_window_t menu = host.map(true);
        const xcb_window_t submenu = host.map(true);
        host.unmap(submenu);
        host.unmap(menu);
        host.settle(gone);
        EXPECT_EQ(closings, opening - 1) << "closed while a window of the host's still showed";
        host.destroy(grab);
        host.destroy(menu);
        host.destroy(submenu);
        ASSERT_TRUE(testing::runEventsUntil([&] { return closings == opening; }));
        EXPECT_FALSE(watch->watching());
    }
    // Nothing more is told once it closed.
    host.map(true);
    host.settle(gone);
    EXPECT_EQ(closings, 3);
}

// A request after which the host shows nothing, or only what is not its menu (a window the window
// manager places, one of the program's own), is a menu closed once the bound has passed.
TEST_F(X11HostMenuWindows, WithoutAWindowOfTheHostsTheMenuClosesAtTheBound) {
    make(1s);
    QWindow ours;
    ours.setFlags(Qt::ToolTip);
    ours.setGeometry(10, 10, 50, 50);
    watch->asked();
    const xcb_window_t managed = host.map(false);
    ours.show();
    ASSERT_TRUE(testing::runEventsUntil([&] { return ours.isExposed(); }));
    ASSERT_TRUE(testing::runEventsUntil([&] { return closings == 1; }));
    host.destroy(managed);
}

// A menu said to be closed another way (the host said so, or the menu is the program's own) is told of
// no more; a host asking again while its menu still shows keeps it open until those windows go.
TEST_F(X11HostMenuWindows, AForgottenMenuIsToldOfNoMoreAndARequestAgainKeepsWhatShows) {
    make(300ms);
    watch->asked();
    const xcb_window_t first = host.map(true);
    watch->forget();
    EXPECT_FALSE(watch->watching());
    host.destroy(first);
    host.settle(gone);
    runPastTheBound();
    EXPECT_EQ(closings, 0);

    watch->asked();
    const xcb_window_t menu = host.map(true);
    host.settle(gone);
    watch->asked();
    runPastTheBound();
    EXPECT_EQ(closings, 0) << "the menu that still shows was taken as closed";
    host.destroy(menu);
    ASSERT_TRUE(testing::runEventsUntil([&] { return closings == 1; }));
}

}  // namespace
}  // namespace orvanta
