#include "system/ending/program_ending.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "core/log/log.h"
#include "system/scheduling/worker_roster.h"

namespace orvanta {

namespace {

const Logger& endingLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

// A bound the watch keeps: a peer call under way while ending.
struct Bound {
    uint64_t id = 0;
    EndingPeer peer{};
    std::chrono::milliseconds length{};
    ProgramEnding::Clock::time_point due{};
};

// Never freed: the end may be asked for from any thread, also while static objects are being destroyed.
struct Ending {
    std::mutex mutex;
    std::function<void()> stopWork;
    std::atomic<bool> begun = false;
    std::atomic<bool> mainReturned = false;
    std::atomic<int> status = 0;
    // The watch's side.
    std::mutex watchMutex;
    bool watching = false;
    std::optional<ProgramEnding::Clock::time_point> watchdogDue;
    std::vector<Bound> bounds;
    uint64_t lastBound = 0;
    int wakeRead = -1;
};

// The write end of the watch's wake pipe, all that a signal handler touches; -1 without a watch.
std::atomic<int> watchWake = -1;

Ending& ending() {
    static Ending* const shared = new Ending;
    return *shared;
}

bool onMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

// What the watch says as it ends the process: written straight to the standard error, since the
// thread it cuts short may hold any lock, the log's and the C library's among them.
[[noreturn]] void endFromTheWatch(const std::string& sentence, int status) {
    const std::string line = fmt::format("{}[app] error: {}\n", Brand::bundleIdentifier, sentence);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(status);
}

// The watch's one pass: ends the process when a bound has passed; answers how long it may sleep.
int watchOnce(Ending& state) {
    std::lock_guard lock(state.watchMutex);
    const auto now = ProgramEnding::Clock::now();
    std::optional<ProgramEnding::Clock::time_point> next = state.watchdogDue;
    for (const Bound& bound : state.bounds) {
        if (bound.due <= now && !state.mainReturned.load())
            endFromTheWatch(fmt::format("{} did not answer within {} ms while quitting; ending now",
                                        peerName(bound.peer), bound.length.count()),
                            state.status.load());
        next = next ? std::min(*next, bound.due) : bound.due;
    }
    if (state.watchdogDue && *state.watchdogDue <= now) {
        // The ordinary end: main returned and exit() runs the static destructors.
        if (state.mainReturned.load())
            return -1;
        endFromTheWatch(fmt::format("the quit did not finish within {} ms; ending now",
                                    ProgramEnding::watchdogBound.count()),
                        ProgramEnding::cutShortStatus);
    }
    if (!next)
        return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::clamp<long long>(wait, 1, 60'000));
}

void armWatchdogLocked(Ending& state) {
    if (!state.watchdogDue)
        state.watchdogDue = ProgramEnding::Clock::now() + ProgramEnding::watchdogBound;
}

void wakeTheWatch(char reason) {
    const int pipe = watchWake.load();
    if (pipe < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(pipe, &reason, 1);
}

constexpr char signalTaken = 's';

// The last bound, and the peers' bounds while ending. Sleeps on a clock and its pipe alone, both never
// freed, so that nothing it waits on can go under it; asleep for good until something wants a bound.
void watch() {
    Ending& state = ending();
    for (;;) {
        pollfd woken{state.wakeRead, POLLIN, 0};
        if (::poll(&woken, 1, watchOnce(state)) <= 0)
            continue;
        std::array<char, 64> reasons{};
        ssize_t count = 0;
        while ((count = ::read(state.wakeRead, reasons.data(), reasons.size())) > 0) {
            const auto end = reasons.begin() + count;
            if (std::find(reasons.begin(), end, signalTaken) != end) {
                std::lock_guard lock(state.watchMutex);
                armWatchdogLocked(state);
            }
        }
    }
}

void startWatching() {
    Ending& state = ending();
    std::lock_guard lock(state.watchMutex);
    if (state.watching)
        return;
    int pipe[2] = {-1, -1};
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    state.wakeRead = pipe[0];
    try {
        // The one thread of the program's own outside the roster: it is the bound on the roster's stop.
        std::thread watching(watch);
        pthread_setname_np(watching.native_handle(), "ending-watch");
        watching.detach();
    } catch (const std::system_error&) {
        // No thread to be had (the memory is used up): the ending goes on unwatched rather than not at all.
        state.wakeRead = -1;
        ::close(pipe[0]);
        ::close(pipe[1]);
        return;
    }
    state.watching = true;
    watchWake = pipe[1];
}

void armWatchdog() {
    startWatching();
    Ending& state = ending();
    {
        std::lock_guard lock(state.watchMutex);
        armWatchdogLocked(state);
    }
    wakeTheWatch('w');
}

void afterLibraryExit(int status, void*) {
    Ending& state = ending();
    // The ordinary end: main returned and exit() runs the static destructors.
    if (state.mainReturned.load())
        return;
    state.status = status;
    ProgramEnding::endNow(EndingCause::libraryExit);
}

}  // namespace

std::string_view peerName(EndingPeer peer) {
    switch (peer) {
        case EndingPeer::sessionBus:
            return "the session bus";
        case EndingPeer::accessibilityBus:
            return "the accessibility bus";
        case EndingPeer::xServer:
            return "the X server";
    }
    return "a peer";
}

void ProgramEnding::startWatch() {
    startWatching();
}

void ProgramEnding::signalled() {
    wakeTheWatch(signalTaken);
}

PeerCall::PeerCall(EndingPeer peer, std::chrono::milliseconds bound) {
    Ending& state = ending();
    if (!state.begun.load())
        return;
    {
        std::lock_guard lock(state.watchMutex);
        id_ = ++state.lastBound;
        state.bounds.push_back(Bound{id_, peer, bound, ProgramEnding::Clock::now() + bound});
    }
    wakeTheWatch('p');
}

PeerCall::~PeerCall() {
    if (id_ == 0)
        return;
    Ending& state = ending();
    std::lock_guard lock(state.watchMutex);
    std::erase_if(state.bounds, [this](const Bound& bound) { return bound.id == id_; });
}

std::string_view caseName(EndingCause cause) {
    switch (cause) {
        case EndingCause::quitChosen:
            return "quitChosen";
        case EndingCause::terminationSignal:
            return "terminationSignal";
        case EndingCause::displayLost:
            return "displayLost";
        case EndingCause::fatalMessage:
            return "fatalMessage";
        case EndingCause::missingLibrary:
            return "missingLibrary";
        case EndingCause::uncaughtException:
            return "uncaughtException";
        case EndingCause::libraryExit:
            return "libraryExit";
    }
    return "unknown";
}

EndingRoute route(EndingCause cause) {
    switch (cause) {
        case EndingCause::quitChosen:
        case EndingCause::terminationSignal:
            return {0, false, {}};
        case EndingCause::displayLost:
            return {1, true, "the X display went away; quitting"};
        case EndingCause::fatalMessage:
            return {1, true, "a library reported an error it cannot go on from; quitting"};
        case EndingCause::missingLibrary:
            return {1, true, "a library the program needs is missing or too old; quitting"};
        case EndingCause::uncaughtException:
            return {1, true, "an error nothing handled; quitting"};
        case EndingCause::libraryExit:
            return {1, true, "a library ended the program; quitting"};
    }
    return {1, true, "quitting"};
}

std::span<const EndingCause> allEndingCauses() {
    static constexpr std::array causes{EndingCause::quitChosen,     EndingCause::terminationSignal,
                                       EndingCause::displayLost,    EndingCause::fatalMessage,
                                       EndingCause::missingLibrary, EndingCause::uncaughtException,
                                       EndingCause::libraryExit};
    return causes;
}

void ProgramEnding::setStopWork(std::function<void()> work) {
    Ending& state = ending();
    std::lock_guard lock(state.mutex);
    state.stopWork = std::move(work);
}

bool ProgramEnding::hasBegun() {
    return ending().begun.load();
}

void ProgramEnding::post(EndingCause cause) {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [cause] { end(cause); }, Qt::QueuedConnection);
}

void ProgramEnding::end(EndingCause cause) {
    if (!onMainThread()) {
        post(cause);
        return;
    }
    Ending& state = ending();
    const EndingRoute way = route(cause);
    if (state.begun.exchange(true))
        return;
    // A library's exit() came with a status of its own.
    if (cause != EndingCause::libraryExit)
        state.status = way.status;
    if (!way.sentence.empty())
        endingLog().error("{}", way.sentence);
    armWatchdog();
    // The stop work may end queues and threads itself; together they wait only this long for their
    // workers, well inside the watchdog.
    WorkerRoster::setEndingDeadline(Clock::now() + workersBound);
    std::function<void()> work;
    {
        std::lock_guard lock(state.mutex);
        work = std::exchange(state.stopWork, nullptr);
    }
    if (work)
        work();
    WorkerRoster::setEndingDeadline(Clock::now() + workersBound);
    WorkerRoster::stopLateWorkers();
    const std::vector<std::string> still = WorkerRoster::stopAll(WorkerRoster::endingDeadline());
    for (const std::string& name : still)
        endingLog().notice("the worker {} did not stop in time; it ends with the process", name);
    if (way.endsAtOnce || !still.empty() || !WorkerRoster::leftBehind().empty())
        endProcess(state.status.load());
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::exit(state.status.load());
}

void ProgramEnding::endNow(EndingCause cause) {
    Ending& state = ending();
    if (onMainThread()) {
        if (state.begun.load()) {
            // An ending that comes while the stop work runs: whatever called cannot go on, so neither
            // can the stop work.
            if (!route(cause).sentence.empty())
                endingLog().error("{} (while quitting)", route(cause).sentence);
            if (route(cause).status != 0 && cause != EndingCause::libraryExit)
                state.status = route(cause).status;
            endProcess(state.status.load());
        }
        end(cause);
        endProcess(state.status.load());
    }
    armWatchdog();
    if (QCoreApplication::instance() == nullptr)
        endProcess(cause == EndingCause::libraryExit ? state.status.load() : route(cause).status);
    end(cause);
    // The main thread ends the process; this thread only waits for it.
    for (;;)
        ::pause();
}

int ProgramEnding::finish(int loopStatus) {
    Ending& state = ending();
    const int status = state.begun.load() ? state.status.load() : loopStatus;
    if (!WorkerRoster::leftBehind().empty())
        endProcess(status);
    state.mainReturned = true;
    return status;
}

void ProgramEnding::watchLibraryExit() {
    // Handlers of exit() run last registered first: the static objects made before this call are freed
    // after the stop work, those made after it before. Called once the program has started.
    ::on_exit(afterLibraryExit, nullptr);
}

void ProgramEnding::endProcess(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace orvanta
