#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

#include "recording/auto_show.h"
#include "recording/recording_debouncer.h"
#include "recording/screen_watcher.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// A folder laid out as /proc for a scan: process folders with their names, and the kernel's latest number.
struct FakeProcesses {
    fs::path root;
    explicit FakeProcesses(const std::string& name)
        : root(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        fs::remove_all(root);
    }
    ~FakeProcesses() { fs::remove_all(root); }
    void set(const std::string& pid, const std::string& comm) const {
        fs::create_directories(root / pid);
        std::ofstream(root / pid / "comm") << comm << '\n';
        std::ofstream(root / pid / "cmdline", std::ios::binary) << comm;
    }
    // The process as the kernel shows its start and program too.
    void setProgram(const std::string& pid, const std::string& start, const std::string& program,
                    const std::vector<std::string>& arguments, std::string comm = {}) const {
        fs::create_directories(root / pid);
        if (comm.empty())
            comm = fs::path(program).filename().string();
        std::ofstream(root / pid / "comm") << comm << '\n';
        std::ofstream cmdline(root / pid / "cmdline", std::ios::binary);
        for (const std::string& argument : arguments)
            cmdline << argument << '\0';
        std::ofstream(root / pid / "stat")
            << pid << " (" << fs::path(program).filename().string()
            << ") S 1 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 " << start << " 1 1 18446744073709551615\n";
        fs::remove(root / pid / "exe");
        fs::create_symlink(program, root / pid / "exe");
    }
    void setLatest(long pid) const {
        std::ofstream(root / "loadavg") << "0.52 0.58 0.59 2/345 " << pid << '\n';
    }
};

using Capture = ScreenCapture;

// A recorder with a window tells only that it is open; one that records from its start to its end, or
// ffmpeg reading the X screen, tells that the screen is recorded.
TEST(ScreenRecorders, KnowsRecordersByNameAndFfmpegByWhatItReads) {
    const struct {
        std::string_view name;
        std::vector<std::string> arguments;
        Capture capture;
    } cases[] = {
        {"obs", {"/usr/bin/obs"}, Capture::recorderOpen},
        {"obs", {"/usr/bin/obs", "--startrecording"}, Capture::recorderOpen},  // may be stopped at once
        {"simplescreenrec", {"simplescreenrecorder", "--start-hidden"}, Capture::recorderOpen},  // cut
        {"vokoscreenNG", {"/usr/bin/vokoscreenNG"}, Capture::recorderOpen},
        {"python3", {"/usr/bin/python3", "/usr/bin/peek"}, Capture::none},  // only what runs counts
        {"kazam", {}, Capture::recorderOpen},
        {"kooha", {"/app/bin/kooha"}, Capture::recorderOpen},
        {"ffmpeg", {"ffmpeg", "-f", "x11grab", "-i", ":0.0", "out.mkv"}, Capture::recording},
        {"ffmpeg", {"ffmpeg", "-i", "in.mkv", "out.webm"}, Capture::none},
        {"recordmydeskto", {"recordmydesktop", "-o", "out.ogv"}, Capture::recording},
        {"byzanz-record", {"byzanz-record", "-d", "10", "out.gif"}, Capture::recording},
        // The kernel cuts both to one command name; the command line tells the recorder from its window.
        {"gpu-screen-reco", {"gpu-screen-recorder", "-w", "screen", "-o", "out.mp4"}, Capture::recording},
        {"gpu-screen-reco", {"/usr/bin/gpu-screen-recorder-gtk"}, Capture::recorderOpen},
        {"gpu-screen-reco", {}, Capture::recorderOpen},
        {"obsidian", {"/opt/obsidian"}, Capture::none},
        {"bash", {"bash", "-c", "echo x11grab"}, Capture::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenRecorders::captureOf(c.name, c.arguments), c.capture)
            << c.name << (c.arguments.empty() ? "" : " " + c.arguments[0]);
    }
}

