#pragma once
#include <optional>
#include <string>

#include "core/settings/presentation_settings.h"
#include "recording/screen_capture.h"

namespace orvanta {

// Whether the overlay shows by itself: while a screen recorder is open or the screen is recorded, always
// in some applications and never in others; and once the person hides it during a recording, it stays
// hidden until that recording ends. Hidden while a recorder is only open, it shows again when a recording
// is seen to start.
struct AutoShow {
    RecordingSettings settings;
    ScreenCapture capture = ScreenCapture::none;  // after debouncing
    std::optional<std::string> front;             // bundle identifier of the front application
    bool dismissedRecording =
        false;                  // hidden by the person during this recording, or while a recorder is open
    bool dismissedApp = false;  // hidden by the person while a showIn application is in front
    bool forced = false;        // shown by the person while a neverShowIn application is in front

    explicit AutoShow(RecordingSettings settings) : settings(std::move(settings)) {}

    void update(RecordingSettings next) { settings = std::move(next); }
    void captureChanged(ScreenCapture now);
    // A recorder is open or the screen is recorded.
    bool watched() const { return capture != ScreenCapture::none; }
    void frontAppChanged(const std::optional<std::string>& bundleID);

    bool isShown(bool personVisible) const;
    // The person toggled the overlay; answers their new choice and updates the dismissals.
    bool personToggled(bool personVisible);

    // The first neverShowIn entry for the front application, if it is listed.
    const AppRef* blockingEntry() const;

    bool operator==(const AutoShow&) const = default;
};

}  // namespace orvanta
