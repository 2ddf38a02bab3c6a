#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvanta {

// Whether the screen is being recorded or shared right now. The X server cannot say, so the live probe
// looks for a known screen recorder among the running processes. A probe answers nothing when it
// cannot look at all.
class ScreenWatcher final {
public:
    using Probe = std::function<std::optional<bool>()>;

    // No probe: detection is unavailable.
    ScreenWatcher() = default;
    explicit ScreenWatcher(Probe probe) : probe_(std::move(probe)) {}

    // The process scan below /proc, or no probe where the process list cannot be read.
    static ScreenWatcher live();

    bool isAvailable() const { return static_cast<bool>(probe_); }
    // Nothing when there is no probe or it could not look.
    std::optional<bool> isWatched() const { return probe_ ? probe_() : std::nullopt; }

private:
    Probe probe_;
};

namespace ScreenRecorders {

// Whether one process is a screen recorder: `name` is its command name (possibly cut to 15 bytes by
// the kernel), `arguments` its command line. ffmpeg counts only while it reads the X screen.
bool isRecorder(std::string_view name, std::span<const std::string> arguments);

// Looks through the processes below `procRoot`; nothing when that folder cannot be read.
std::optional<bool> scan(const std::string& procRoot = "/proc");

}  // namespace ScreenRecorders

}  // namespace orvanta
