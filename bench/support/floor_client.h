#pragma once
#include <X11/Xlib.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace orvanta::bench {

// The floor a key's way to the screen is measured against: a window of its own connection that fills
// itself with the other colour on every raw key press, waiting on that connection with poll so that it
// answers as soon as the server tells it. Made on the display DISPLAY names; ready once constructed.
// Shaped as a caption, it asks the server on every press for what the program's caption asks when a
// typed key widens it: a new outline (a rounded band one step wider, as rectangles) and the band's
// pixels through shared memory; so that the server's own share of such a frame is seen. As caption
// windows, the band is three windows instead: its two rounded ends, shaped once, and the straight middle
// between them, so that a wider band is two ends moved and a middle resized and filled, no new outline.
class FloorClient {
public:
    enum class Kind { fill, caption, captionWindows };
    FloorClient(int left, int top, int width, int height, Kind kind = Kind::fill);
    ~FloorClient();
    FloorClient(const FloorClient&) = delete;
    FloorClient& operator=(const FloorClient&) = delete;

    Window window() const { return window_; }
    // Processor time its thread has used: what answering keys costs a trivial client on this machine.
    double cpuSeconds() const;
    // The monotonic clock's nanoseconds at which it had its last raw key press in its hands, before it
    // filled: how much of its time to the screen went before it had the key.
    std::int64_t lastReadNs() const { return lastRead_.load(); }

private:
    void run();
    void fillCaption(Display* display, Window window, GC gc, int presses);
    void makeEnds(Display* display);

    const int left_, top_, width_, height_;
    const Kind kind_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    std::atomic<Window> window_{0};
    std::atomic<std::int64_t> lastRead_{0};
    // The caption's picture, an XImage in shared memory; none for a plain fill.
    void* picture_ = nullptr;
    // The rounded ends of caption windows.
    Window ends_[2] = {0, 0};
    // Set by the thread before it is ready.
    clockid_t clock_{};
    bool hasClock_ = false;
    std::thread thread_;
};

}  // namespace orvanta::bench
