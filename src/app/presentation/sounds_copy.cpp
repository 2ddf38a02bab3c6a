#include "app/presentation/sounds_copy.h"

#include <fmt/format.h>

#include "core/brand.h"

namespace orvanta::PresentationCopy::Sounds {

const std::string& onNote() {
    static const std::string note = "Type anywhere to hear it. " + std::string(Brand::name) +
                                    " makes each sound as you type; nothing is recorded.";
    return note;
}

const std::string& pausedNote() {
    static const std::string note =
        std::string(Brand::name) + " is paused, so sounds are quiet. Choose Resume in the menu.";
    return note;
}

std::string reportLatency(double p50, double p95, int count) {
    const std::string sounds = count == 1 ? "1 sound" : fmt::format("{} sounds", count);
    return fmt::format("Key to sound: p50 {:.1f} ms, p95 {:.1f} ms (trigger to speaker, last {})", p50, p95,
                       sounds);
}

std::string reportOutput(std::string_view name, OutputDevice::Transport transport,
                         std::optional<uint32_t> frames, bool lags) {
    std::string line = fmt::format("Sound output: {} ({})", name, words(transport));
    if (frames) {
        line += fmt::format(", {} frames", *frames);
        if (lags) {
            line += ": 128 could not be set, so sounds may lag";
        }
    } else if (lags) {
        line += ": 128 frames could not be set, so sounds may lag";
    }
    return line;
}

std::string_view words(OutputDevice::Transport transport) {
    return OutputDevice::word(transport);
}

}  // namespace orvanta::PresentationCopy::Sounds
