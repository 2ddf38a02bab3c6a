#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/x11_test_env.h"

namespace orvanta::testing {

// A plain Xlib window that takes the input focus and records the key events it receives.
class XTestWindow {
public:
    struct Key {
        uint8_t keycode = 0;
        bool press = false;
        unsigned state = 0;
        KeySym keysym = NoSymbol;
        std::string text;  // what XLookupString made of a press, Latin-1
    };

    XTestWindow() : owned_(openDisplay()), display_(owned_.get()) {
        if (display_ == nullptr)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
        XSelectInput(display_, window_,
                     KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
        waitFor([this] { return mapped_; });
        focus();
    }
    XTestWindow(const XTestWindow&) = delete;
    XTestWindow& operator=(const XTestWindow&) = delete;

    bool ok() const { return display_ != nullptr && mapped_; }
    Display* display() const { return display_; }
    Window window() const { return window_; }

    void focus() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // Pumps events until the condition holds or the time runs out.
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            pump();
            if (condition())
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 50)));
        }
    }

    void pump() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            switch (event.type) {
                case MapNotify:
                    mapped_ = true;
                    break;
                case MappingNotify:
                    XRefreshKeyboardMapping(&event.xmapping);
                    break;
                case KeyPress:
                case KeyRelease: {
                    Key key;
                    key.keycode = static_cast<uint8_t>(event.xkey.keycode);
                    key.press = event.type == KeyPress;
                    key.state = event.xkey.state;
                    char buffer[32] = {};
                    const int n = XLookupString(&event.xkey, buffer, sizeof buffer, &key.keysym, nullptr);
                    if (key.press)
                        key.text.assign(buffer, static_cast<std::size_t>(std::max(n, 0)));
                    keys.push_back(std::move(key));
                    break;
                }
                default:
                    break;
            }
        }
    }

    std::size_t presses() const {
        std::size_t n = 0;
        for (const Key& k : keys)
            n += k.press ? 1 : 0;
        return n;
    }
    std::string typed() const {
        std::string text;
        for (const Key& k : keys)
            text += k.text;
        return text;
    }

    std::vector<Key> keys;

private:
    DisplayHandle owned_;
    Display* display_ = nullptr;
    Window window_ = 0;
    bool mapped_ = false;
};

}  // namespace orvanta::testing
