#pragma once
#include <optional>

namespace orvanta {

// A recording counts as started at the first positive sample and as over only after a quiet spell,
// so that a recorder restarting or a missed sample does not flash the overlay.
struct RecordingDebouncer {
    static constexpr double offAfter = 1.5;

    bool isRecording = false;
    std::optional<double> falseSince;

    // Answers whether isRecording changed.
    bool sample(bool raw, double now);
    void reset() { *this = RecordingDebouncer{}; }

    bool operator==(const RecordingDebouncer&) const = default;
};

}  // namespace orvanta
