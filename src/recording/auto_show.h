#pragma once
#include <optional>
#include <string>

#include "core/settings/presentation_settings.h"

namespace orvanta {

// Whether the overlay shows by itself: while the screen is recorded or shared, always in some
// applications and never in others; and once the person hides it during a recording, it stays hidden
// until that recording ends.
struct AutoShow {
    RecordingSettings settings;
    bool recording = false;
    std::optional<std::string> front;  // bundle identifier of the front application
    bool dismissedRecording = false;   // hidden by the person during this recording
    bool dismissedApp = false;         // hidden by the person while a showIn application is in front
    bool forced = false;               // shown by the person while a neverShowIn application is in front

    explicit AutoShow(RecordingSettings settings) : settings(std::move(settings)) {}

    void update(RecordingSettings next) { settings = std::move(next); }
    void recordingChanged(bool on);
    void frontAppChanged(const std::optional<std::string>& bundleID);

    bool isShown(bool personVisible) const;
    // The person toggled the overlay; answers their new choice and updates the dismissals.
    bool personToggled(bool personVisible);

    // The first neverShowIn entry for the front application, if it is listed.
    const AppRef* blockingEntry() const;

    bool operator==(const AutoShow&) const = default;
};

}  // namespace orvanta
