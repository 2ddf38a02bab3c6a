#include "input/posting/keymap_remaps.h"

#include <atomic>

namespace orvanta::KeymapRemaps {

namespace {

std::atomic<int> active{0};
std::atomic<uint64_t> loans{0};
std::atomic<uint64_t> lastEndNs{0};

}  // namespace

bool expectNotices(uint64_t nowNs) {
    if (active.load(std::memory_order_acquire) > 0)
        return true;
    const uint64_t ended = lastEndNs.load(std::memory_order_acquire);
    return ended != 0 && nowNs >= ended && nowNs - ended <= settleNs;
}

uint64_t count() {
    return loans.load(std::memory_order_acquire);
}

void begin() {
    loans.fetch_add(1, std::memory_order_acq_rel);
    active.fetch_add(1, std::memory_order_acq_rel);
}

void end(uint64_t nowNs) {
    lastEndNs.store(nowNs, std::memory_order_release);
    active.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace orvanta::KeymapRemaps
