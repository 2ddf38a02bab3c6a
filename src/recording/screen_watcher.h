#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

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

    // The process scan below /proc, or no probe where the process list cannot be read. The scan runs on
    // a thread of its own: each look answers what the last scan found (nothing before the first has
    // ended) and asks for the next.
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

// The X display a name such as ":1", "localhost:1.0" or ":0.0+0,0" (ffmpeg's screen input) points at,
// as "host:number" with the local host written empty and the screen left out; nothing when the name
// is not a display's.
std::optional<std::string> displayOf(std::string_view name);

// The display a recorder process captures: the screen ffmpeg is told to read, else the DISPLAY of
// its environment (`environment` as /proc gives it, entries ended by NUL); nothing when neither says.
std::optional<std::string> recordedDisplay(std::span<const std::string> arguments,
                                           std::string_view environment);

// Looks through the processes below `procRoot` for a recorder of `display` (an X display name); one
// known to capture another display does not count, one whose display cannot be told does. Nothing
// when that folder cannot be read.
std::optional<bool> scan(const std::string& procRoot, std::optional<std::string_view> display);
// The processes of this machine, for the display this program runs on.
std::optional<bool> scan();

// A scan that remembers what it read: a later look lists the process folders again but reads only
// the processes it has not seen, and a recorder counts until its process is gone. A new process is
// read on its first two sightings, since a launcher often becomes the recorder by exec right after
// it starts.
class ProcessScan final {
public:
    // `display` as for scan().
    ProcessScan(std::string procRoot, std::optional<std::string_view> display);
    // Nothing when the folder cannot be read.
    std::optional<bool> look();
    // Whether a look now would find what the last one did: no process has started since (the latest
    // process number the kernel gave, from `loadavg`, is the same), none waits for its second read and
    // no recorder runs whose end must be seen. False when that cannot be told.
    bool unchanged() const;

private:
    std::optional<long> latestProcess() const;

    struct Seen {
        bool recorder = false;
        int reads = 0;
        unsigned generation = 0;
    };
    std::string root_;
    std::optional<std::string> display_;
    std::unordered_map<long, Seen> seen_;
    unsigned generation_ = 0;
    // The latest process number when the last look began, and whether that look left nothing to read again.
    std::optional<long> latestLooked_;
    bool settled_ = false;
};

}  // namespace ScreenRecorders

}  // namespace orvanta
