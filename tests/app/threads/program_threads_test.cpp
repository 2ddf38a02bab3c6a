#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/automation/automation_notifications.h"
#include "app/presentation/ibus_watcher.h"
#include "core/brand.h"
#include "input/layertap/x11_layer_tap.h"
#include "input/posting/xtest_connection.h"
#include "input/posting/xtest_text_poster.h"
#include "input/x11/x11_connection.h"
#include "recording/screen_watcher.h"
#include "shortcuts/atspi_focus_reader.h"
#include "shortcuts/keybindings/inotify_watcher.h"
#include "support/cannot_run.h"
#include "support/fake_layer_tap_services.h"
#include "support/fixed_modifiers.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"
#include "system/accessibility/accessibility_bus.h"
#include "system/ending/program_ending.h"
#include "system/scheduling/thread_task_queue.h"
#include "system/scheduling/worker_roster.h"

namespace orvanta {
namespace {

// Every thread of this process by its kernel name, the main thread's first.
std::multiset<std::string> processThreads(std::string* mainName = nullptr) {
    std::multiset<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return names;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (mainName != nullptr && std::string(entry->d_name) == std::to_string(::getpid()))
            *mainName = name;
        names.insert(name);
    }
    closedir(tasks);
    return names;
}

// Threads the libraries start and end for themselves (the toolkit's, GLib's, the bus library's), by the
// names they give them. Ours are never among them, nor a QThread of no name of its own, which runs as
// "QThread": one the program made.
const std::set<std::string> libraryThreads{"QXcbEventQueue", "QDBusConnection", "gmain",
                                           "gdbus",          "dconf worker",    "pool-spawner"};

// The threads of the process that are neither the main thread (`mainName`), nor a library's, nor one of
// as many of a name as the roster has workers so named: each name once for each thread too many, a
// thread started past the roster running under its starter's name or its toolkit's.
std::vector<std::string> threadsPastTheRoster(const std::string& mainName) {
    std::map<std::string, std::size_t> known;
    for (const std::string& name : WorkerRoster::enlisted())
        ++known[WorkerRoster::threadName(name)];
    ++known[mainName];
    std::vector<std::string> past;
    const std::multiset<std::string> running = processThreads();
    for (const std::string& name : std::set<std::string>(running.begin(), running.end()))
        if (!libraryThreads.contains(name))
            for (std::size_t extra = known[name]; extra < running.count(name); ++extra)
                past.push_back(name);
    return past;
}

// A session bus that takes the connection and never answers, as a hung bus does.
class SilentBus {
public:
    explicit SilentBus(const std::filesystem::path& path) : path_(path) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ok_ = listener_ >= 0 &&
              ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(listener_, 4) == 0;
    }
    ~SilentBus() { close(); }
    bool ok() const { return ok_; }
    std::string address() const { return "unix:path=" + path_.string(); }
    // Whether a client connected and spoke its first words, which the bus never answers.
    bool greeted() {
        pollfd ready{listener_, POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1)
            return false;
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        char words[16];
        ready = {connection_, POLLIN, 0};
        return connection_ >= 0 && ::poll(&ready, 1, 10000) == 1 &&
               ::recv(connection_, words, sizeof words, 0) > 0;
    }
    // The bus goes: the connection waiting on it breaks.
    void close() {
        for (int* socket : {&connection_, &listener_}) {
            if (*socket >= 0)
                ::close(*socket);
            *socket = -1;
        }
    }

private:
    std::filesystem::path path_;
    int listener_ = -1;
    int connection_ = -1;
    bool ok_ = false;
};

