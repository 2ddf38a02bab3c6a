#include "bench/support/floor_client.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <pthread.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace orvanta::bench {

FloorClient::FloorClient(int left, int top, int width, int height, Kind kind)
    : left_(left), top_(top), width_(width), height_(height), kind_(kind), thread_([this] { run(); }) {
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
    // The caption's pixels go through a segment shared with the server, as the program's do.
    XShmSegmentInfo segment{};
    XImage* picture = nullptr;
    if (kind_ != Kind::fill && XShmQueryExtension(display)) {
        if (kind_ == Kind::captionWindows)
            makeEnds(display);
        picture = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, nullptr, &segment,
                                  static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        segment.shmid = picture != nullptr
                            ? shmget(IPC_PRIVATE, static_cast<std::size_t>(picture->bytes_per_line) * height_,
                                     IPC_CREAT | 0600)
                            : -1;
        void* address = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (address != reinterpret_cast<void*>(-1)) {
            segment.shmaddr = picture->data = static_cast<char*>(address);
            segment.readOnly = False;
            XShmAttach(display, &segment);
            XSync(display, False);
            shmctl(segment.shmid, IPC_RMID, nullptr);
            picture_ = picture;
            fillCaption(display, window, gc, 0);
        } else {
            if (segment.shmid >= 0)
                shmctl(segment.shmid, IPC_RMID, nullptr);
            if (picture != nullptr)
                XDestroyImage(picture);
            picture = nullptr;
        }
    }
    if (kind_ != Kind::fill && picture == nullptr)
        std::fprintf(stderr, "floor: no shared memory with the server; the floor fills its box instead\n");
    XSync(display, False);
    window_ = window;
    ready_ = true;
    bool white = false;
    int presses = 0;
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
            if (picture_ != nullptr) {
                fillCaption(display, window, gc, ++presses);
                continue;
            }
            white = !white;
            XSetForeground(display, gc, white ? WhitePixel(display, screen) : BlackPixel(display, screen));
            XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(width_),
                           static_cast<unsigned>(height_));
            XFlush(display);
        }
    }
    if (picture != nullptr) {
        XShmDetach(display, &segment);
        shmdt(segment.shmaddr);
        picture->data = nullptr;
        XDestroyImage(picture);
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
}

namespace {

// The rows of a band of this height with ends as round as it is tall, from its left edge.
std::vector<XRectangle> bandRows(int width, int height) {
    const double radius = height / 2.0;
    std::vector<XRectangle> rows;
    for (int y = 0; y < height; ++y) {
        const double dy = y + 0.5 - radius;
        const int inset =
            static_cast<int>(std::lround(radius - std::sqrt(std::max(0.0, radius * radius - dy * dy))));
        rows.push_back({static_cast<short>(inset), static_cast<short>(y),
                        static_cast<unsigned short>(std::max(1, width - 2 * inset)), 1});
    }
    return rows;
}

// Where the band's centre stands in caption windows: left enough that the floor's box, at 10 to 30 from
// the window's left, is inside the middle at the band's narrowest.
constexpr int bandCentre = 40;
constexpr int narrowest = 120;

}  // namespace

void FloorClient::makeEnds(Display* display) {
    const int screen = DefaultScreen(display);
    const int radius = height_ / 2;
    // Each end is the matching half of a band two radii wide, outlined once.
    const std::vector<XRectangle> round = bandRows(2 * radius, height_);
    for (int side = 0; side < 2; ++side) {
        const Window end =
            XCreateSimpleWindow(display, RootWindow(display, screen), 0, top_, static_cast<unsigned>(radius),
                                static_cast<unsigned>(height_), 0, 0, BlackPixel(display, screen));
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.bit_gravity = NorthWestGravity;
        XChangeWindowAttributes(display, end, CWOverrideRedirect | CWBitGravity, &attributes);
        XShapeCombineRectangles(display, end, ShapeBounding, side == 0 ? 0 : -radius, 0,
                                const_cast<XRectangle*>(round.data()), static_cast<int>(round.size()),
                                ShapeSet, Unsorted);
        XSetWindowBackground(display, end, 0x00285ac8);
        XMapRaised(display, end);
        ends_[side] = end;
    }
}

void FloorClient::fillCaption(Display* display, Window window, GC gc, int presses) {
    auto* picture = static_cast<XImage*>(picture_);
    // One step wider each press, as a typed character widens the caption, and back to its start now
    // and then, as the caption's text runs out.
    const int width = std::min(width_, narrowest + (presses % 40) * 7);
    const int height = height_;
    int fill = width;
    if (kind_ == Kind::captionWindows) {
        // Centred, as the caption is: both ends move, the middle between them takes the rest.
        const int radius = height / 2;
        const int left = bandCentre - width / 2;
        fill = width - 2 * radius;
        XMoveWindow(display, ends_[0], left, top_);
        XMoveResizeWindow(display, window, left + radius, top_, static_cast<unsigned>(fill),
                          static_cast<unsigned>(height));
        XMoveWindow(display, ends_[1], left + radius + fill, top_);
    } else {
        std::vector<XRectangle> outline = bandRows(width, height);
        XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, outline.data(),
                                static_cast<int>(outline.size()), ShapeSet, Unsorted);
    }
    const std::uint32_t colour = presses % 2 ? 0x00285ac8 : 0x0028b45a;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture->data + static_cast<std::ptrdiff_t>(y) *
                                                                         picture->bytes_per_line);
        std::fill(row, row + fill, colour);
    }
    XShmPutImage(display, window, gc, picture, 0, 0, 0, 0, static_cast<unsigned>(fill),
                 static_cast<unsigned>(height), False);
    XNoOp(display);
    XFlush(display);
}

}  // namespace orvanta::bench