// A scan answers the most any process tells: a recording while one runs, else an open recorder.
TEST(ScreenRecorders, AScanTellsARecordingFromAnOpenRecorder) {
    const FakeProcesses processes("orvanta-proc-kinds");
    ScreenRecorders::ProcessScan scan(processes.root.string(), ":0");
    processes.set("10", "bash");
    const std::vector<std::string> grab{"ffmpeg", "-f", "x11grab", "-i", ":0", "out.mkv"};
    const struct {
        std::string what;
        std::function<void()> change;
        Capture capture;
    } steps[] = {
        {"nothing", [] {}, Capture::none},
        {"a recorder opens", [&] { processes.set("20", "obs"); }, Capture::recorderOpen},
        {"ffmpeg reads the screen", [&] { processes.setProgram("30", "900", "/usr/bin/ffmpeg", grab); },
         Capture::recording},
        {"ffmpeg ends", [&] { fs::remove_all(processes.root / "30"); }, Capture::recorderOpen},
        {"a recorder that records as it runs",
         [&] {
             processes.setProgram("40", "950", "/usr/bin/byzanz-record", {"byzanz-record", "o.gif"});
         },
         Capture::recording},
        {"it ends", [&] { fs::remove_all(processes.root / "40"); }, Capture::recorderOpen},
        {"the recorder closes", [&] { fs::remove_all(processes.root / "20"); }, Capture::none},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(scan.look(), step.capture) << step.what;
    }
}

TEST(ScreenRecorders, ScansAProcessFolder) {
    const fs::path root = fs::temp_directory_path() / ("orvanta-proc-" + std::to_string(getpid()));
    fs::remove_all(root);
    auto addProcess = [&](std::string pid, std::string comm, std::string cmdline, std::string environ = {}) {
        fs::create_directories(root / pid);
        std::ofstream(root / pid / "comm") << comm << '\n';
        std::ofstream(root / pid / "cmdline", std::ios::binary) << cmdline;
        std::ofstream(root / pid / "environ", std::ios::binary) << environ;
    };
    addProcess("1", "systemd", std::string("/sbin/init\0splash\0", 18));
    addProcess("self", "notapid", "obs");  // not a process folder
    EXPECT_EQ(ScreenRecorders::scan(root.string(), ":0"), Capture::none);
    // Recorders of another session's display leave this one alone.
    addProcess("4242", "ffmpeg", std::string("ffmpeg\0-f\0x11grab\0-i\0:1.0+0,0\0", 30),
               std::string("HOME=/root\0DISPLAY=:0\0", 22));
    addProcess("4243", "obs", "obs", std::string("DISPLAY=:1.0\0", 13));
    EXPECT_EQ(ScreenRecorders::scan(root.string(), ":0"), Capture::none);
    EXPECT_EQ(ScreenRecorders::scan(root.string(), "unix:1.0"), Capture::recording);
    EXPECT_EQ(ScreenRecorders::scan(root.string(), std::nullopt), Capture::recording);
    // A long command line is read past its first pieces.
    std::string padded("ffmpeg\0", 7);
    for (int i = 0; i < 1000; ++i) {
        padded += std::string("-v\0info\0", 8);
    }
    padded += std::string("-f\0x11grab\0-i\0:5\0", 17);
    addProcess("4245", "ffmpeg", padded);
    EXPECT_EQ(ScreenRecorders::scan(root.string(), ":5"), Capture::recording);
    // One whose display cannot be told counts.
    addProcess("4244", "kazam", "kazam");
    EXPECT_EQ(ScreenRecorders::scan(root.string(), ":0"), Capture::recorderOpen);
    EXPECT_EQ(ScreenRecorders::scan((root / "missing").string(), ":0"), std::nullopt);
    fs::remove_all(root);
}

TEST(ScreenRecorders, TellsTheDisplayARecorderCaptures) {
    const struct {
        std::vector<std::string> arguments;
        std::string_view environment;
        std::optional<std::string> display;
    } cases[] = {
        {{"ffmpeg", "-f", "x11grab", "-i", ":1.0+10,20", "o.mkv"}, "DISPLAY=:0", ":1"},
        {{"ffmpeg", "-fx11grab", "-i", "localhost:2", "o.mkv"}, "", ":2"},
        {{"ffmpeg", "-f", "x11grab", "-i", "host:3.1", "o.mkv"}, "", "host:3"},
        {{"obs"}, std::string_view("LANG=C\0DISPLAY=unix:4\0", 22), ":4"},
        {{"obs"}, "WAYLAND_DISPLAY=wayland-0", std::nullopt},
        {{"obs"}, "DISPLAY=nonsense", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenRecorders::recordedDisplay(c.arguments, c.environment), c.display) << c.arguments[0];
    }
}

