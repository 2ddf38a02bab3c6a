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
    // When a quiet sample then would end the recording: while one runs and the last sample was
    // negative. A watch that reports only changes samples again at this time.
    std::optional<double> deadline() const;
    void reset() { *this = RecordingDebouncer{}; }

    bool operator==(const RecordingDebouncer&) const = default;
};

}  // namespace orvanta
