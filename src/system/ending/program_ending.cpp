#include "system/ending/program_ending.h"

#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/log/log.h"
#include "system/scheduling/worker_roster.h"

namespace orvanta {

namespace {

const Logger& endingLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

// Never freed: the end may be asked for from any thread, also while static objects are being destroyed.
struct Ending {
    std::mutex mutex;
    std::function<void()> stopWork;
    std::atomic<bool> begun = false;
    std::atomic<bool> mainReturned = false;
    std::atomic<int> status = 0;
    std::atomic<bool> watchdogArmed = false;
};

Ending& ending() {
    static Ending* const shared = new Ending;
    return *shared;
}

bool onMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

// The last bound: from the ending's start, whatever still runs is cut short. Sleeps on a clock alone, so
// that nothing it waits on can be freed under it.
void armWatchdog() {
    Ending& state = ending();
    if (state.watchdogArmed.exchange(true))
        return;
    std::thread([] {
        std::this_thread::sleep_for(ProgramEnding::watchdogBound);
        Ending& late = ending();
        if (late.mainReturned.load())
            return;
        const std::string line =
            fmt::format("{}[app] error: the quit did not finish within {} ms; ending now\n",
                        Brand::bundleIdentifier, ProgramEnding::watchdogBound.count());
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
        ::_exit(late.status.load());
    }).detach();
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
    // The stop work may end queues and threads itself; each waits only this long for its worker.
    WorkerRoster::setEndingDeadline(Clock::now() + watchdogBound);
    std::function<void()> work;
    {
        std::lock_guard lock(state.mutex);
        work = std::exchange(state.stopWork, nullptr);
    }
    if (work)
        work();
    WorkerRoster::setEndingDeadline(Clock::now() + workersBound);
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