// One road for every kind of recorder: a process known to capture another display (by its command line, or
// else by its environment's DISPLAY) leaves this one alone, one that captures this display or whose
// display cannot be told counts, whatever kind it is. Each known recorder and ffmpeg is put through the
// scan of a process folder that holds it alone, as this display's watch reads it.
TEST(ScreenRecorders, EveryKindOfRecorderOfAnotherDisplayLeavesThisOneAlone) {
    const std::string here = ":7";
    struct Case {
        std::string what;
        std::vector<std::string> arguments;  // after the program
        std::string environment;             // entries ended by NUL, as /proc gives them
        bool counts;
    };
    const Case windowed[] = {
        {"its DISPLAY names this display", {}, std::string("LANG=C\0DISPLAY=:7.0\0", 20), true},
        {"its DISPLAY names this display by its host", {}, std::string("DISPLAY=localhost:7\0", 20), true},
        {"its DISPLAY names another display", {}, std::string("LANG=C\0DISPLAY=:8\0", 18), false},
        {"its DISPLAY names another host's", {}, std::string("DISPLAY=far:7\0", 14), false},
        {"nothing names its display", {}, std::string("LANG=C\0", 7), true},
        {"its environment cannot be read", {}, "", true},
        {"--display names another display", {"--display", ":8"}, std::string("DISPLAY=:7\0", 11), false},
        {"--display= names another display", {"--display=:8"}, std::string("DISPLAY=:7\0", 11), false},
        {"-display names another display", {"-display", ":8.0"}, std::string("DISPLAY=:7\0", 11), false},
        {"-display names this one over another DISPLAY",
         {"-display", ":7"},
         std::string("DISPLAY=:8\0", 11),
         true},
    };
    struct Row {
        std::string what;
        std::vector<std::string> arguments;
        std::string environment;
        Capture capture;
    };
    std::vector<Row> rows;
    for (const ScreenRecorders::KnownRecorder& recorder : ScreenRecorders::knownRecorders()) {
        for (const Case& c : windowed) {
            std::vector<std::string> arguments{"/usr/bin/" + std::string(recorder.name)};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            rows.push_back({std::string(recorder.name) + ": " + c.what, arguments, c.environment,
                            c.counts ? recorder.capture : Capture::none});
        }
    }
    const std::vector<std::string> grab{"ffmpeg", "-f", "x11grab", "-video_size", "1920x1080"};
    auto reading = [&](std::string input) {
        std::vector<std::string> arguments = grab;
        arguments.insert(arguments.end(), {"-i", std::move(input), "out.mkv"});
        return arguments;
    };
    const Row ffmpeg[] = {
        {"ffmpeg reads this display", reading(":7.0+10,20"), std::string("DISPLAY=:8\0", 11),
         Capture::recording},
        {"ffmpeg reads another display", reading(":8+0,0"), std::string("DISPLAY=:7\0", 11), Capture::none},
        {"ffmpeg reads its DISPLAY, another", reading("+0,0"), std::string("DISPLAY=:8\0", 11),
         Capture::none},
        {"ffmpeg reads its DISPLAY, this one", reading("+0,0"), std::string("DISPLAY=:7\0", 11),
         Capture::recording},
        {"ffmpeg reads an unknown display", reading("+0,0"), "", Capture::recording},
    };
    rows.insert(rows.end(), std::begin(ffmpeg), std::end(ffmpeg));

    for (const Row& row : rows) {
        const FakeProcesses processes("orvanta-proc-displays");
        const std::string program = fs::path(row.arguments.front()).filename().string();
        // The kernel keeps 15 bytes of the command name.
        processes.setProgram("50", "700", row.arguments.front(), row.arguments, program.substr(0, 15));
        if (!row.environment.empty())
            std::ofstream(processes.root / "50" / "environ", std::ios::binary) << row.environment;
        EXPECT_EQ(ScreenRecorders::scan(processes.root.string(), here), row.capture) << row.what;
    }
}

