#include "system/ending/program_ending.h"

#include <gtest/gtest.h>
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

// Runs a program in a child process the way main runs the real one: a Qt loop, the ending triggers, a
// stop work that writes a file, workers; `trigger` starts the ending once the loop runs.
Outcome runChild(const std::function<void()>& trigger, Workers workers, bool stopWorkHangs = false) {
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
            ProgramEnding::setStopWork([written, stopWorkHangs] {
                std::ofstream(written) << "saved";
                while (stopWorkHangs)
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

// A stop work that hangs (a file system that does not answer) is cut short by the last watchdog, which
// says so; the process still ends with the ending's status.
TEST(ProgramEnding, AStopWorkThatHangsIsCutShortWithALogLine) {
    const Outcome outcome = runChild([] { QCoreApplication::quit(); }, Workers::none, true);
    EXPECT_TRUE(outcome.exited) << outcome.log;
    EXPECT_EQ(outcome.status, 0) << outcome.log;
    EXPECT_TRUE(outcome.stopWorkRan);
    EXPECT_NE(outcome.log.find("the quit did not finish"), std::string::npos) << outcome.log;
}

}  // namespace
}  // namespace orvanta
