#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace orvanta {

// Every way the running program ends. Each takes the one road of ProgramEnding: the stop work (what is
// pending is written), then every worker stopped under one deadline, then the end with the route's
// status, never a signal.
enum class EndingCause {
    quitChosen,         // the menu's Quit, or the main loop told to quit by anyone
    terminationSignal,  // SIGTERM at log-out, SIGINT from Ctrl+C, SIGHUP when the terminal closes
    displayLost,        // the X connection broke: Xlib's I/O error, or the toolkit's check of its connection
    fatalMessage,       // the toolkit or GLib reported an error it does not go on from
    missingLibrary,     // a library opened on first use lacks a function the program calls
    uncaughtException,  // std::terminate
    libraryExit,        // exit() called inside a library
};

// "quitChosen", "terminationSignal", ...
std::string_view caseName(EndingCause cause);

struct EndingRoute {
    // What the process ends with.
    int status = 0;
    // The process ends as soon as the stop work and the workers are done, without returning to what
    // called: that cannot go on (its connection is gone, or it would abort or exit by itself).
    bool endsAtOnce = false;
    // Logged as the ending begins; empty for an ending the person asked for.
    std::string_view sentence;
};
EndingRoute route(EndingCause cause);
std::span<const EndingCause> allEndingCauses();

// The peers the program talks to while it ends.
enum class EndingPeer { sessionBus, accessibilityBus, xServer };
// "the session bus", ...
std::string_view peerName(EndingPeer peer);

class ProgramEnding final {
public:
    using Clock = std::chrono::steady_clock;
    // How long the stop work waits for the workers it ends, and the end for the rest once it is done.
    static constexpr std::chrono::milliseconds workersBound{500};
    // The longest a call to a peer made while ending may take (see PeerCall).
    static constexpr std::chrono::milliseconds peerBound{250};
    // From the termination signal, or the ending's start when no signal came first: whatever still runs
    // then (a stop work whose file system does not answer, a main thread that never got to the ending)
    // is cut short with a log line, and the process ends with cutShortStatus.
    static constexpr std::chrono::milliseconds watchdogBound{2500};
    // What a process that the watchdog cut short ends with, as a command that timeout(1) cut short
    // does: what was pending may not all be written.
    static constexpr int cutShortStatus = 124;

    // Starts the ending's watch, one thread that sleeps until an ending, a peer call while ending or a
    // termination signal wants a bound kept. Once, before signalled() may be called; an ending starts
    // it by itself.
    static void startWatch();
    // Async-signal-safe, for the handler of a termination signal: the watchdog's bound runs from now,
    // also when the main thread never gets to the ending (stuck in a lock). Without the watch, nothing.
    static void signalled();

    // Main thread. What the program does before it ends: saves and writes what is pending and stops
    // what it started. Set once there is something to stop; runs at most once.
    static void setStopWork(std::function<void()> work);
    // Main thread. The road: the stop work, the workers, then either the main loop is told to end with
    // the route's status (this returns) or, for a route that ends at once or when a worker was left
    // behind, the process ends here. A second ending while one runs does nothing.
    static void end(EndingCause cause);
    // Any thread: the main loop takes the road on its next pass, after what it is doing now.
    static void post(EndingCause cause);
    // Any thread; never returns. On the main thread, the road; elsewhere the main loop is asked to take
    // it and this thread waits for the process to end.
    [[noreturn]] static void endNow(EndingCause cause);
    // What main returns once its loop has ended: the road is taken here if nothing took it (the loop was
    // told to quit directly), and the process ends at once when a worker was left behind, so that
    // nothing it may still use is freed.
    static int finish(int loopStatus);
    static bool hasBegun();

    // Catches exit() called by a library from here on (see the .cpp for its reach).
    static void watchLibraryExit();

private:
    [[noreturn]] static void endProcess(int status);
};

// A call to a peer (a bus, the X server) that may come while the program ends: a peer that hangs costs
// at most `bound`, and then the process ends at once with the ending's status. What was pending is
// written before any peer is called (the stop work writes first), so only the peer's goodbye is lost.
// Does nothing while the program runs, where each call has its own timeout or none.
class PeerCall final {
public:
    explicit PeerCall(EndingPeer peer, std::chrono::milliseconds bound = ProgramEnding::peerBound);
    ~PeerCall();
    PeerCall(const PeerCall&) = delete;
    PeerCall& operator=(const PeerCall&) = delete;

private:
    uint64_t id_ = 0;
};

}  // namespace orvanta