TEST(ScreenRecorders, AScanThatRemembersReadsOnlyNewProcesses) {
    const FakeProcesses processes("orvanta-proc-seen");
    const fs::path& root = processes.root;
    ScreenRecorders::ProcessScan scan(root.string(), std::nullopt);
    processes.set("10", "bash");
    EXPECT_EQ(scan.look(), Capture::none);
    // A launcher that becomes the recorder right after it starts is read once more.
    processes.set("10", "obs");
    EXPECT_EQ(scan.look(), Capture::recorderOpen);
    // Read twice: whatever its files say now is not read again, and it counts until it is gone.
    processes.set("10", "bash");
    EXPECT_EQ(scan.look(), Capture::recorderOpen);
    fs::remove_all(root / "10");
    EXPECT_EQ(scan.look(), Capture::none);
    // Its number coming back is another process, read afresh.
    processes.set("10", "kazam");
    EXPECT_EQ(scan.look(), Capture::recorderOpen);
    EXPECT_EQ(ScreenRecorders::ProcessScan((root / "missing").string(), std::nullopt).look(), std::nullopt);
}

TEST(ScreenRecorders, AScanKnowsWhenNothingCanHaveChanged) {
    const FakeProcesses processes("orvanta-proc-quiet");
    const fs::path& root = processes.root;
    ScreenRecorders::ProcessScan scan(root.string(), std::nullopt);
    processes.set("10", "bash");
    processes.setLatest(10);
    EXPECT_FALSE(scan.unchanged());  // never looked
    EXPECT_EQ(scan.look(), Capture::none);
    EXPECT_FALSE(scan.unchanged()) << "read once so far";
    EXPECT_EQ(scan.look(), Capture::none);
    EXPECT_TRUE(scan.unchanged());

    // A process started since: the next look reads it, and a recorder keeps the scan looking until it ends.
    processes.set("11", "obs");
    processes.setLatest(11);
    EXPECT_FALSE(scan.unchanged());
    EXPECT_EQ(scan.look(), Capture::recorderOpen);
    EXPECT_EQ(scan.look(), Capture::recorderOpen);
    EXPECT_FALSE(scan.unchanged());
    fs::remove_all(root / "11");
    EXPECT_EQ(scan.look(), Capture::none);
    EXPECT_TRUE(scan.unchanged());
    // Without the kernel's latest number nothing can be told.
    fs::remove(root / "loadavg");
    EXPECT_FALSE(scan.unchanged());
}

// The kernel gives process numbers in rising order: after a quiet look, only the few numbers given since
// are read, and a folder below them (which stands for a process the listing would find) is not, until a
// recorder is running or the listings come round again.
TEST(ScreenRecorders, AFewNewProcessesAreReadByTheirNumbers) {
    const FakeProcesses processes("orvanta-proc-numbers");
    const fs::path& root = processes.root;
    using Scan = ScreenRecorders::ProcessScan;
    Scan scan(root.string(), std::nullopt);
    processes.set("10", "bash");
    processes.setLatest(10);
    EXPECT_EQ(scan.look(), Capture::none);
    EXPECT_EQ(scan.look(), Capture::none);
    ASSERT_TRUE(scan.unchanged());

    processes.set("7", "obs");
    processes.set("12", "bash");
    processes.setLatest(12);  // 11 went to a thread that has ended
    EXPECT_EQ(scan.look(), Capture::none);
    EXPECT_FALSE(scan.unchanged()) << "12 is read once more";
    EXPECT_EQ(scan.look(), Capture::none);
    // 12 is young: looked at on every look for a while, in case it becomes a recorder by exec.
    int young = 2;
    while (!scan.unchanged() && young <= Scan::youngLooks + 1) {
        EXPECT_EQ(scan.look(), Capture::none);
        ++young;
    }
    EXPECT_TRUE(scan.unchanged());

    // A recorder among the new numbers is found, and its end is seen by its number at the next look: no
    // look lists the folders for it, and 7 stays unseen.
    processes.set("13", "kazam");
    processes.setLatest(13);
    EXPECT_EQ(scan.look(), Capture::recorderOpen);
    EXPECT_FALSE(scan.unchanged()) << "a recorder runs";
    EXPECT_EQ(scan.look(), Capture::recorderOpen);
    fs::remove_all(root / "13");
    EXPECT_EQ(scan.look(), Capture::none);
    fs::remove_all(root / "7");

    // Too many numbers given since: listed.
    processes.set("5", "obs");
    processes.setLatest(13 + Scan::numbersReadAlone + 1);
    EXPECT_EQ(scan.look(), Capture::recorderOpen);
    fs::remove_all(root / "5");
    EXPECT_EQ(scan.look(), Capture::none);
    EXPECT_EQ(scan.look(), Capture::none);

    // And a listing every so many looks after the first, which also forgets what ended.
    Scan listing(root.string(), std::nullopt);
    EXPECT_EQ(listing.look(), Capture::none);
    processes.set("6", "obs");
    int looks = 0;
    while (listing.look() == Capture::none && looks <= Scan::looksBetweenListings) {
        ++looks;
    }
    EXPECT_EQ(looks, Scan::looksBetweenListings);
}

