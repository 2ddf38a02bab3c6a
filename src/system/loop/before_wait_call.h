#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

namespace orvanta {

// Work that any number of requests in one pass of this thread's Qt event loop ask for once: it runs
// when the loop has done everything else and is about to wait, so that the whole pass shares it and
// no wake-up of the loop is spent on it. A loop that does not wait (kept busy, or turned without
// waiting) still gets it from a timer once `patienceMs` have passed since the request; so does a
// request made while the work runs, at the loop's next turn.
class BeforeWaitCall final {
public:
    BeforeWaitCall(std::function<void()> work, int patienceMs);
    BeforeWaitCall(const BeforeWaitCall&) = delete;
    BeforeWaitCall& operator=(const BeforeWaitCall&) = delete;

    void request();
    bool isRequested() const { return requested_; }
    // The work was done another way: the request is met.
    void cancel();

private:
    void run();

    std::function<void()> work_;
    int patienceMs_;
    bool requested_ = false;
    bool running_ = false;
    // Arming and stopping a timer of this thread makes no system call.
    QTimer fallback_;
    // Ends the dispatcher's calls with this object.
    QObject context_;
};

}  // namespace orvanta
