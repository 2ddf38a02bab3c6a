#pragma once
#include <functional>
#include <memory>

#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// Polls whether the program may see keys: every second while it may not, so a grant shows within about a
// second, and every five while it may, so a revocation is seen and a missing key tap is retried. A trust
// that cannot change unnoticed is not polled: then the poll runs only while trusted and something missing
// waits to be retried. Main thread only.
class PermissionMonitor final {
public:
    static constexpr double untrustedInterval = 1.0;
    static constexpr double trustedInterval = 5.0;

    PermissionMonitor(std::function<bool()> isTrusted, std::function<void(bool)> onChange,
                      std::function<void()> onStillTrusted, OneShotScheduler& scheduler);
    ~PermissionMonitor();
    PermissionMonitor(const PermissionMonitor&) = delete;
    PermissionMonitor& operator=(const PermissionMonitor&) = delete;

    // Reads the trust once and arms the first poll; reports nothing, the caller compares isTrusted()
    // with what it already shows.
    void start();
    void stop();
    bool isTrusted() const { return isTrusted_; }
    // The trust is lost only in a way that is noticed without asking (the X connection, whose loss ends
    // the program): from now on it is not polled, and the poll runs while trusted only as long as
    // `retryWanted` answers true.
    void setTrustReported(std::function<bool()> retryWanted);
    // What retryWanted answers may have changed: the poll is armed if it is wanted now.
    void retryWantedChanged();

private:
    void arm();
    void poll();
    bool pollWanted() const;

    std::function<bool()> readTrust_;
    std::function<void(bool)> onChange_;
    std::function<void()> onStillTrusted_;
    OneShotScheduler& scheduler_;
    std::function<bool()> retryWanted_;
    bool reported_ = false;
    bool running_ = false;
    bool isTrusted_ = false;
    // The timer's action reaches the monitor only while it lives.
    std::shared_ptr<PermissionMonitor*> self_ = std::make_shared<PermissionMonitor*>(this);
};

}  // namespace orvanta