// A shell that runs its last command by exec keeps its number (bash -c 'sleep 3; ffmpeg -f x11grab ...'),
// and a number that comes back goes to another process; either is read afresh, whatever the look.
TEST(ScreenRecorders, AProcessThatBecomesAnotherProgramIsReadAgain) {
    const FakeProcesses processes("orvanta-proc-exec");
    using Scan = ScreenRecorders::ProcessScan;
    Scan scan(processes.root.string(), std::nullopt);
    processes.set("3", "bash");
    processes.setLatest(3);
    EXPECT_EQ(scan.look(), Capture::none);
    EXPECT_EQ(scan.look(), Capture::none);
    ASSERT_TRUE(scan.unchanged());

    const std::vector<std::string> grab{"ffmpeg", "-f", "x11grab", "-i", ":0", "out.mkv"};
    const struct {
        std::string what;
        std::function<void()> before;  // what happens once the shell has been read twice
        int looksAfter;                // looks after the shell was read twice, 0: at once
    } cases[] = {
        {"a young shell", [] {}, 0},
        {"a shell past its youth", [] {}, Scan::youngLooks + 5},
    };
    long pid = 10;
    for (const auto& c : cases) {
        ++pid;
        const std::string number = std::to_string(pid);
        processes.setProgram(number, "5000", "/usr/bin/bash", {"bash", "-c", "sleep 3; ffmpeg"});
        processes.setLatest(pid);
        EXPECT_EQ(scan.look(), Capture::none) << c.what;
        EXPECT_EQ(scan.look(), Capture::none) << c.what;
        for (int i = 0; i < c.looksAfter; ++i) {
            EXPECT_EQ(scan.look(), Capture::none) << c.what;
        }
        // The exec: same number and start, another program.
        processes.setProgram(number, "5000", "/usr/bin/ffmpeg", grab);
        bool found = false;
        for (int i = 0; i <= Scan::looksBetweenListings && !found; ++i)
            found = scan.look() == Capture::recording;
        EXPECT_TRUE(found) << c.what;
        if (c.looksAfter == 0) {
            EXPECT_FALSE(scan.unchanged()) << c.what;
        }
        fs::remove_all(processes.root / number);
        EXPECT_EQ(scan.look(), Capture::none) << c.what;
    }

    // The young shell's exec is seen at the next look, without waiting for a listing.
    processes.setProgram("40", "6000", "/usr/bin/bash", {"bash"});
    processes.setLatest(40);
    EXPECT_EQ(scan.look(), Capture::none);
    EXPECT_EQ(scan.look(), Capture::none);
    processes.setProgram("40", "6000", "/usr/bin/ffmpeg", grab);
    EXPECT_FALSE(scan.unchanged());
    EXPECT_EQ(scan.look(), Capture::recording);
    // Its number going to another process (another start) is read afresh too.
    processes.setProgram("40", "7000", "/usr/bin/bash", {"bash"});
    EXPECT_EQ(scan.look(), Capture::none);
}

