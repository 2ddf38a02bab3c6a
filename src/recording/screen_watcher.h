#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "recording/screen_capture.h"

namespace orvanta {

// Whether a screen recorder is open or the screen is being recorded right now. The X server cannot say,
// so the live watch looks for a known screen recorder among the running processes. A watch reports what it
// finds when it starts and afterwards only what changes, so that a quiet desktop costs its owner nothing;
// nothing is reported when it could not look.
class ScreenWatcher final {
public:
    using Report = std::function<void(std::optional<ScreenCapture> watched)>;
    // Starts watching with `report`; the watch lasts while what it answers is held.
    using Watch = std::function<std::shared_ptr<void>(Report report)>;
    // Hands a piece of work to the thread that owns the watch.
    using Post = std::function<void(std::function<void()> work)>;

    // How often the live watch looks at most, in seconds.
    static constexpr double lookInterval = 1.0;

    // No watch: detection is unavailable.
    ScreenWatcher() = default;
    explicit ScreenWatcher(Watch watch) : watch_(std::move(watch)) {}

    // The process scan below /proc on a thread of its own, at most once every lookInterval and only when
    // something may have changed, its reports carried by `post`; no watch where the process list cannot
    // be read.
    static ScreenWatcher live(Post post);
    // The same watch of another folder laid out as /proc (process folders, or links to some of /proc's,
    // and a loadavg) for `display`; no watch where that folder cannot be read.
    static ScreenWatcher watching(std::string procRoot, std::optional<std::string> display, Post post);

    bool isAvailable() const { return static_cast<bool>(watch_); }
    // Nothing when detection is unavailable.
    std::shared_ptr<void> watch(Report report) const { return watch_ ? watch_(std::move(report)) : nullptr; }

private:
    Watch watch_;
};

namespace ScreenRecorders {

// A program that captures the screen, by its name, and what its running tells.
struct KnownRecorder {
    std::string_view name;
    ScreenCapture capture;
};
// Every one the scan knows by name; ffmpeg, which counts only while it reads the X screen, besides.
std::span<const KnownRecorder> knownRecorders();

// What one process tells of the screen's capture: `name` is its command name (possibly cut to 15 bytes
// by the kernel), `arguments` its command line. A recorder with a window is open, one that records as
// long as it runs is recording; ffmpeg counts only while it reads the X screen.
ScreenCapture captureOf(std::string_view name, std::span<const std::string> arguments);

// The X display a name such as ":1", "localhost:1.0" or ":0.0+0,0" (ffmpeg's screen input) points at,
// as "host:number" with the local host written empty and the screen left out; nothing when the name
// is not a display's.
std::optional<std::string> displayOf(std::string_view name);

// The display a recorder process captures: the screen ffmpeg is told to read, else the DISPLAY of
// its environment (`environment` as /proc gives it, entries ended by NUL); nothing when neither says.
std::optional<std::string> recordedDisplay(std::span<const std::string> arguments,
                                           std::string_view environment);

// Looks through the processes below `procRoot` for a recorder of `display` (an X display name) and
// answers the most any of them tells; one known to capture another display does not count, one whose
// display cannot be told does. Nothing when that folder cannot be read.
std::optional<ScreenCapture> scan(const std::string& procRoot, std::optional<std::string_view> display);
// The processes of this machine, for the display this program runs on.
std::optional<ScreenCapture> scan();

// A scan that remembers what it read: a later look reads only the processes it has not seen, and a
// recorder counts until its process is gone. A process is known by its number, its start and its
// program: one whose start or program changed (its number went to another process, or it became another
// program by exec, as a shell does with its last command, or a launcher right after it starts) is read
// afresh; one whose program cannot be told is read on its first two sightings instead. A recorder's
// program is looked at on every look, a young process's on each of its first looks and then on every
// few, any other's program and start at the periodic listing. When only a few processes have
// started since the last look, the look reads just their folders by number (the kernel gives numbers in
// rising order) and looks at the recorders and the young processes due, rather than listing them all;
// every so many looks it lists them all again, to forget the processes that ended and see what the older
// ones became.
class ProcessScan final {
public:
    // The most new process numbers a look reads one by one, and the looks between two listings.
    static constexpr long numbersReadAlone = 64;
    static constexpr int looksBetweenListings = 60;
    // For how many looks after it was first seen a process counts as young, and on how many of the
    // first of them and then on which (every so many) its program is looked at.
    static constexpr int youngLooks = 30;
    static constexpr int youngEveryLook = 5;

    // `display` as for scan().
    ProcessScan(std::string procRoot, std::optional<std::string_view> display);
    // Nothing when the folder cannot be read.
    std::optional<ScreenCapture> look();
    // Whether a look now would find what the last one did: no process has started since (the latest
    // process number the kernel gave, from `loadavg`, is the same), none waits for its second read and
    // no recorder runs whose end must be seen and no young process may yet become one by exec. False
    // when that cannot be told.
    bool unchanged() const;

private:
    struct Seen {
        ScreenCapture capture = ScreenCapture::none;
        int reads = 0;
        unsigned generation = 0;
        // Its start (clock ticks after boot) and program, as read last; empty where either cannot be read.
        std::string start;
        std::string program;
        int firstLook = 0;
    };

    std::optional<long> latestProcess() const;
    std::string startOf(long number) const;
    // Its program; empty where it cannot be told (a kernel thread, another's process), nothing when the
    // process is gone.
    std::optional<std::string> programOf(long number) const;
    // Forgets what was read of a process whose program changed, or with `withStart`, whose start
    // changed too (its number went to another process). False when the process is gone.
    bool checkIdentity(long number, Seen& seen, bool withStart) const;
    bool isYoung(const Seen& seen) const { return looks_ - seen.firstLook < youngLooks; }
    // Whether this look looks at the process: a recorder, whose end must be seen, and a young process
    // that may yet become a recorder by exec, on its first looks and then on every few.
    bool isDue(const Seen& seen) const;
    // Reads a process not yet read twice; what it tells of this display's capture.
    ScreenCapture read(long number, Seen& seen) const;
    // The look that reads only the numbers `from` (excluded) to `to`, those waiting for a second read
    // and the watched ones.
    ScreenCapture lookAtNumbers(long from, long to);
    // The look that lists every folder; a periodic one looks again at what every process is. Nothing
    // when the folder cannot be read.
    std::optional<ScreenCapture> list(bool periodic);

    std::string root_;
    std::optional<std::string> display_;
    std::unordered_map<long, Seen> seen_;
    unsigned generation_ = 0;
    // The latest process number when the last look began, and whether that look left nothing to read again.
    std::optional<long> latestLooked_;
    bool settled_ = false;
    // Processes read once, whose second read is due.
    std::vector<long> secondReads_;
    int looksSinceListing_ = 0;
    int looks_ = 0;
};

}  // namespace ScreenRecorders

}  // namespace orvanta
