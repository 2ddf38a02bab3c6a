#include "app/shell/x11_active_window.h"

#include <gtest/gtest.h>

// After the test framework, whose own names X's macros would otherwise replace.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "app/shell/x11_errors.h"
#include "support/cannot_run.h"
#include "support/x11_test_env.h"

namespace orvanta::testing {
namespace {

// Xvfb has no window manager: the test plays it, setting the root's active window from a connection
// of its own.
TEST(X11ActiveWindow, FollowsTheRootPropertyWithTheWindowsProcessAndClass) {
    if (!hasDisplay())
        ORVANTA_CANNOT_RUN_HERE("needs an X display");
    PollLoop loop;
    installX11ErrorLogging();
    auto connection = X11Connection::open(&loop);
    ASSERT_TRUE(connection);
    X11ActiveWindowSource source(*connection);
    std::vector<std::optional<ActiveWindow>> seen;
    source.setOnChange([&](const std::optional<ActiveWindow>& window) { seen.push_back(window); });

    DisplayHandle manager = openDisplay();
    ASSERT_TRUE(manager);
    Display* wm = manager.get();
    const Window root = DefaultRootWindow(wm);
    const Atom active = XInternAtom(wm, "_NET_ACTIVE_WINDOW", False);
    const Atom pid = XInternAtom(wm, "_NET_WM_PID", False);
    auto activate = [&](Window window) {
        XChangeProperty(wm, root, active, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&window), 1);
        XFlush(wm);
    };

    Window editor = XCreateSimpleWindow(wm, root, 0, 0, 10, 10, 0, 0, 0);
    const long editorPid = 4242;
    XChangeProperty(wm, editor, pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&editorPid), 1);
    char name[] = "gedit", className[] = "Gedit";
    XClassHint hint{name, className};
    XSetClassHint(wm, editor, &hint);
    Window bare = XCreateSimpleWindow(wm, root, 0, 0, 10, 10, 0, 0, 0);
    XSync(wm, False);

    const struct {
        const char* name;
        Window window;
        std::optional<ActiveWindow> expected;
    } steps[] = {
        {"a window with process and class", editor, ActiveWindow{4242, "gedit", "Gedit"}},
        {"a window that says nothing", bare, ActiveWindow{}},
        {"no active window", None, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = seen.size();
        activate(step.window);
        ASSERT_TRUE(loop.runUntil([&] { return seen.size() > before; }));
        EXPECT_EQ(seen.back(), step.expected);
        EXPECT_EQ(source.current(), step.expected);
    }

    // A window that is gone by the time it is read costs an error, not the program.
    XDestroyWindow(wm, bare);
    XSync(wm, False);
    const std::size_t before = seen.size();
    activate(bare);
    ASSERT_TRUE(loop.runUntil([&] { return seen.size() > before; }));
    EXPECT_EQ(seen.back(), ActiveWindow{});
    XDestroyWindow(wm, editor);
    activate(None);
}

}  // namespace
}  // namespace orvanta::testing
