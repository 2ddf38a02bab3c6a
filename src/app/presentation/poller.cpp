#include "app/presentation/poller.h"

namespace orvanta {

Poller::Poller(double interval, OneShotScheduler& scheduler, std::function<void()> tick)
    : interval_(interval), scheduler_(scheduler), tick_(std::move(tick)) {}

Poller::~Poller() {
    if (running_)
        scheduler_.cancel();
}

void Poller::start() {
    if (running_)
        return;
    running_ = true;
    tick_();
    scheduleNext();
}

void Poller::stop() {
    running_ = false;
    scheduler_.cancel();
}

void Poller::fire() {
    if (!running_)
        return;
    tick_();
    scheduleNext();
}

void Poller::scheduleNext() {
    if (!running_)
        return;
    scheduler_.schedule(interval_, [weak = std::weak_ptr<Poller*>(self_)] {
        if (auto self = weak.lock())
            (*self)->fire();
    });
}

}  // namespace orvanta
