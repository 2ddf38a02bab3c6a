#include "bench/support/floor_client.h"

#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>

#include <chrono>

namespace orvanta::bench {

FloorClient::FloorClient(int left, int top, int width, int height)
    : left_(left), top_(top), width_(width), height_(height), thread_([this] { run(); }) {
    while (!ready_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FloorClient::~FloorClient() {
    stop_ = true;
    thread_.join();
}

double FloorClient::cpuSeconds() const {
    timespec now{};
    if (!hasClock_ || clock_gettime(clock_, &now) != 0) {
        return 0;
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void FloorClient::run() {
    hasClock_ = pthread_getcpuclockid(pthread_self(), &clock_) == 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        ready_ = true;
        return;
    }
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), left_, top_, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_), 0, 0, BlackPixel(display, screen));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    int opcode = 0, event = 0, error = 0;
    XQueryExtension(display, "XInputExtension", &opcode, &event, &error);
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawKeyPress);
    XIEventMask eventMask{XIAllMasterDevices, sizeof(mask), mask};
    XISelectEvents(display, RootWindow(display, screen), &eventMask, 1);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSync(display, False);
    window_ = window;
    ready_ = true;
    bool white = false;
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    while (!stop_) {
        if (!XPending(display)) {
            poll(&descriptor, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == GenericEvent && e.xcookie.extension == opcode && e.xcookie.evtype == XI_RawKeyPress) {
            timespec read{};
            clock_gettime(CLOCK_MONOTONIC, &read);
            lastRead_ = static_cast<std::int64_t>(read.tv_sec) * 1'000'000'000 + read.tv_nsec;
            white = !white;
            XSetForeground(display, gc, white ? WhitePixel(display, screen) : BlackPixel(display, screen));
            XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(width_),
                           static_cast<unsigned>(height_));
            XFlush(display);
        }
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
}

}  // namespace orvanta::bench