// Every kind of thread the program starts, each made as the program makes it, is a worker the roster
// knows by the name it runs under, and once all run, every thread of the process is one of them, the
// main thread or a library's own: a thread started past the roster runs under its starter's name and
// fails the count. At the end they stop together under the ending's one deadline, the listener that
// waits for a bus that does not answer among them; the one that hangs (a task that does not end) is
// named and left behind, its owner goes at once, and what it touches when it wakes later is its own (the
// sanitizer build reports any use of its owner).
TEST(X11ProgramThreads, EveryThreadIsAWorkerTheRosterStopsUnderOneDeadline) {
    if (std::getenv("DISPLAY") == nullptr)
        ORVANTA_CANNOT_RUN_HERE("no X display");
    testing::ensureCoreApplication();
    testing::TemporaryFolder folder;
    SilentBus silentBus(folder / "silent-bus");
    ASSERT_TRUE(silentBus.ok());
    SilentBus silentIBus(folder / "silent-ibus");
    ASSERT_TRUE(silentIBus.ok());
    auto x11 = X11Connection::open(nullptr);
    if (!x11)
        ORVANTA_CANNOT_RUN_HERE("the X display does not open");
    auto xtest = XTestConnection::open(*x11, {std::make_shared<SyntheticLedger>()});
    ASSERT_TRUE(xtest);

    const auto post = [](std::function<void()> work) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
    };
    const AutomationNotifications::Parts noParts{[] { return 0.0; }, nullptr, nullptr, nullptr};
    auto released = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::string> hangs;
    const struct Row {
        std::string name;  // as enlisted
        bool hangs;
        std::function<std::shared_ptr<void>()> start;
    } rows[] = {
        {"test.queue", false, [] { return std::make_shared<ThreadTaskQueue>("test.queue"); }},
        {"file-watch", false,
         [&folder] {
             return std::shared_ptr<WatchToken>(
                 InotifyWatcher().watch({folder.path().string()}, [](auto) {}));
         }},
        // Looks for its bus again and again, where there is none.
        {"notifications", false,
         [&noParts] {
             auto listener = std::make_shared<AutomationNotifications>("unix:path=/nonexistent", noParts);
             listener->start();
             return listener;
         }},
        {"screen-watch", false,
         [&post] {
             return ScreenWatcher::watching("/proc", std::getenv("DISPLAY"), post).watch([](auto) {});
         }},
        {"keycode-loans", false, [&xtest] { return std::make_shared<XTestTextPoster>(*xtest); }},
        {std::string(Brand::bundleIdentifier) + ".layer-tap", false,
         [] {
             auto tap = std::make_shared<X11LayerTap>(
                 [](const UUID&, KeyID, uint64_t) {}, [] {},
                 X11LayerTap::Options{.displayName = {},
                                      .ownKeys = std::make_shared<SyntheticLedger>(),
                                      .modifiers = std::make_shared<testing::FixedModifiers>(HeldModifiers{}),
                                      .services = testing::FakeLayerTapServices::onRealClock()});
             const LayerRoute routes[] = {
                 LayerRoute{*UUID::parse("6F1C2A52-8A8B-4E43-9C55-0D5B3A6E7F10"),
                            LayerTrigger({TriggerPart(TriggerModifier::control, TriggerPart::Side::either)}),
                            0,
                            {40}}};
             tap->install(routes);
             return tap;
         }},
        // Waits for ibus to write where its bus is, in a folder that is not there.
        {"ibus", false,
         [&folder] {
             IBusWatcher::Parts parts;
             parts.display = ":0";
             parts.configHome = (folder / "config").string();
             auto watcher = std::make_shared<IBusWatcher>(std::move(parts));
             watcher->start();
             return watcher;
         }},
        // Waits for the answer to its greeting without blocking on it: its stop reaches it.
        {"ibus", false,
         [&silentIBus] {
             IBusWatcher::Parts parts;
             parts.address = silentIBus.address();
             auto watcher = std::make_shared<IBusWatcher>(std::move(parts));
             watcher->start();
             EXPECT_TRUE(silentIBus.greeted()) << "the ibus watcher never spoke to the bus";
             return watcher;
         }},
        {"ax-watcher", false, [] { return AccessibilityBus::shared(); }},
        {"ax-focus", false, [] { return std::make_shared<AtspiFocusReader>([](bool) {}); }},
        // Waits for the bus's answer to its greeting, which never comes, and hears the stop meanwhile.
        {"notifications", false,
         [&silentBus, &noParts] {
             auto listener = std::make_shared<AutomationNotifications>(silentBus.address(), noParts);
             listener->start();
             EXPECT_TRUE(silentBus.greeted()) << "the listener never spoke to the bus";
             return listener;
         }},
        // A task that does not end, holding what it touches.
        // It is running before the end comes: a queue stopped before it took the task up drops it and ends.
        {"test.hangs", true,
         [released] {
             auto queue = std::make_shared<ThreadTaskQueue>("test.hangs");
             auto running = std::make_shared<std::atomic<bool>>(false);
             queue->async([released, running] {
                 running->store(true);
                 while (!released->load())
                     std::this_thread::sleep_for(std::chrono::milliseconds(5));
             });
             EXPECT_TRUE(testing::runEventsUntil([&] { return running->load(); })) << "the task never ran";
             return queue;
         }},
    };

    std::string mainName;
    const std::multiset<std::string> before = processThreads(&mainName);
    std::vector<std::shared_ptr<void>> owners;
    for (const Row& row : rows) {
        owners.push_back(row.start());
        const std::string threadName = WorkerRoster::threadName(row.name);
        const auto enlisted = WorkerRoster::enlisted();
        EXPECT_TRUE(std::ranges::find(enlisted, row.name) != enlisted.end())
            << row.name << " is not enlisted";
        EXPECT_TRUE(testing::runEventsUntil([&] { return processThreads().count(threadName) > 0; }))
            << "no thread runs as " << threadName;
        if (row.hangs)
            hangs.push_back(row.name);
    }

    // Each thread is the main thread, a library's, or as many of a name as the roster has workers so named.
    for (const std::string& name : threadsPastTheRoster(mainName))
        ADD_FAILURE() << "a thread runs as " << name << " that the roster does not know"
                      << (before.count(name) > 0 ? " (it ran before the rows started)" : "");

    // The end: every worker is told at once and waited for until one deadline.
    const auto deadline = WorkerRoster::Clock::now() + ProgramEnding::workersBound;
    WorkerRoster::setEndingDeadline(deadline);
    EXPECT_EQ(WorkerRoster::stopAll(deadline), hangs);
    owners.clear();
    EXPECT_EQ(WorkerRoster::leftBehind(), hangs);
    const std::multiset<std::string> after = processThreads();
    for (const Row& row : rows) {
        const auto hung =
            std::ranges::count_if(rows, [&](const Row& r) { return r.hangs && r.name == row.name; });
        EXPECT_EQ(after.count(WorkerRoster::threadName(row.name)), static_cast<std::size_t>(hung))
            << row.name << " still runs";
    }

    // The task ends at last: the thread left behind finds its stop and ends on what it owns.
    released->store(true);
    EXPECT_TRUE(testing::runEventsUntil([] { return processThreads().count("test.hangs") == 0; }, 30000))
        << "the thread left behind never ended";
}

