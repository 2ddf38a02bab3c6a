#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace orvanta {

// The keys the program itself posted and has not yet seen come back. X11 events carry no user-data
// field, so the poster records every key here before it sends it, and the listener asks, for each raw
// event from the XTest device, whether it is the next one we are waiting for. Only an exact match of
// the oldest entry counts: other XTest clients (test drivers, on-screen keyboards) post through the
// same device, and their keys must still be shown.
// Thread-safe: the poster and the listener run on different threads.
class SyntheticLedger final {
public:
    // An entry older than this is taken as lost (the server dropped it, or nobody listens) and goes.
    static constexpr std::chrono::nanoseconds defaultWindow = std::chrono::milliseconds(1000);
    // A bound on what an unlistened ledger holds; the oldest entries give way first.
    static constexpr std::size_t capacity = 4096;

    explicit SyntheticLedger(std::chrono::nanoseconds window = defaultWindow);

    // Times are CLOCK_MONOTONIC nanoseconds.
    void expect(uint8_t xKeycode, bool press, uint64_t postedNs);
    // True, and the entry is gone, when the event is the oldest one still expected.
    bool consume(uint8_t xKeycode, bool press, uint64_t nowNs);
    // For a reader that sees only some of our keys (the layer tap sees grabbed presses only): the
    // oldest matching entry goes, wherever it stands; the entries before it stay until they go stale.
    bool consumeAny(uint8_t xKeycode, bool press, uint64_t nowNs);

    std::size_t pending() const;

private:
    struct Entry {
        uint8_t xKeycode = 0;
        bool press = false;
        uint64_t postedNs = 0;
    };

    void dropStale(uint64_t nowNs);

    uint64_t window_;
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
};

// CLOCK_MONOTONIC now, in nanoseconds: the clock the ledger's stamps use.
uint64_t monotonicNowNs();

}  // namespace orvanta
