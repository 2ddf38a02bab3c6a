#include "app/shell/permission_monitor.h"

namespace orvanta {

PermissionMonitor::PermissionMonitor(std::function<bool()> isTrusted, std::function<void(bool)> onChange,
                                     std::function<void()> onStillTrusted, OneShotScheduler& scheduler)
    : readTrust_(std::move(isTrusted)),
      onChange_(std::move(onChange)),
      onStillTrusted_(std::move(onStillTrusted)),
      scheduler_(scheduler) {}

PermissionMonitor::~PermissionMonitor() {
    *self_ = nullptr;
    scheduler_.cancel();
}

void PermissionMonitor::start() {
    running_ = true;
    isTrusted_ = readTrust_ && readTrust_();
    arm();
}

void PermissionMonitor::stop() {
    running_ = false;
    scheduler_.cancel();
}

void PermissionMonitor::setTrustReported(std::function<bool()> retryWanted) {
    reported_ = true;
    retryWanted_ = std::move(retryWanted);
    if (running_)
        arm();
}

void PermissionMonitor::retryWantedChanged() {
    if (running_ && !scheduler_.isArmed())
        arm();
}

bool PermissionMonitor::pollWanted() const {
    return !reported_ || (isTrusted_ && retryWanted_ && retryWanted_());
}

void PermissionMonitor::arm() {
    if (!pollWanted()) {
        scheduler_.cancel();
        return;
    }
    std::weak_ptr<PermissionMonitor*> weak = self_;
    scheduler_.schedule(isTrusted_ ? trustedInterval : untrustedInterval, [weak] {
        if (auto self = weak.lock(); self && *self)
            (*self)->poll();
    });
}

void PermissionMonitor::poll() {
    const bool now = readTrust_ && readTrust_();
    if (now != isTrusted_) {
        isTrusted_ = now;
        if (onChange_)
            onChange_(now);
    } else if (now && onStillTrusted_) {
        onStillTrusted_();
    }
    arm();
}

}  // namespace orvanta