// The watch on the processes it starts alone, whatever else runs on the machine: a folder of its own laid
// out as /proc, with a link to each child's folder in /proc under a number of the test's choosing and the
// latest of those numbers in its loadavg. What the watch reads there is the kernel's own account of them.
// The children record a display of no one's (their DISPLAY), which leaves the watch of any program on
// the machine alone but this one's.
TEST(ScreenRecorders, TheLiveWatchReportsARecorderStartingAndEnding) {
    constexpr const char* nobodys = "orvanta-recording-test:1";
    // Made before the forks: a child of a program with threads calls nothing that allocates.
    char displayEntry[] = "DISPLAY=orvanta-recording-test:1";
    char pathEntry[] = "PATH=/usr/bin:/bin";
    char* const environment[] = {displayEntry, pathEntry, nullptr};
    EXPECT_TRUE(ScreenWatcher::live([](std::function<void()>) {}).isAvailable());
    const FakeProcesses processes("orvanta-rec-watch");
    fs::create_directories(processes.root);
    processes.setLatest(0);
    long latest = 0;
    auto watchProcess = [&](pid_t pid) {
        fs::create_directory_symlink("/proc/" + std::to_string(pid),
                                     processes.root / std::to_string(++latest));
        processes.setLatest(latest);
    };

    std::mutex mutex;
    std::condition_variable reported;
    std::vector<std::optional<Capture>> reports;
    // Reports are run where they are posted: on the watch's own thread.
    const ScreenWatcher watcher =
        ScreenWatcher::watching(processes.root.string(), nobodys, [](std::function<void()> work) { work(); });
    ASSERT_TRUE(watcher.isAvailable());
    std::shared_ptr<void> watch = watcher.watch([&](std::optional<Capture> watched) {
        {
            const std::lock_guard lock(mutex);
            reports.push_back(watched);
        }
        reported.notify_all();
    });
    auto report = [&](std::size_t index) -> std::optional<std::optional<Capture>> {
        std::unique_lock lock(mutex);
        if (!reported.wait_for(lock, std::chrono::seconds(10), [&] { return reports.size() > index; }))
            return std::nullopt;
        return reports[index];
    };
    ASSERT_EQ(report(0), std::optional<Capture>(Capture::none));

    // A program under a recorder's name, as the process list shows it.
    const fs::path folder = fs::temp_directory_path() / ("orvanta-rec-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path program = folder / "simplescreenrecorder";
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execle(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr), environment);
        _exit(127);
    }
    watchProcess(child);
    const auto started = report(1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(started, std::optional<Capture>(Capture::recorderOpen));
    EXPECT_EQ(report(2), std::optional<Capture>(Capture::none));

    // A shell that becomes the recorder by exec a few seconds on, after the watch has read it twice.
    const fs::path recorder = folder / "kazam";
    fs::copy_file("/bin/sleep", recorder, fs::copy_options::overwrite_existing);
    const std::string command = "sleep 2.5; exec '" + recorder.string() + "' 30";
    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        execle("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr), environment);
        _exit(127);
    }
    watchProcess(shell);
    const auto execed = report(3);
    kill(shell, SIGKILL);
    waitpid(shell, nullptr, 0);
    EXPECT_EQ(execed, std::optional<Capture>(Capture::recorderOpen));
    EXPECT_EQ(report(4), std::optional<Capture>(Capture::none));
    watch.reset();
    // Every look in between found what the one before had found and reported nothing.
    EXPECT_EQ(reports.size(), 5u);
    fs::remove_all(folder);

    EXPECT_FALSE(ScreenWatcher().isAvailable());
    EXPECT_EQ(ScreenWatcher().watch([](std::optional<Capture>) {}), nullptr);
    EXPECT_FALSE(ScreenWatcher::watching((processes.root / "missing").string(), std::nullopt,
                                         [](std::function<void()>) {})
                     .isAvailable());
}

TEST(RecordingDebouncer, StartsAtOnceAndEndsAfterAQuietSpell) {
    RecordingDebouncer debouncer;
    EXPECT_FALSE(debouncer.sample(false, 0));
    EXPECT_EQ(debouncer.deadline(), std::nullopt);
    EXPECT_TRUE(debouncer.sample(true, 1));
    EXPECT_EQ(debouncer.deadline(), std::nullopt);
    EXPECT_FALSE(debouncer.sample(false, 1.25));
    EXPECT_EQ(debouncer.deadline(), 2.75);
    EXPECT_FALSE(debouncer.sample(true, 2));  // back within 1.5 s: still one recording
    EXPECT_EQ(debouncer.deadline(), std::nullopt);
    EXPECT_FALSE(debouncer.sample(false, 2.25));
    EXPECT_FALSE(debouncer.sample(false, 3.5));
    EXPECT_EQ(debouncer.deadline(), 3.75) << "counted from the first quiet sample";
    EXPECT_TRUE(debouncer.sample(false, 3.75));  // exactly 1.5 s after the first quiet sample
    EXPECT_FALSE(debouncer.isRecording);
    EXPECT_FALSE(debouncer.falseSince);
    EXPECT_EQ(debouncer.deadline(), std::nullopt);
}

