#pragma once

namespace orvanta {

// What can be known of the screen's capture, from less to more. Most recorders with a window do not say
// whether they record, so one that is open counts only as open; a program that records as long as it
// runs (ffmpeg reading the X screen, the command-line recorders) counts as recording.
enum class ScreenCapture { none, recorderOpen, recording };

}  // namespace orvanta
