#include "system/ending/program_ending.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/log/log.h"
#include "system/ending/ending_triggers.h"
#include "system/libraries/late_library.h"
#include "system/log/stderr_log_sink.h"
#include "system/scheduling/thread_task_queue.h"
#include "system/scheduling/worker_thread.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// How one run of a program that ends in its own way came out, as the parent sees it.
struct Outcome {
    bool exited = false;  // by an exit status, not a signal
    int status = -1;
    int signal = 0;
    bool stopWorkRan = false;
    std::string log;
};

// What the child has running when the ending comes, beside the stop work that writes its file.
enum class Workers { none, oneThatHangs };
// What the stop work does after it wrote its file.
enum class StopWork { ends, hangs, hangsOnAPeer };

// Runs a program in a child process the way main runs the real one: a Qt loop, the ending triggers, a
// stop work that writes a file, workers; `trigger` starts the ending once the loop runs.
Outcome runChild(const std::function<void()>& trigger, Workers workers, StopWork stopWork = StopWork::ends) {
    const fs::path folder = fs::temp_directory_path() / ("ending-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path written = folder / "stop-work";
    const fs::path log = folder / "log";
    fs::remove(written);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::FILE* stream = std::fopen(log.c_str(), "w");
        ::dup2(::fileno(stream), STDERR_FILENO);
        Logging::installSink(std::make_shared<StderrLogSink>(stderr));
        int argc = 1;
        char name[] = "ending";
        char* argv[] = {name, nullptr};
        int status = 0;
        {
            QCoreApplication application(argc, argv);
            installEndingTriggers();
            QObject::connect(&application, &QCoreApplication::aboutToQuit,
                             [] { ProgramEnding::end(EndingCause::quitChosen); });
            ProgramEnding::setStopWork([written, stopWork] {
                std::ofstream(written) << "saved";
                std::optional<PeerCall> call;
                if (stopWork == StopWork::hangsOnAPeer)
                    call.emplace(EndingPeer::xServer);
                while (stopWork != StopWork::ends)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
            // A queue whose task never ends, holding what it touches, and a thread that stops when asked.
            std::unique_ptr<ThreadTaskQueue> queue;
            if (workers == Workers::oneThatHangs) {
                queue = std::make_unique<ThreadTaskQueue>("test.hangs");
                auto never = std::make_shared<std::promise<void>>();
                auto started = std::make_shared<std::promise<void>>();
                queue->async([never, started] {
                    started->set_value();
                    never->get_future().wait();
                });
                started->get_future().wait();
            }
            auto stop = std::make_shared<std::atomic<bool>>(false);
            WorkerThread thread(
                "test.worker",
                [stop] {
                    while (!stop->load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                },
                [stop] { stop->store(true); });
            QTimer::singleShot(0, [&trigger] {
                ProgramEnding::watchLibraryExit();
                trigger();
            });
            status = QCoreApplication::exec();
        }
        ::_exit(ProgramEnding::finish(status));
    }
    Outcome outcome;
    int raw = 0;
    ::waitpid(child, &raw, 0);
    outcome.exited = WIFEXITED(raw);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    outcome.stopWorkRan = fs::exists(written);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    outcome.log = text.str();
    fs::remove_all(folder);
    return outcome;
}

// Every way the program ends, each started as it starts in the program: each takes the one road (the
// stop work runs, the workers stop or are left behind) and ends with its status, never a signal. A cause
// added to EndingCause without a row here fails the last check.
TEST(ProgramEnding, EveryEndingRunsTheStopWorkAndEndsWithItsStatus) {
    const struct {
        EndingCause cause;
        std::function<void()> trigger;
        int status;
        const char* logged;  // a part of the log line; empty for none
    } cases[] = {
        {EndingCause::quitChosen, [] { QCoreApplication::quit(); }, 0, ""},
        {EndingCause::terminationSignal, [] { ProgramEnding::end(EndingCause::terminationSignal); }, 0, ""},
        // The toolkit's own words and its exit() right after, on the main thread, as its X connection breaks.
        {EndingCause::displayLost,
         [] {
             qWarning("The X11 connection broke (error 1). Did the X11 server die?");
             std::exit(1);
         },
         1, "the X display went away"},
        // Xlib's I/O error handler tells the loop from whichever thread found the connection gone.
        {EndingCause::displayLost,
         [] { std::thread([] { ProgramEnding::post(EndingCause::displayLost); }).join(); }, 1,
         "the X display went away"},
        {EndingCause::fatalMessage, [] { qFatal("the toolkit cannot go on"); }, 1, "cannot go on from"},
        // On the accessibility thread, where the client library is opened on first use.
        {EndingCause::missingLibrary,
         [] { std::thread([] { LateLibrary("libnothing-at-all.so.0").symbol("nothing"); }).detach(); }, 1,
         "missing or too old"},
        {EndingCause::uncaughtException,
         [] { std::thread([] { throw std::runtime_error("nobody catches this"); }).detach(); }, 1,
         "nothing handled"},
        {EndingCause::libraryExit, [] { std::exit(3); }, 3, "a library ended the program"},
    };
    std::set<EndingCause> covered;
    for (const auto& c : cases) {
        covered.insert(c.cause);
        for (Workers workers : {Workers::none, Workers::oneThatHangs}) {
            const Outcome outcome = runChild(c.trigger, workers);
            const std::string what = std::string(caseName(c.cause)) +
                                     (workers == Workers::none ? "" : " with a worker that hangs");
            EXPECT_TRUE(outcome.exited) << what << ": ended by signal " << outcome.signal << "\n"
                                        << outcome.log;
            EXPECT_EQ(outcome.status, c.status) << what << "\n" << outcome.log;
            EXPECT_TRUE(outcome.stopWorkRan) << what;
            if (*c.logged != '\0') {
                EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << what << "\n" << outcome.log;
            }
            const bool named = outcome.log.find("test.hangs did not stop in time") != std::string::npos;
            EXPECT_EQ(named, workers == Workers::oneThatHangs) << what << "\n" << outcome.log;
            EXPECT_EQ(outcome.log.find("ERROR: AddressSanitizer"), std::string::npos) << what << "\n"
                                                                                      << outcome.log;
        }
    }
    for (EndingCause cause : allEndingCauses())
        EXPECT_TRUE(covered.contains(cause)) << caseName(cause) << " has no case";
}

// A quit that hangs ends all the same, and says how. A call to a peer that does not answer costs its
// bound, and the ending keeps its status: what was pending is written by then. A stop work that hangs
// elsewhere (a file system that does not answer), and a main thread that a termination signal finds
// stuck before it gets to the ending, are cut short by the watchdog, whose status says so. A peer call
// while the program runs is not bounded at all.
TEST(ProgramEnding, AQuitThatHangsEndsWithALogLineAndAStatusThatSaysHow) {
    const auto stuckAtTheSignal = [] {
        struct sigaction action {};
        action.sa_handler = [](int) { ProgramEnding::signalled(); };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
        ::raise(SIGTERM);
        // A lock that never opens, as a painter waiting for threads that never started.
        std::promise<void>().get_future().wait();
    };
    const auto slowPeerWhileRunning = [] {
        {
            const PeerCall call(EndingPeer::sessionBus);
            std::this_thread::sleep_for(2 * ProgramEnding::peerBound);
        }
        QCoreApplication::quit();
    };
    const struct {
        const char* what;
        std::function<void()> trigger;
        StopWork stopWork;
        int status;
        bool stopWorkRan;
        const char* logged;  // a part of the log line; empty for none
    } cases[] = {
        {"a peer that does not answer", [] { QCoreApplication::quit(); }, StopWork::hangsOnAPeer, 0, true,
         "the X server did not answer within 250 ms while quitting"},
        {"a stop work that hangs", [] { QCoreApplication::quit(); }, StopWork::hangs,
         ProgramEnding::cutShortStatus, true, "the quit did not finish within 2500 ms"},
        {"a main thread stuck at the signal", stuckAtTheSignal, StopWork::ends, ProgramEnding::cutShortStatus,
         false, "the quit did not finish within 2500 ms"},
        {"a slow peer while running", slowPeerWhileRunning, StopWork::ends, 0, true, ""},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runChild(c.trigger, Workers::none, c.stopWork);
        EXPECT_TRUE(outcome.exited) << c.what << ": ended by signal " << outcome.signal << "\n"
                                    << outcome.log;
        EXPECT_EQ(outcome.status, c.status) << c.what << "\n" << outcome.log;
        EXPECT_EQ(outcome.stopWorkRan, c.stopWorkRan) << c.what;
        if (*c.logged != '\0') {
            EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << c.what << "\n" << outcome.log;
        } else {
            EXPECT_EQ(outcome.log.find("did not"), std::string::npos) << c.what << "\n" << outcome.log;
        }
    }
}

}  // namespace
}  // namespace orvanta