RecordingSettings listing() {
    RecordingSettings settings;
    settings.showWhenRecording = true;
    settings.showIn = {AppRef("org.example.Slides", "Slides")};
    settings.neverShowIn = {AppRef("org.example.Bank", "Bank")};
    return settings;
}

TEST(AutoShow, HidingDuringARecordingLastsUntilItEnds) {
    AutoShow rules(listing());
    EXPECT_FALSE(rules.isShown(false));
    rules.captureChanged(Capture::recording);
    EXPECT_TRUE(rules.isShown(false));
    // The person's own choice was already "hidden"; hiding still sticks for this recording.
    EXPECT_FALSE(rules.personToggled(false));
    EXPECT_FALSE(rules.isShown(false));
    rules.captureChanged(Capture::none);
    rules.captureChanged(Capture::recording);
    EXPECT_TRUE(rules.isShown(false));

    rules.update([] {
        RecordingSettings off = listing();
        off.showWhenRecording = false;
        return off;
    }());
    EXPECT_FALSE(rules.isShown(false));
    EXPECT_TRUE(rules.isShown(true));
}

// Hidden while a recorder is only open, the overlay shows again when a recording is seen to start; hidden
// during a recording, it stays hidden until that recording ends, also while its recorder stays open.
TEST(AutoShow, HidingLastsUntilARecordingStartsOrEnds) {
    struct Step {
        std::optional<Capture> capture;  // nothing: the person toggles the overlay
        bool shown;
    };
    const Capture none = Capture::none;
    const Capture opened = Capture::recorderOpen;
    const Capture recording = Capture::recording;
    const std::optional<Capture> toggle;
    const struct {
        std::string what;
        std::vector<Step> steps;
    } cases[] = {
        {"hidden while open, then a recording starts", {{opened, true}, {toggle, false}, {recording, true}}},
        {"hidden while open, the recorder closes and opens again",
         {{opened, true}, {toggle, false}, {none, false}, {opened, true}}},
        {"hidden during a recording that ends, its recorder still open",
         {{opened, true}, {recording, true}, {toggle, false}, {opened, false}, {recording, true}}},
    };
    for (const auto& c : cases) {
        AutoShow rules(listing());
        bool visible = false;
        int index = 0;
        for (const Step& step : c.steps) {
            if (step.capture)
                rules.captureChanged(*step.capture);
            else
                visible = rules.personToggled(visible);
            EXPECT_EQ(rules.isShown(visible), step.shown) << c.what << ", step " << index;
            ++index;
        }
    }
}

TEST(AutoShow, ListedApplications) {
    AutoShow rules(listing());
    rules.captureChanged(Capture::recording);
    rules.frontAppChanged("org.example.Bank");
    EXPECT_FALSE(rules.isShown(true));
    ASSERT_NE(rules.blockingEntry(), nullptr);
    EXPECT_EQ(rules.blockingEntry()->name, "Bank");
    EXPECT_TRUE(rules.personToggled(true));  // showing it by hand overrides the list...
    EXPECT_TRUE(rules.isShown(true));
    rules.frontAppChanged("org.example.Other");
    rules.frontAppChanged("org.example.Bank");
    EXPECT_FALSE(rules.isShown(true));  // ...until another application comes to the front

    AutoShow slides(listing());
    slides.frontAppChanged("org.example.Slides");
    EXPECT_TRUE(slides.isShown(false));
    EXPECT_FALSE(slides.personToggled(false));
    EXPECT_FALSE(slides.isShown(false));
    slides.frontAppChanged(std::nullopt);
    slides.frontAppChanged("org.example.Slides");
    EXPECT_TRUE(slides.isShown(false));
}

}  // namespace
}  // namespace orvanta