// A thread made past the roster is told by the count above, whichever way it is made: with the standard
// library it runs under its starter's name, as a QThread with an object moved onto it under "QThread".
TEST(ProgramThreads, AThreadMadePastTheRosterIsTold) {
    testing::ensureCoreApplication();
    std::string mainName;
    processThreads(&mainName);
    const std::vector<std::string> before = threadsPastTheRoster(mainName);
    struct Row {
        const char* how;
        std::string runsAs;
        std::function<std::function<void()>()> start;  // starts the thread; answers its end
    };
    const Row rows[] = {
        {"std::thread", mainName,
         [] {
             auto stop = std::make_shared<std::atomic<bool>>(false);
             auto thread = std::make_shared<std::thread>([stop] {
                 while (!*stop)
                     std::this_thread::yield();
             });
             return [stop, thread] {
                 *stop = true;
                 thread->join();
             };
         }},
        {"QThread and moveToThread", "QThread",
         [] {
             auto thread = std::make_shared<QThread>();
             auto moved = std::make_shared<QObject>();
             moved->moveToThread(thread.get());
             thread->start();
             return [thread, moved]() mutable {
                 thread->quit();
                 thread->wait();
                 moved.reset();
             };
         }},
    };
    for (const Row& row : rows) {
        const std::function<void()> end = row.start();
        std::vector<std::string> past;
        EXPECT_TRUE(testing::runEventsUntil([&] {
            past = threadsPastTheRoster(mainName);
            return std::ranges::count(past, row.runsAs) > std::ranges::count(before, row.runsAs);
        })) << row.how
            << " was not told";
        end();
    }
}

}  // namespace
}  // namespace orvanta
