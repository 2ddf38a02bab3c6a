#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/menus/host_menu_windows.h"
#include "app/overlay/dock_windows.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

xcb_connection_t* toolkit() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// How many requests the toolkit's connection has sent so far: the number of the one sent now.
std::uint32_t requestsSoFar() {
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(toolkit());
    std::free(xcb_get_input_focus_reply(toolkit(), cookie, nullptr));
    return cookie.sequence;
}

// Whether the toolkit's connection has been told that a window is gone.
class Gone final : public QAbstractNativeEventFilter {
public:
    Gone() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~Gone() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY)
            last = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        return false;
    }
    xcb_window_t last = XCB_WINDOW_NONE;
};

// Another program, whose window moves.
class Other {
public:
    Other() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Other() { xcb_disconnect(c_); }
    bool ok() const { return xcb_connection_has_error(c_) == 0; }

    // A window on the root, a dock or a menu above the others, made on the server before this returns.
    xcb_window_t map(bool dock) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const xcb_window_t window = xcb_generate_id(c_);
        const uint32_t values[] = {screen->white_pixel, dock ? 0u : 1u};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 400, 30, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (dock) {
            const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE"), kind = atom("_NET_WM_WINDOW_TYPE_DOCK");
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &kind);
        }
        xcb_map_window(c_, window);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return window;
    }
    void move(xcb_window_t window, int y) {
        const uint32_t values[] = {0, uint32_t(y)};
        xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(c_);
    }
    // The root's own configure, as the server sends one when the screen's size is set: here at the size
    // the screen has, as when it comes back to where it was.
    void configureRoot() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        xcb_configure_notify_event_t event{};
        event.response_type = XCB_CONFIGURE_NOTIFY;
        event.event = screen->root;
        event.window = screen->root;
        event.width = screen->width_in_pixels;
        event.height = screen->height_in_pixels;
        xcb_send_event(c_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }
    void unmap(xcb_window_t window) {
        xcb_unmap_window(c_, window);
        xcb_flush(c_);
    }
    // Until the toolkit's connection has handled every event this program's requests brought so far: a
    // window of its own, watched there, is made and ended, and its end is seen.
    void settle(Gone& gone) {
        const xcb_window_t marker = map(false);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(toolkit(), marker, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(toolkit(), xcb_get_input_focus(toolkit()), nullptr));
        xcb_destroy_window(c_, marker);
        xcb_flush(c_);
        ASSERT_TRUE(testing::runEventsUntil([&] { return gone.last == marker; }));
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }
    xcb_connection_t* c_;
};

// Every watcher that adds the root's structure events to the toolkit's connection, made and started;
// `changes` counts what it reports: `appeared` once it has taken in the other program's window, at least
// `gone` once that window, moved about, has gone.
struct Watcher {
    const char* name;
    bool dock;
    std::function<std::shared_ptr<void>(int& changes)> start;
    int appeared;
    int gone;
};

void PrintTo(const Watcher& watcher, std::ostream* out) {
    *out << watcher.name;
}

// Another program on the X display the toolkit is on.
class X11OtherProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != "xcb")
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        ASSERT_TRUE(other.ok());
    }
    Other other;
};

class X11RootCopies : public X11OtherProgram, public ::testing::WithParamInterface<Watcher> {
protected:
    Gone gone;
};

// While a watcher hears of other windows through the root, the toolkit is kept from those moves: on
// each it would read the screens again from the server, round trips on the thread that paints the
// overlay's next frame. Its connection sends almost nothing while another window moves twenty times,
// and the watcher still hears what it listens for.
TEST_P(X11RootCopies, AnotherWindowsMovesCostTheToolkitNoRequests) {
    int changes = 0;
    const std::shared_ptr<void> watcher = GetParam().start(changes);
    const xcb_window_t window = other.map(GetParam().dock);
    other.settle(gone);
    ASSERT_TRUE(testing::runEventsUntil([&] { return changes == GetParam().appeared; })) << GetParam().name;
    const std::uint32_t before = requestsSoFar();
    // Each move handled before the next, as moves come between keys: the toolkit folds moves that wait
    // together into one.
    constexpr int moves = 20;
    for (int i = 1; i <= moves; ++i) {
        other.move(window, 40 + i);
        other.settle(gone);
    }
    // Each settling sends two requests; the count's own is one more. Room is left for a look the docks'
    // watcher may take at them if the moves outlast its pause.
    const std::uint32_t sent = requestsSoFar() - before - 1 - 2 * moves;
    EXPECT_LT(sent, std::uint32_t(moves)) << GetParam().name;
    other.unmap(window);
    EXPECT_TRUE(testing::runEventsUntil([&] { return changes >= GetParam().gone; })) << GetParam().name;
}

// The screen set smaller, larger and smaller again, faster than the docks' watcher pauses: the board was
// placed for the larger screen in between, through the toolkit's screens, so the watcher's look at the
// end, which finds the size it saw last, still says that the screen changed. Once missed, the board
// stood off the smaller screen. The root's configure at the size the screen has stands for the sizes in
// between.
class X11DockWatch : public X11OtherProgram {};

TEST_F(X11DockWatch, TheScreenBackAtTheSizeLastSeenIsStillAChange) {
    int changes = 0;
    DockWindows::Watch watch([&changes] { ++changes; });
    other.configureRoot();
    EXPECT_TRUE(testing::runEventsUntil([&] { return changes == 1; }));
}

INSTANTIATE_TEST_SUITE_P(
    X11Watchers, X11RootCopies,
    ::testing::Values(
        // The docks along the screen's edges, looked at again once their moves pause: the dock that came,
        // and then its going (with where it moved to, if its moves paused before it went).
        Watcher{"docks", true,
                [](int& changes) -> std::shared_ptr<void> {
                    return std::make_shared<DockWindows::Watch>([&changes] { ++changes; });
                },
                1, 2},
        // The windows a tray host shows its menu in, followed while the host's menu is asked for.
        Watcher{"a host's menu", false,
                [](int& changes) -> std::shared_ptr<void> {
                    auto menu = std::make_shared<HostMenuWindows>(
                        toolkit(), [&changes] { ++changes; }, std::chrono::milliseconds(60000));
                    menu->asked();
                    return menu;
                },
                // The menu the host showed closes once its window is gone.
                0, 1}),
    [](const ::testing::TestParamInfo<Watcher>& info) {
        return std::string(info.param.dock ? "Docks" : "HostMenu");
    });

}  // namespace
}  // namespace orvanta
