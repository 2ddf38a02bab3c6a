#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audio/player/output_device.h"

namespace orvanta::PresentationCopy::Sounds {

inline constexpr std::string_view sound = "Sound";
inline constexpr std::string_view off = "Off";
inline constexpr std::string_view volume = "Volume";
inline constexpr std::string_view playSounds = "Play sounds";
inline constexpr std::string_view whileShown = "While the overlay shows";
inline constexpr std::string_view always = "Always";
inline constexpr std::string_view latencyNote = "Sounds start within 10 ms on built-in and wired speakers.";
// "Type anywhere to hear it. " + product name + " makes each sound as you type; nothing is recorded."
const std::string& onNote();
inline constexpr std::string_view airPlayNote = "AirPlay adds its own delay, so sounds may trail the keys.";
inline constexpr std::string_view bluetoothNote =
    "Bluetooth headphones add their own delay, so sounds may trail the keys.";
inline constexpr std::string_view displayNote =
    "Speakers on a display or TV add their own delay, so sounds may trail the keys.";
inline constexpr std::string_view hiddenNote =
    "The overlay is hidden, so sounds wait until it shows. Show it, or set Play sounds to Always.";
inline constexpr std::string_view lagNote = "Sounds may lag on this output.";
inline constexpr std::string_view offNote = "Sounds are off. Pick one to hear your keys.";
inline constexpr std::string_view reportHidden =
    "Sounds: off while the overlay is hidden. Show it, or set Play sounds to Always.";
inline constexpr std::string_view reportNoOutput = "Sound output: none found. Choose one in Settings, Sound.";
inline constexpr std::string_view reportNoSoundsYet = "Key to sound: no sounds yet, type a few keys.";
inline constexpr std::string_view reportOff = "Sounds: off. Pick one in Settings, Sounds.";
inline constexpr std::string_view reportPaused = "Sounds: paused. Choose Resume in the menu.";
inline constexpr std::string_view reportResting =
    "Sounds: resting, no key for 30 s. The next key wakes them.";
inline constexpr std::string_view reportStarting = "Sounds: starting. Open this report again in a moment.";

// The product name followed by " is paused, so sounds are quiet. Choose Resume in the menu."
const std::string& pausedNote();
std::string reportLatency(double p50, double p95, int count);
std::string reportOutput(std::string_view name, OutputDevice::Transport transport,
                         std::optional<uint32_t> frames, bool lags);
std::string_view words(OutputDevice::Transport transport);

}  // namespace orvanta::PresentationCopy::Sounds
