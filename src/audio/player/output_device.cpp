#include "audio/player/output_device.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace orvanta {
namespace {

bool mentions(const std::string& lowered, std::string_view word) {
    return lowered.find(word) != std::string::npos;
}

}  // namespace

std::optional<double> OutputDevice::Info::knownSampleRate() const {
    return std::isfinite(sampleRate) && sampleRate > 0 ? std::optional(sampleRate) : std::nullopt;
}

OutputDevice::Transport OutputDevice::transport(std::string_view deviceName) {
    std::string lowered(deviceName);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (mentions(lowered, "bluetooth") || mentions(lowered, "bluez") || mentions(lowered, "a2dp")) {
        return Transport::bluetooth;
    }
    if (mentions(lowered, "displayport") || mentions(lowered, "display port")) {
        return Transport::displayPort;
    }
    if (mentions(lowered, "hdmi")) {
        return Transport::hdmi;
    }
    if (mentions(lowered, "usb")) {
        return Transport::usb;
    }
    // The sound server's default device and the cards on the board tell nothing more.
    return Transport::builtIn;
}

double OutputDevice::rate(const std::optional<Info>& info) {
    if (info) {
        if (const std::optional<double> known = info->knownSampleRate()) {
            return *known;
        }
    }
    return 48000;
}

std::string_view OutputDevice::word(Transport transport) {
    constexpr std::string_view words[] = {"built-in", "Bluetooth", "USB",        "other",
                                          "AirPlay",  "HDMI",      "DisplayPort"};
    return words[static_cast<std::size_t>(transport)];
}

std::string_view OutputDevice::caseName(Transport transport) {
    constexpr std::string_view names[] = {"builtIn", "bluetooth", "usb",        "other",
                                          "airPlay", "hdmi",      "displayPort"};
    return names[static_cast<std::size_t>(transport)];
}

}  // namespace orvanta
