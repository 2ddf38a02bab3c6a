#pragma once
#include <functional>
#include <memory>

#include "system/scheduling/one_shot_scheduler.h"

class QTimer;

namespace orvanta {

// The live one-shot scheduler: a single-shot Qt timer on the thread that made it (the main thread).
// Qt delivers timers in every event loop of the thread, so an action also runs on time while a menu
// or a modal dialog runs its own loop. A tolerance under 0.05 s asks for a precise timer; larger ones
// let the system coalesce wake-ups.
class RunLoopOneShot final : public OneShotScheduler {
public:
    explicit RunLoopOneShot(double tolerance);
    // Drops a pending action: what it captured usually dies with this scheduler's owner.
    ~RunLoopOneShot() override;
    RunLoopOneShot(const RunLoopOneShot&) = delete;
    RunLoopOneShot& operator=(const RunLoopOneShot&) = delete;

    void schedule(double seconds, std::function<void()> action) override;
    void cancel() override;
    bool isArmed() const override;

    double tolerance() const { return tolerance_; }
    // Whether timers of this scheduler are precise ones.
    bool precise() const;

    // The whole milliseconds a timer waits for a delay in seconds: never negative (NaN counts as 0),
    // rounded up so it never fires early, and at most what a Qt timer holds.
    static int timerMilliseconds(double seconds);

private:
    void fire();

    double tolerance_;
    std::unique_ptr<QTimer> timer_;
    std::function<void()> action_;
};

}  // namespace orvanta
