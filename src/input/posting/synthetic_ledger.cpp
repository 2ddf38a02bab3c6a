#include "input/posting/synthetic_ledger.h"

#include <time.h>

namespace orvanta {

SyntheticLedger::SyntheticLedger(std::chrono::nanoseconds window)
    : window_(window.count() > 0 ? static_cast<uint64_t>(window.count()) : 0) {}

void SyntheticLedger::expect(uint8_t xKeycode, bool press, uint64_t postedNs) {
    std::lock_guard lock(mutex_);
    dropStale(postedNs);
    if (entries_.size() >= capacity) {
        entries_.pop_front();
    }
    entries_.push_back({xKeycode, press, postedNs});
}

bool SyntheticLedger::consume(uint8_t xKeycode, bool press, uint64_t nowNs) {
    std::lock_guard lock(mutex_);
    dropStale(nowNs);
    if (entries_.empty()) {
        return false;
    }
    const Entry& oldest = entries_.front();
    if (oldest.xKeycode != xKeycode || oldest.press != press) {
        return false;
    }
    entries_.pop_front();
    return true;
}

bool SyntheticLedger::consumeAny(uint8_t xKeycode, bool press, uint64_t nowNs) {
    std::lock_guard lock(mutex_);
    dropStale(nowNs);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->xKeycode == xKeycode && it->press == press) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

std::size_t SyntheticLedger::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void SyntheticLedger::dropStale(uint64_t nowNs) {
    // Stamps from two threads may arrive slightly out of order; an entry "from the future" is fresh.
    while (!entries_.empty() && nowNs > entries_.front().postedNs &&
           nowNs - entries_.front().postedNs > window_) {
        entries_.pop_front();
    }
}

uint64_t monotonicNowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace orvanta
