#pragma once
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/x11/x11_connection.h"
#include "support/poll_loop.h"
#include "support/temporary_folder.h"

namespace orvanta::testing {

// Its own HOME and XDG folders in a fresh temporary directory, removed afterwards, when the variables
// get their former values back: the next test of the program must not find them naming a folder that
// is gone.
class PrivateHome {
public:
    PrivateHome() {
        char pattern[] = "/tmp/orvanta-x11-test-XXXXXX";
        root_ = mkdtemp(pattern);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const std::filesystem::path folder = root_ / name;
            std::filesystem::create_directories(folder);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
            environment_.set(name, folder.c_str());
        }
    }
    ~PrivateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
    ScopedEnvironment environment_;
};

inline bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// A new connection to $DISPLAY, or null when none opens within the time-out. An X server starts over
// when its last client leaves (Xvfb's default) and turns connections away while it does.
inline DisplayHandle openDisplay(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (DisplayHandle display{XOpenDisplay(nullptr)})
            return display;
        if (std::chrono::steady_clock::now() >= end)
            return nullptr;
        poll(nullptr, 0, 20);
    }
}

// One connection held for a test's lifetime, so that the server does not start over, forgetting the
// layout a test set, whenever the tools a test runs leave it without other clients.
class ServerHold {
public:
    ServerHold() : display_(openDisplay()) {}

    bool ok() const { return display_ != nullptr; }

private:
    DisplayHandle display_;
};

// Runs a command quietly; true when it succeeded.
inline bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The top-level window under the pointer: the one the X server gives a click there to, as its input shape
// holds the point.
inline Window windowUnderPointer(Display* display) {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return child;
}

// Grabs the key of `keysym` with `modifiers` on the root window from `display`, under every Caps Lock and
// Num Lock state, as another program's global shortcut holds it.
inline void grabKeyAsAnotherClient(Display* display, const char* keysym, unsigned modifiers) {
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym));
    for (unsigned locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(display, code, modifiers | locks, DefaultRootWindow(display), True, GrabModeAsync,
                 GrabModeAsync);
    XSync(display, False);
}

}  // namespace orvanta::testing
