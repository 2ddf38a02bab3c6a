#include "input/x11/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <future>

#include "support/poll_loop.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

class RootPropertyCounter final : public X11EventHandler {
public:
    void handleEvent(XEvent& event) override {
        if (event.type == PropertyNotify)
            ++changes;
    }
    int changes = 0;
};

// The program opens its connection on a worker while the toolkit opens its own, and hands it to the
// main loop afterwards: events still reach the handlers there.
TEST(X11ConnectionSession, ASessionOpenedOnAnotherThreadServesTheLoop) {
    if (!testing::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    prepareX11Threads();
    auto session = std::async(std::launch::async, [] { return openX11Session(); });
    testing::PollLoop loop;
    auto connection = X11Connection::fromSession(&loop, session.get());
    ASSERT_TRUE(connection) << message(connection.error());
    RootPropertyCounter counter;
    (*connection)->add(counter);
    (*connection)->selectRootPropertyChanges();

    DisplayHandle other(XOpenDisplay(nullptr));
    ASSERT_TRUE(other);
    const Atom atom = XInternAtom(other.get(), "_ORVANTA_TEST_SESSION", False);
    const long value = 1;
    XChangeProperty(other.get(), DefaultRootWindow(other.get()), atom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(other.get(), False);
    EXPECT_TRUE(loop.runUntil([&] { return counter.changes > 0; }));
    (*connection)->remove(counter);
}

TEST(X11ConnectionSession, ASessionThatCouldNotBeOpenedIsPassedOn) {
    testing::PollLoop loop;
    for (const X11Error error : {X11Error::noDisplay, X11Error::waylandSession}) {
        auto connection = X11Connection::fromSession(&loop, std::unexpected(error));
        ASSERT_FALSE(connection);
        EXPECT_EQ(connection.error(), error);
    }
}

}  // namespace
}  // namespace orvanta
