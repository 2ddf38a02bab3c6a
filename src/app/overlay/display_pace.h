#pragma once
#include <QTimer>
#include <functional>
#include <vector>

#include "render/gfx/frame_clock.h"

namespace orvanta {

// The pace at which the overlay's windows paint while anything in them moves: the display's refresh
// period (60 Hz unless the screen says otherwise), kept by one timer for every window of the thread. A
// board and a pill that both animate then wake the program once a period and paint in that one wake-up,
// rather than each on a timer of its own, a few milliseconds apart.
class DisplayPace final {
public:
    // The pace of the calling thread's windows, made on first use; it runs its timer only while a window
    // waits for a tick.
    static DisplayPace& ofThread();

    // Seconds between two refreshes of the primary screen.
    double period() const { return period_; }

    // One window's frame timer on the shared pace: its ticks fall on the pace's refreshes.
    class Client final : public gfx::FrameTimer {
    public:
        Client(DisplayPace& pace, std::function<void()> tick);
        ~Client() override;
        Client(const Client&) = delete;
        Client& operator=(const Client&) = delete;

        void start(double seconds) override;
        void stop() override;
        bool isActive() const override { return active_; }
        // Until the next tick; negative while stopped.
        double remainingSeconds() const;

    private:
        friend class DisplayPace;
        DisplayPace& pace_;
        std::function<void()> tick_;
        bool active_ = false;
        double due_ = 0;
    };

private:
    DisplayPace();
    // Seconds on the steady clock.
    static double now();
    // The first refresh of the pace at or after `time`.
    double refreshAtOrAfter(double time) const;
    void schedule();
    void fire();

    QTimer timer_;
    std::vector<Client*> clients_;
    double period_ = 1.0 / 60;
    // A refresh of the pace: every other lies a whole number of periods from it.
    double phase_ = 0;
    bool firing_ = false;
};

}  // namespace orvanta
