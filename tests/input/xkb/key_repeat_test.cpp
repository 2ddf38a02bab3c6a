#include "input/xkb/key_repeat.h"

// gtest before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

#include "input/x11/x11_handles.h"
#include "support/cannot_run.h"

namespace orvanta {
namespace {

// Sets the server's repeat timing in milliseconds and answers what it was.
std::pair<unsigned, unsigned> setRepeat(Display* display, unsigned delay, unsigned interval) {
    XkbDescPtr keyboard = XkbAllocKeyboard();
    keyboard->device_spec = XkbUseCoreKbd;
    XkbGetControls(display, XkbRepeatKeysMask, keyboard);
    const std::pair<unsigned, unsigned> before{keyboard->ctrls->repeat_delay,
                                               keyboard->ctrls->repeat_interval};
    keyboard->ctrls->repeat_delay = static_cast<unsigned short>(delay);
    keyboard->ctrls->repeat_interval = static_cast<unsigned short>(interval);
    XkbSetControls(display, XkbRepeatKeysMask, keyboard);
    XSync(display, False);
    XkbFreeKeyboard(keyboard, XkbAllComponentsMask, True);
    return before;
}

TEST(X11KeyRepeat, ReadsTheServersRepeatTimingEachTime) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        ORVANTA_CANNOT_RUN_HERE("needs an X display");
    }
    DisplayHandle display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
    const auto before = setRepeat(display.get(), 250, 40);

    XkbKeyRepeat ownConnection;
    XkbKeyRepeat shared(display.get());
    EXPECT_EQ(ownConnection.keyRepeat(), (KeyRepeatTiming{0.25, 0.04}));
    EXPECT_EQ(shared.keyRepeat(), (KeyRepeatTiming{0.25, 0.04}));

    setRepeat(display.get(), 500, 25);
    EXPECT_EQ(ownConnection.keyRepeat(), (KeyRepeatTiming{0.5, 0.025}));
    EXPECT_EQ(shared.keyRepeat(), (KeyRepeatTiming{0.5, 0.025}));

    setRepeat(display.get(), before.first, before.second);
}

TEST(XkbKeyRepeat, NothingWithoutADisplay) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    ::setenv("DISPLAY", ":4321", 1);
    EXPECT_EQ(XkbKeyRepeat().keyRepeat(), std::nullopt);
    if (saved) {
        ::setenv("DISPLAY", keep.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

}  // namespace
}  // namespace orvanta
