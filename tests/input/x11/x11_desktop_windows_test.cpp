#include <gtest/gtest.h>
#include <unistd.h>

#include "input/x11/x11_desktop_windows.h"
// Xlib's macros (None, Status...) after the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "support/cannot_run.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

using testing::PollLoop;

// Plays the window manager: makes client windows and publishes them on the root the way a window
// manager would (Xvfb runs none).
class FakeWindowManager {
public:
    FakeWindowManager() : display_(testing::openDisplay()) {}
    ~FakeWindowManager() {
        if (display_ == nullptr)
            return;
        for (const char* name :
             {"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_CURRENT_DESKTOP"})
            XDeleteProperty(display_.get(), root(), atom(name));
        for (Window window : windows_)
            XDestroyWindow(display_.get(), window);
        XSync(display_.get(), False);
    }
    bool ok() const { return display_ != nullptr; }
    Window root() const { return DefaultRootWindow(display_.get()); }
    Atom atom(const char* name) const { return XInternAtom(display_.get(), name, False); }

    Window window(int x, int y, int width, int height, long pid, const char* type = nullptr,
                  bool map = true) {
        Display* d = display_.get();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;  // placed exactly where asked
        const Window w = XCreateWindow(d, root(), x, y, width, height, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attributes);
        if (pid != 0)
            XChangeProperty(d, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        if (type != nullptr) {
            const long typeAtom = static_cast<long>(atom(type));
            XChangeProperty(d, w, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&typeAtom), 1);
        }
        if (map)
            XMapWindow(d, w);
        XSync(d, False);
        windows_.push_back(w);
        return w;
    }

    // A client inside a frame of the window manager's, as a reparenting window manager keeps it.
    // Answers the frame and the client.
    std::pair<Window, Window> framed(int x, int y, int width, int height, long pid) {
        const Window frame = window(x, y, width, height + 20, 0);
        Display* d = display_.get();
        const Window client = XCreateSimpleWindow(d, frame, 0, 20, width, height, 0, 0, 0);
        XChangeProperty(d, client, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XMapWindow(d, client);
        XSync(d, False);
        // Destroyed before its frame, which would take it along.
        windows_.insert(windows_.end() - 1, client);
        return {frame, client};
    }

    // Bottom to top.
    void publish(const char* list, const std::vector<Window>& windows) {
        std::vector<long> values(windows.begin(), windows.end());
        XChangeProperty(display_.get(), root(), atom(list), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
        XSync(display_.get(), False);
    }
    void activate(Window window) {
        const long value = static_cast<long>(window);
        XChangeProperty(display_.get(), root(), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
        XSync(display_.get(), False);
    }
    void move(Window window, int x, int y) {
        XMoveWindow(display_.get(), window, x, y);
        XSync(display_.get(), False);
    }
    void switchDesktop(long desktop) {
        XChangeProperty(display_.get(), root(), atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&desktop), 1);
        XSync(display_.get(), False);
    }

private:
    DisplayHandle display_;
    std::vector<Window> windows_;
};

class X11DesktopWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::hasDisplay())
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        ASSERT_TRUE(wm_.ok());
        auto opened = X11Connection::open(&loop_);
        ASSERT_TRUE(opened) << message(opened.error());
        x11_ = std::move(*opened);
        desktop_ = std::make_unique<X11DesktopWindows>(x11_);
    }

    FakeWindowManager wm_;
    PollLoop loop_;
    std::shared_ptr<X11Connection> x11_;
    std::unique_ptr<X11DesktopWindows> desktop_;
};

