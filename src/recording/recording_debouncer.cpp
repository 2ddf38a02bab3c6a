#include "recording/recording_debouncer.h"

#include "core/keys/time_rules.h"

namespace orvanta {

bool RecordingDebouncer::sample(bool raw, double now) {
    if (raw) {
        falseSince.reset();
        if (isRecording) {
            return false;
        }
        isRecording = true;
        return true;
    }
    if (!isRecording) {
        return false;
    }
    if (!falseSince) {
        falseSince = now;
        return false;
    }
    if (TimeRules::reached(*falseSince + offAfter, now)) {
        isRecording = false;
        falseSince.reset();
        return true;
    }
    return false;
}

std::optional<double> RecordingDebouncer::deadline() const {
    if (!isRecording || !falseSince) {
        return std::nullopt;
    }
    return *falseSince + offAfter;
}

}  // namespace orvanta
