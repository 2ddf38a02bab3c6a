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
    isTrusted_ = readTrust_ && readTrust_();
    arm();
}

void PermissionMonitor::stop() {
    scheduler_.cancel();
}

void PermissionMonitor::arm() {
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