TEST_F(X11DesktopWindowsTest, ReadsTheActiveProcessAndItsWindowsFrontToBack) {
    const Window back = wm_.window(10, 20, 300, 200, 4001);
    const Window dock = wm_.window(0, 0, 1920, 30, 4002, "_NET_WM_WINDOW_TYPE_DOCK");
    const Window desk = wm_.window(0, 0, 1920, 1080, 4003, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const Window hidden = wm_.window(50, 60, 100, 100, 4001, nullptr, false);
    const Window front = wm_.window(1200, 500, 400, 300, 4001, "_NET_WM_WINDOW_TYPE_NORMAL");
    const Window utility = wm_.window(1250, 550, 50, 50, 4001, "_NET_WM_WINDOW_TYPE_UTILITY");
    wm_.publish("_NET_CLIENT_LIST_STACKING", {desk, back, hidden, front, utility, dock});

    EXPECT_EQ(desktop_->activePID(), std::nullopt);
    wm_.activate(front);
    EXPECT_EQ(desktop_->activePID(), 4001);

    const std::vector<WindowListEntry> expected{
        {4002, 20, ScreenRect{0, 0, 1920, 30}},
        {4001, 3, ScreenRect{1250, 550, 50, 50}},
        {4001, 0, ScreenRect{1200, 500, 400, 300}},
        {4001, 0, ScreenRect{10, 20, 300, 200}},
    };
    EXPECT_EQ(desktop_->windowList(), expected);
    // The utility window in front is passed over for the normal one behind it.
    EXPECT_EQ(ActiveDisplayFollower::frontWindowBounds(4001, desktop_->windowList()),
              (ScreenRect{1200, 500, 400, 300}));
}

TEST_F(X11DesktopWindowsTest, TheFollowerMovesWithTheActiveWindow) {
    // Two displays side by side on the root, each 960 x 1080, the primary on the right: global points
    // start at its bottom left.
    const std::vector<DisplayInfo> displays{{"screen-0", {0, 0, 960, 1080}, true, 1},
                                            {"screen-1", {-960, 0, 960, 1080}, false, 1}};
    std::vector<std::optional<std::string>> applied;
    ActiveDisplayFollower follower(*desktop_,
                                   desktop_->followSources([&] { return displays; },
                                                           [] {
                                                               return ScreenRect{960, 0, 960, 1080};
                                                           }),
                                   static_cast<int32_t>(getpid()),
                                   [&](const std::optional<std::string>& id) { applied.push_back(id); });
    const Window left = wm_.window(100, 100, 400, 300, 5001);
    const Window right = wm_.window(1300, 100, 400, 300, 5002);
    const Window own = wm_.window(100, 100, 400, 300, getpid());
    wm_.publish("_NET_CLIENT_LIST", {left, right, own});
    wm_.activate(left);
    follower.setOn(true);
    EXPECT_EQ(applied, (std::vector<std::optional<std::string>>{"screen-1"}));

    // Announcements already queued may check again and apply the same display again; what counts is
    // where the overlay ends up.
    wm_.activate(right);
    EXPECT_TRUE(loop_.runUntil([&] { return applied.back() == "screen-0"; }));

    // The program's own window never moves the overlay.
    wm_.move(right, 100, 400);
    const std::size_t before = applied.size();
    wm_.activate(own);
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(applied.size(), before);

    // A change of workspace checks again.
    wm_.activate(right);
    EXPECT_TRUE(loop_.runUntil([&] { return applied.size() > before; }));
    wm_.move(right, 1300, 100);
    wm_.switchDesktop(1);
    EXPECT_TRUE(loop_.runUntil([&] { return applied.back() == "screen-0"; }));

    follower.setOn(false);
    EXPECT_EQ(applied.back(), std::nullopt);
}

TEST_F(X11DesktopWindowsTest, TheFollowerFollowsTheActiveWindowMovedToAnotherDisplay) {
    const std::vector<DisplayInfo> displays{{"screen-0", {0, 0, 960, 1080}, true, 1},
                                            {"screen-1", {-960, 0, 960, 1080}, false, 1}};
    std::vector<std::optional<std::string>> applied;
    ActiveDisplayFollower follower(*desktop_,
                                   desktop_->followSources([&] { return displays; },
                                                           [] {
                                                               return ScreenRect{960, 0, 960, 1080};
                                                           }),
                                   static_cast<int32_t>(getpid()),
                                   [&](const std::optional<std::string>& id) { applied.push_back(id); });
    const auto [frame, client] = wm_.framed(100, 100, 400, 300, 6001);
    const Window other = wm_.window(200, 500, 400, 300, 6002);
    wm_.publish("_NET_CLIENT_LIST", {client, other});
    wm_.activate(client);
    follower.setOn(true);
    // The activation's own announcement, still queued, lands first.
    ASSERT_TRUE(loop_.runUntil([&] { return applied.size() == 2; }));
    ASSERT_EQ(applied.back(), "screen-1");
    // The window already active moves: the overlay goes along, no other activation needed.
    wm_.move(frame, 1200, 100);
    ASSERT_TRUE(loop_.runUntil([&] { return applied.back() == "screen-0"; }));

    // Moves within one display leave the follower alone; the move back across is followed.
    std::size_t before = applied.size();
    wm_.move(frame, 1250, 150);
    wm_.move(frame, 1300, 200);
    wm_.move(frame, 50, 200);
    ASSERT_TRUE(loop_.runUntil([&] { return applied.back() == "screen-1"; }));
    EXPECT_EQ(applied.size(), before + 1);

    // Once another window is active, moving the one before follows nothing.
    wm_.activate(other);
    ASSERT_TRUE(loop_.runUntil([&] { return applied.size() > before + 1; }));
    before = applied.size();
    wm_.move(frame, 1300, 100);
    wm_.move(other, 1300, 500);
    ASSERT_TRUE(loop_.runUntil([&] { return applied.back() == "screen-0"; }));
    EXPECT_EQ(applied.size(), before + 1);
}

}  // namespace
}  // namespace orvanta
