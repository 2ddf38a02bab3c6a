// The program as a person runs it, measured from outside: started from a fresh home on the X display it
// is given, with the default settings apart from the mode (board, pill or both), it is timed until its
// board is on screen, its key presses are timed until its pixels reach the screen beside the floor (a
// trivial XInput2 client of our own that fills a rectangle on every raw key press, timed on the same
// presses and the same way: by the X server's damage reports on the root window, ScreenWatch),
// half of them made while an earlier key's fade still runs, a burst of typing and typing at a person's
// unhurried pace are charged for their processor time and the frames their windows paint, an idle
// spell for its wake-ups and processor time, its resident memory is read after start and after each burst,
// and it is started again in the same home. With --qt-floor the typing is charged as well to a trivial
// program on the same toolkit (orvanta-qt-floor: two windows that each fill a box for every key press), so
// that the program's cost can be told apart from what any program of the kind pays on this machine. The
// same typing is charged to the peer, a program of the same kind that --peer names, as it starts
// (--no-peer, the default, leaves it out), so that the figures read as ratios against it in the same run: a
// figure of the run alone depends on the load of the machine. With --caption-floor shape the floor asks
// the server on each press for what the pill's typed key asks (a wider outline, the band's pixels through
// shared memory), so that the server's own share of such a frame is told from the program's; with
// --caption-floor windows it asks what a caption of three windows would (two rounded ends moved, the
// middle resized and filled), the same frame without a new outline (the moves reach the program as any
// window's moves do, so that its own figures in such a run are not the ones to read). With
// --timeline a few keys are typed alone at the end, and the moments at which each window painted after
// one of them are printed: which frames a key brings. With --terminal an xterm at its shell is the window
// in front while the keys are typed, so that each key press asks a terminal device whether a password
// prompt waits. The program is started with ORVANTA_KEY_STAGES naming a file of its home, where it
// writes when each key press passed each stage on its way to the screen (system/trace/key_stages.h):
// for the timed presses, the median of each stage's time after the press was sent is printed beside the
// pixels' own, where the program is one that writes them, and beside the moment the floor read the press
// (of the floor's whole figure, the part that any client waits before it has the key).
//
//     orvanta-live-bench [--mode board|pill|both] [--presses N] [--keys N] [--paced-keys N] [--idle SECONDS]
//                        [--threads] [--qt-floor] [--caption-floor shape|windows] [--timeline]
//                        [--peer PATH | --no-peer] [--terminal]
//     orvanta-live-bench [--mode board|both] --starts N
//
// With --starts it only times starts: a cold one and N warm ones in the same home, each stopped half a
// second after its board showed, so that a start's spread is seen without the minutes of typing.
//
// The X display comes from DISPLAY (bench/live/run gives each run a server of its own); ORVANTA_APP
// names the program, the build's bundle by default. One line of figures is printed per run.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/app_preferences_store.h"
#include "app/shell/settings_store.h"
#include "bench/support/floor_client.h"
#include "system/defaults/file_user_defaults.h"

// Last: its names would clash with Xlib's above.
#include <xcb/damage.h>
#include <xcb/xcb.h>

extern char** environ;

namespace orvanta {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Options {
    OverlayMode mode = OverlayMode::both;
    int presses = 60;
    int keys = 300;
    // Characters typed at a person's unhurried pace, a quarter of a second apart.
    int pacedKeys = 40;
    int idleSeconds = 10;
    bool threads = false;
    bool qtFloor = false;
    // The floor asks the server for what a caption's typed key asks: a new outline (caption), or a
    // caption of three windows moved and filled (captionWindows); bench::FloorClient::Kind.
    bench::FloorClient::Kind floorKind = bench::FloorClient::Kind::fill;
    bool timeline = false;
    // The peer's program; empty for none.
    std::string peer;
    int starts = 0;
    // An xterm at its shell is the window in front while the keys are typed: each key press asks its
    // terminal device whether a password prompt waits.
    bool terminal = false;
};

// A box of the screen (the root window: what a compositor shows), compared with how it looked before.
class Box {
public:
    Box() = default;
    Box(Display* display, int x, int y, int width, int height)
        : display_(display), x_(x), y_(y), width_(width), height_(height) {}
    bool valid() const { return display_ != nullptr && width_ > 0 && height_ > 0; }
    void rebase() { baseline_ = read(); }
    bool changed() const { return read() != baseline_; }
    // Whether a rectangle of the screen overlaps the box.
    bool meets(int x, int y, int width, int height) const {
        return x < x_ + width_ && x_ < x + width && y < y_ + height_ && y_ < y + height;
    }
    // Still for a while: no animation of an earlier press is running in it.
    void settle() const {
        auto last = read();
        for (int i = 0; i < 50; ++i) {
            sleepMs(20);
            auto now = read();
            if (now == last)
                return;
            last = std::move(now);
        }
    }

private:
    std::vector<char> read() const {
        std::vector<char> pixels;
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), x_, y_, width_, height_, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.assign(image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) * height_);
        XDestroyImage(image);
        return pixels;
    }

    Display* display_ = nullptr;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    std::vector<char> baseline_;
};

// Where the floor's window stands.
constexpr int floorLeft = 0, floorTop = 0, floorSize = 80;

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// A viewable top-level window with this title, as a box of the screen.
std::optional<WindowBox> findWindow(Display* display, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<WindowBox> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            XWindowAttributes a{};
            if (title == name && XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                found = WindowBox{a.x, a.y, a.width, a.height};
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The box clipped to the screen.
WindowBox onScreen(Display* display, WindowBox box) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const int x0 = std::max(0, box.x), y0 = std::max(0, box.y);
    return {x0, y0, std::min(width, box.x + box.width) - x0, std::min(height, box.y + box.height) - y0};
}

struct Sample {
    double cpuSeconds = 0;                         // user and system, every thread that ever ran
    std::map<std::string, long> switchesByThread;  // voluntary and involuntary, live threads
};

// The program in a home of its own (or, given its path, another program in that home).
class Program {
public:
    explicit Program(const std::filesystem::path& home, std::string executable = {},
                     std::vector<std::string> arguments = {}, std::vector<std::string> environment = {})
        : home_(home),
          executable_(std::move(executable)),
          arguments_(std::move(arguments)),
          environment_(std::move(environment)) {}
    ~Program() { stop(); }

    void start() {
        const char* app = std::getenv("ORVANTA_APP");
        const std::string program = !executable_.empty() ? executable_ : app ? app : ORVANTA_APP_DEFAULT;
        std::vector<std::string> environment{"HOME=" + home_.string(),
                                             "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                             "XDG_DATA_HOME=" + (home_ / "data").string(),
                                             "XDG_CACHE_HOME=" + (home_ / "cache").string(),
                                             "XDG_RUNTIME_DIR=" + home_.string(),
                                             "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                             "PATH=/usr/bin:/bin"};
        for (const char* name : {"DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR", "GDK_SCALE", "QT_QPA_PLATFORM"})
            if (const char* value = std::getenv(name))
                environment.push_back(std::string(name) + "=" + value);
        environment.insert(environment.end(), environment_.begin(), environment_.end());
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments_.begin(), arguments_.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        // The program's log would interleave with the figures.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        started_ = Clock::now();
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = 0;
        }
    }
    bool running() const {
        int status = 0;
        return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
    }
    Clock::time_point started() const { return started_; }
    pid_t pid() const { return pid_; }

    double residentMB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024.0;
        return 0;
    }

    Sample sample() const {
        Sample s;
        {
            std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), {});
            if (auto close = text.rfind(')'); close != std::string::npos) {
                std::istringstream fields(text.substr(close + 2));
                std::string field;
                double ticks = 0;
                for (int i = 3; fields >> field; ++i)
                    if (i == 14 || i == 15)
                        ticks += std::stod(field);
                s.cpuSeconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
            }
        }
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        if (DIR* dir = opendir(tasks.c_str())) {
            while (dirent* entry = readdir(dir)) {
                if (entry->d_name[0] == '.')
                    continue;
                std::ifstream status(tasks + "/" + entry->d_name + "/status");
                std::string line, name;
                long count = 0;
                while (std::getline(status, line)) {
                    if (line.rfind("Name:", 0) == 0)
                        name = line.substr(line.find_first_not_of(" \t", 5));
                    else if (line.find("ctxt_switches:") != std::string::npos)
                        count += std::stol(line.substr(line.find(':') + 1));
                }
                s.switchesByThread[name + "/" + entry->d_name] += count;
            }
            closedir(dir);
        }
        return s;
    }

private:
    std::filesystem::path home_;
    std::string executable_;
    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    pid_t pid_ = 0;
    Clock::time_point started_;
};

// The program as a person runs it every day: past its first run, whose window would take the typing.
void writeSettings(const std::filesystem::path& home, OverlayMode mode) {
    auto defaults = FileUserDefaults::open(home / "config/orvanta/com.brindlewick.orvanta.json");
    AppPreferencesStore preferences(*defaults);
    AppPreferences done = preferences.value();
    done.welcomeCompleted = true;
    preferences.setValue(done);
    SettingsStore store(*defaults);
    OverlaySettings settings = store.value();
    settings.mode = mode;
    store.setValue(settings);
}

// The damage extension's first event on a connection of its own, its version asked for as the extension
// wants before any other request; nothing where the connection or the extension is not there.
std::optional<uint8_t> damageNotifyOn(xcb_connection_t* connection) {
    if (xcb_connection_has_error(connection))
        return std::nullopt;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return std::nullopt;
    std::free(
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    return static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
}

// The frames a program's windows paint, counted from the X server's damage reports on them: what the
// program hands the server for one frame comes within a millisecond or two, and two frames of one window
// are several apart. Counted on a connection and thread of its own while the typing goes on.
class FrameCounter {
public:
    FrameCounter() : connection_(xcb_connect(nullptr, nullptr)) {
        if (const auto notify = damageNotifyOn(connection_)) {
            notify_ = *notify;
            usable_ = true;
        }
    }
    ~FrameCounter() {
        stop();
        xcb_disconnect(connection_);
    }
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    // Counts the frames of the top-level windows of the process `pid` from now on.
    void start(pid_t pid) {
        stop();
        count_ = {};
        if (!usable_)
            return;
        for (xcb_window_t window : windowsOf(pid)) {
            names_[window] = nameOf(window);
            const xcb_damage_damage_t damage = xcb_generate_id(connection_);
            xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            damages_.push_back(damage);
        }
        xcb_flush(connection_);
        running_ = true;
        thread_ = std::thread([this] { count(); });
    }
    struct Count {
        // Each window's frames, added up.
        int frames = 0;
        // The moments at which any of them painted: frames of several windows at once count once.
        int moments = 0;
        // When each frame began (server milliseconds), and the title of the window it painted.
        struct Painted {
            std::string window;
            xcb_timestamp_t time = 0;
        };
        std::vector<Painted> painted;
    };
    // Stops counting; answers what it counted, none where the server has no damage reports.
    std::optional<Count> stop() {
        if (running_) {
            running_ = false;
            thread_.join();
            for (xcb_damage_damage_t damage : damages_)
                xcb_damage_destroy(connection_, damage);
            damages_.clear();
            xcb_flush(connection_);
        }
        return usable_ ? std::optional(count_) : std::nullopt;
    }

private:
    std::vector<xcb_window_t> windowsOf(pid_t pid) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, 11, "_NET_WM_PID"), nullptr);
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
        std::vector<xcb_window_t> found;
        if (atom && tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                xcb_get_property_reply_t* property = xcb_get_property_reply(
                    connection_,
                    xcb_get_property(connection_, 0, children[i], atom->atom, XCB_ATOM_CARDINAL, 0, 1),
                    nullptr);
                if (property && xcb_get_property_value_length(property) == 4 &&
                    *static_cast<const std::uint32_t*>(xcb_get_property_value(property)) ==
                        static_cast<std::uint32_t>(pid))
                    found.push_back(children[i]);
                std::free(property);
            }
        }
        std::free(atom);
        std::free(tree);
        return found;
    }

    std::string nameOf(xcb_window_t window) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64),
            nullptr);
        std::string name = "window";
        if (property && xcb_get_property_value_length(property) > 0)
            name.assign(static_cast<const char*>(xcb_get_property_value(property)),
                        static_cast<std::size_t>(xcb_get_property_value_length(property)));
        std::free(property);
        return name;
    }

    void count() {
        // Reports of one window further apart than this belong to two frames.
        constexpr xcb_timestamp_t frameGapMs = 4;
        std::map<xcb_drawable_t, xcb_timestamp_t> last;
        std::optional<xcb_timestamp_t> lastOfAny;
        while (running_) {
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&descriptor, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                if ((event->response_type & 0x7f) == notify_) {
                    const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
                    const auto seen = last.find(damage->drawable);
                    if (seen == last.end() || damage->timestamp - seen->second > frameGapMs) {
                        ++count_.frames;
                        count_.painted.push_back({names_[damage->drawable], damage->timestamp});
                    }
                    if (!lastOfAny || damage->timestamp - *lastOfAny > frameGapMs)
                        ++count_.moments;
                    last[damage->drawable] = damage->timestamp;
                    lastOfAny = damage->timestamp;
                }
                std::free(event);
            }
        }
    }

    xcb_connection_t* connection_;
    bool usable_ = false;
    std::uint8_t notify_ = 0;
    std::vector<xcb_damage_damage_t> damages_;
    std::map<xcb_window_t, std::string> names_;
    std::atomic<bool> running_ = false;
    std::thread thread_;
    Count count_;
};

// When a key press's pixels reached the screen, for the program's box and the floor's alike, from the X
// server's damage reports on the root window (raw rectangles), read on a connection and thread of its
// own. The root's reports are the screen's own drawing: an unredirected window's pixels as they are put,
// or under a compositing manager its paints of the screen, not the windows' off-screen pixmaps. So both
// sides are timed at the same point of their way, neither waits for a read of its box to end (a pill's
// band across the screen takes far longer to read than a cap), and the watch adds no requests to the
// server's queue. The floor's own window is watched too: how the floor was timed before, still printed
// so that earlier figures stay comparable.
class ScreenWatch {
public:
    ScreenWatch(xcb_window_t floorWindow, const Box& program, const Box& floor)
        : connection_(xcb_connect(nullptr, nullptr)), program_(program), floor_(floor) {
        const auto notify = damageNotifyOn(connection_);
        if (!notify)
            return;
        notify_ = *notify;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        rootDamage_ = xcb_generate_id(connection_);
        floorDamage_ = xcb_generate_id(connection_);
        const xcb_void_cookie_t onRoot =
            xcb_damage_create_checked(connection_, rootDamage_, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        const xcb_void_cookie_t onFloor = xcb_damage_create_checked(connection_, floorDamage_, floorWindow,
                                                                    XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_generic_error_t* rootError = xcb_request_check(connection_, onRoot);
        xcb_generic_error_t* floorError = xcb_request_check(connection_, onFloor);
        usable_ = !rootError && !floorError;
        std::free(rootError);
        std::free(floorError);
        if (usable_)
            thread_ = std::thread([this] { watch(); });
    }
    ~ScreenWatch() {
        if (usable_) {
            running_ = false;
            thread_.join();
            xcb_damage_destroy(connection_, rootDamage_);
            xcb_damage_destroy(connection_, floorDamage_);
            xcb_flush(connection_);
        }
        xcb_disconnect(connection_);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool usable() const { return usable_; }

    // When reports came since the watch was armed, in order: those on the root whose rectangle met the
    // program's box, those that met the floor's, and those on the floor's window.
    struct Reports {
        std::vector<Clock::time_point> program, floor, floorWindow;
    };
    // Forgets the reports of earlier paints and keeps the thread reading without a pause, rather than
    // waiting in poll, from before the press is sent until disarm(): a wake-up's delay is not counted.
    void arm() {
        {
            std::lock_guard lock(mutex_);
            reports_ = {};
        }
        armed_ = true;
        while (!reading_)
            std::this_thread::yield();
    }
    void disarm() {
        armed_ = false;
        while (reading_)
            std::this_thread::yield();
    }
    Reports reports() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    void watch() {
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (running_ && !xcb_connection_has_error(connection_)) {
            const bool armed = armed_;
            if (!armed) {
                // Between presses reports are dropped as they come.
                reading_ = false;
                poll(&descriptor, 1, 2);
            } else if (!reading_) {
                // What came before the watch was armed belongs to earlier paints.
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
                    std::free(event);
                reading_ = true;
                continue;
            }
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto now = Clock::now();
                if (armed && (event->response_type & 0x7f) == notify_)
                    take(*reinterpret_cast<const xcb_damage_notify_event_t*>(event), now);
                std::free(event);
            }
        }
        reading_ = false;
    }

    void take(const xcb_damage_notify_event_t& damage, Clock::time_point at) {
        // A press brings a few paints; a bound all the same, should something paint without end.
        constexpr std::size_t most = 1000;
        const auto add = [&](std::vector<Clock::time_point>& times) {
            if (times.size() < most)
                times.push_back(at);
        };
        std::lock_guard lock(mutex_);
        const xcb_rectangle_t& area = damage.area;
        if (damage.damage == floorDamage_)
            add(reports_.floorWindow);
        else if (program_.meets(area.x, area.y, area.width, area.height))
            add(reports_.program);
        if (damage.damage == rootDamage_ && floor_.meets(area.x, area.y, area.width, area.height))
            add(reports_.floor);
    }

    xcb_connection_t* connection_;
    // Only their places are read here, which do not change.
    const Box& program_;
    const Box& floor_;
    bool usable_ = false;
    std::uint8_t notify_ = 0;
    xcb_damage_damage_t rootDamage_ = 0, floorDamage_ = 0;
    std::atomic<bool> running_ = true, armed_ = false, reading_ = false;
    mutable std::mutex mutex_;
    Reports reports_;
    std::thread thread_;
};

std::optional<double> waitForBoard(Display* display, const Program& program) {
    while (millisecondsSince(program.started()) < 20000) {
        if (findWindow(display, "Orvanta Keyboard"))
            return millisecondsSince(program.started());
        sleepMs(1);
    }
    return std::nullopt;
}

void tap(Display* display, KeyCode code) {
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// The part of the board that changes while a key is held: its cap, found by holding it; a program
// still starting gets a few tries.
std::optional<Box> capBoxOnce(Display* display, KeyCode code);
std::optional<Box> capBox(Display* display, KeyCode code) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (auto box = capBoxOnce(display, code))
            return box;
        sleepMs(500);
    }
    return std::nullopt;
}

std::optional<Box> capBoxOnce(Display* display, KeyCode code) {
    auto window = findWindow(display, "Orvanta Keyboard");
    if (!window)
        return std::nullopt;
    const WindowBox area = onScreen(display, *window);
    auto grab = [&] {
        return XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width, area.height,
                         AllPlanes, ZPixmap);
    };
    XImage* before = grab();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    sleepMs(150);
    XImage* during = grab();
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    sleepMs(500);
    int top = area.height, bottom = -1, left = area.width, right = -1;
    for (int y = 0; before && during && y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            if (XGetPixel(before, x, y) != XGetPixel(during, x, y)) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    if (before)
        XDestroyImage(before);
    if (during)
        XDestroyImage(during);
    if (bottom < 0)
        return std::nullopt;
    return Box(display, area.x + left, area.y + top, right - left + 1, bottom - top + 1);
}

// Rows of the screen that differ between two pictures of one box, as [top, bottom]; nothing when
// none does.
std::optional<std::pair<int, int>> changedRows(XImage* before, XImage* after, int width, int height) {
    int top = height, bottom = -1;
    for (int y = 0; before && after && y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (XGetPixel(before, x, y) != XGetPixel(after, x, y)) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                break;
            }
    if (bottom < 0)
        return std::nullopt;
    return std::pair{top, bottom};
}

// The pill, shown by a first key. A letter typed into it shifts its whole caption, which stays centred:
// the box is a thin band across the screen's width through the middle of the rows a further letter
// changes, so that reading it costs the timing little and a longer caption still changes it.
std::optional<Box> pillBox(Display* display, KeyCode first, KeyCode second) {
    for (int i = 0; i < 1000; ++i) {
        if (i % 100 == 0)
            tap(display, first);
        if (findWindow(display, "Orvanta Pill")) {
            sleepMs(300);
            auto window = findWindow(display, "Orvanta Pill");
            if (!window)
                return std::nullopt;
            const WindowBox area = onScreen(display, *window);
            auto grab = [&] {
                return XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width, area.height,
                                 AllPlanes, ZPixmap);
            };
            XImage* before = grab();
            tap(display, second);
            sleepMs(150);
            XImage* after = grab();
            const auto rows = changedRows(before, after, area.width, area.height);
            if (before)
                XDestroyImage(before);
            if (after)
                XDestroyImage(after);
            if (!rows)
                return std::nullopt;
            const int band = std::min(8, rows->second - rows->first + 1);
            const int middle = (rows->first + rows->second) / 2;
            return Box(display, 0, area.y + middle - band / 2, DisplayWidth(display, DefaultScreen(display)),
                       band);
        }
        sleepMs(10);
    }
    return std::nullopt;
}

struct Latencies {
    // From each press sent until its pixels reached the screen, the program's and the floor's: where the
    // server sends damage reports, the first report on the screen that met the box (ScreenWatch); where
    // it does not, the end of the first read of the box that found it changed.
    std::vector<double> program, floor;
    bool damageTimed = false;
    // As they were timed before the screen's reports were: the end of the first read of the program's
    // box that found it changed, and the floor's window's own first report (under a compositing manager
    // its off-screen pixmap drawn, before the screen shows it). Kept so that earlier figures compare.
    std::vector<double> programReadBack, floorWindow;
    // Milliseconds after each press was sent at which the floor had it in its hands, before it filled:
    // the floor's read, to set beside the program's (a key's way in is the same for both).
    std::vector<double> floorRead;
    // Each press as it was sent (the monotonic clock's nanoseconds) and, when its pixels changed, after
    // how many milliseconds (as `program`, and as read back).
    struct Press {
        std::int64_t sentNs = 0;
        std::optional<double> shown;
        std::optional<double> readBack;
    };
    std::vector<Press> presses;
    // The program's, for the presses made while an earlier key's fade still ran.
    std::vector<double> duringFade;
    // Presses the program has no figure for, and those whose box was not seen changed by reading it.
    int missed = 0;
    int missedReadBack = 0;
};

// Each press is timed twice: until the program's box changes and until the floor's does.
// The keys are pressed in turn: the pill shows a new letter for each, where the same letter again would
// leave a full caption unchanged. Every other press comes a quarter of a second after another key
// (`earlier`, outside the box), whose fade still runs then, as at a person's pace; the others come to a
// window at rest. The program's box is read until it changes, as before, to know that the press showed;
// the time taken is the screen's damage report that put it there (ScreenWatch). Where the server sends
// no damage reports both boxes are read in turn and the reads' ends are the times.
Latencies timePresses(Display* display, const std::vector<KeyCode>& keys, KeyCode earlier, Box& box,
                      const bench::FloorClient& floorClient, int presses) {
    Box floorBox(display, floorLeft + 10, floorTop + 10, 20, 20);
    ScreenWatch watch(static_cast<xcb_window_t>(floorClient.window()), box, floorBox);
    Latencies result;
    result.damageTimed = watch.usable();
    for (int i = 0; i < presses; ++i) {
        const KeyCode code = keys[static_cast<std::size_t>(i) % keys.size()];
        const bool duringFade = i % 2 == 1;
        box.settle();
        if (duringFade) {
            tap(display, earlier);
            sleepMs(250);
        }
        box.rebase();
        floorBox.rebase();
        if (watch.usable())
            watch.arm();
        const Clock::time_point start = Clock::now();
        const std::int64_t sentNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        std::optional<double> readBack, floorRead;
        // When the last read that still found the program's box as it was began: the paint that changed
        // it came after that.
        double unchangedAt = 0;
        while ((!readBack || (!watch.usable() && !floorRead)) && millisecondsSince(start) < 1000) {
            if (!readBack) {
                const double reading = millisecondsSince(start);
                if (box.changed())
                    readBack = millisecondsSince(start);
                else
                    unchangedAt = reading;
            }
            if (!watch.usable() && !floorRead && floorBox.changed())
                floorRead = millisecondsSince(start);
        }
        std::optional<double> program = readBack, floor = floorRead, floorWindowShown;
        if (watch.usable()) {
            // The first report from `from` to the end of the second the press waits for. One before the
            // press was sent is an earlier paint's, read late. For the program, a report is taken only
            // for a press whose box was seen changed within the second, so that a paint that only meets
            // the box (the earlier key's fade, whose rectangle may cross it) is not taken for a press
            // that showed nothing; and only from the start of the last read that found the box as it
            // was, since the paint that changed it came after that read: such paints before it are not
            // taken for its frame. Nothing but the floor paints the floor's box.
            const auto first = [&](const std::vector<Clock::time_point>& times,
                                   double from) -> std::optional<double> {
                for (const Clock::time_point time : times) {
                    const double after = std::chrono::duration<double, std::milli>(time - start).count();
                    if (after >= from && after <= 1000)
                        return after;
                }
                return std::nullopt;
            };
            ScreenWatch::Reports reports;
            // A report the read found may still be on its way to the watching thread.
            while (millisecondsSince(start) < 1100) {
                reports = watch.reports();
                if ((!readBack || first(reports.program, unchangedAt)) && first(reports.floor, 0) &&
                    first(reports.floorWindow, 0))
                    break;
                std::this_thread::yield();
            }
            watch.disarm();
            program = readBack ? first(reports.program, unchangedAt) : std::nullopt;
            floor = first(reports.floor, 0);
            floorWindowShown = first(reports.floorWindow, 0);
        }
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        if (program) {
            result.program.push_back(*program);
            if (duringFade)
                result.duringFade.push_back(*program);
        } else {
            ++result.missed;
        }
        if (readBack)
            result.programReadBack.push_back(*readBack);
        else
            ++result.missedReadBack;
        if (floor)
            result.floor.push_back(*floor);
        if (floorWindowShown)
            result.floorWindow.push_back(*floorWindowShown);
        if (const std::int64_t read = floorClient.lastReadNs(); read > sentNs)
            result.floorRead.push_back(static_cast<double>(read - sentNs) / 1e6);
        result.presses.push_back({sentNs, program, readBack});
        sleepMs(120);
    }
    return result;
}

double percentile(std::vector<double> samples, int percent) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * static_cast<std::size_t>(percent) / 100)];
}

// The stages the program's key presses passed (the lines it wrote to ORVANTA_KEY_STAGES), matched to the
// timed presses: for each stage, and for the pixels on screen, the median of its milliseconds after the
// press was sent. Empty when the program wrote none (a build without the trace).
// In the order of a line (KeyStage's); a program older than the board's stages writes the first seven.
constexpr const char* stageNames[] = {"read",    "coordinator", "model", "layout", "tree",
                                      "painted", "uploaded",    "board", "frame"};
constexpr std::size_t stageCount = std::size(stageNames);
constexpr std::size_t uploadedStage = 6;
// The order a press passes them, in which they are printed.
constexpr std::size_t passingOrder[] = {0, 1, 7, 2, 3, 8, 4, 5, 6};
static_assert(std::size(passingOrder) == stageCount);

// A press whose pixels were timed on the screen before its frame went to the server (as the program told
// it) may have been timed by another paint's report: they are counted, with the most by which one came
// first, and of them those whose box was read back changed before that too. These are the program's own
// frame: it reads its clock for "uploaded" only once its requests are written, and the server (a
// compositing manager too) may have drawn them while it waited to run.
std::string keyStages(const std::filesystem::path& file, const std::vector<Latencies::Press>& presses) {
    std::ifstream in(file);
    std::vector<std::array<std::optional<std::int64_t>, stageCount>> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::array<std::optional<std::int64_t>, stageCount> times;
        std::string word;
        for (std::size_t i = 0; i < stageCount && words >> word; ++i)
            if (word != "-")
                times[i] = std::stoll(word);
        if (times[0])
            lines.push_back(times);
    }
    std::array<std::vector<double>, stageCount + 1> after;
    int early = 0, readEarly = 0;
    double earliest = 0;
    std::size_t next = 0;
    for (const auto& press : presses) {
        // The first line read after the press was sent, within the second the press waits for its pixels.
        while (next < lines.size() && *lines[next][0] < press.sentNs)
            ++next;
        if (next == lines.size())
            break;
        const auto& times = lines[next];
        if (*times[0] - press.sentNs > 1'000'000'000)
            continue;
        ++next;
        for (std::size_t i = 0; i < stageCount; ++i)
            if (times[i])
                after[i].push_back(static_cast<double>(*times[i] - press.sentNs) / 1e6);
        if (press.shown) {
            after[stageCount].push_back(*press.shown);
            if (const auto& uploaded = times[uploadedStage]) {
                const double lead = static_cast<double>(*uploaded - press.sentNs) / 1e6 - *press.shown;
                if (lead > 0) {
                    ++early;
                    earliest = std::max(earliest, lead);
                    readEarly += press.readBack && *press.readBack < *press.shown + lead;
                }
            }
        }
    }
    if (after[0].empty())
        return {};
    std::string text = "stages of a key press, median ms after it was sent:";
    for (std::size_t n = 0; n <= stageCount; ++n) {
        const std::size_t i = n < stageCount ? passingOrder[n] : stageCount;
        char figure[48];
        if (after[i].empty())
            std::snprintf(figure, sizeof figure, "  %s -", i < stageCount ? stageNames[i] : "on screen");
        else
            std::snprintf(figure, sizeof figure, "  %s %.2f", i < stageCount ? stageNames[i] : "on screen",
                          percentile(after[i], 50));
        text += figure;
    }
    if (early > 0) {
        char figure[112];
        std::snprintf(figure, sizeof figure,
                      "  (on screen before uploaded: %d, by up to %.3f ms; read back before it too: %d)",
                      early, earliest, readEarly);
        text += figure;
    }
    return text;
}

struct BurstCost {
    double program = 0;  // milliseconds a character
    double floor = 0;
    double qtFloor = 0;
    double peer = 0;
    std::map<std::string, double> switches;  // context switches a character, by thread
    // Frames painted a character by the program's windows and by the toolkit floor's, all windows
    // together, and the moments the program painted at; none where they were not counted.
    std::optional<double> frames;
    std::optional<double> moments;
    std::optional<double> qtFloorFrames;
};

// A burst of typing, letters and spaces, a press and a release per character, `gapMs` apart (12: a fast
// typist); the processor time of the burst and of half a second after it, per character, for the program
// and for the floor beside it (which answers each press with one fill: what waking for a key costs here).
// At a slower pace each key's fades run their whole course between two keys.
BurstCost typeBurst(Display* display, const Program& program, const bench::FloorClient& floor,
                    const Program* qtFloor, const Program* peer, int keys, int gapMs = 12) {
    const char* text = "the quick brown fox jumps over the lazy dog ";
    FrameCounter programFrames, qtFloorFrames;
    programFrames.start(program.pid());
    if (qtFloor)
        qtFloorFrames.start(qtFloor->pid());
    const Sample before = program.sample();
    const double floorBefore = floor.cpuSeconds();
    const double qtFloorBefore = qtFloor ? qtFloor->sample().cpuSeconds : 0;
    const double peerBefore = peer ? peer->sample().cpuSeconds : 0;
    for (int i = 0; i < keys; ++i) {
        const char c = text[i % std::strlen(text)];
        const KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(c);
        tap(display, XKeysymToKeycode(display, sym));
        sleepMs(gapMs);
    }
    sleepMs(500);
    const Sample after = program.sample();
    BurstCost cost{(after.cpuSeconds - before.cpuSeconds) * 1000.0 / keys,
                   (floor.cpuSeconds() - floorBefore) * 1000.0 / keys,
                   qtFloor ? (qtFloor->sample().cpuSeconds - qtFloorBefore) * 1000.0 / keys : 0,
                   peer ? (peer->sample().cpuSeconds - peerBefore) * 1000.0 / keys : 0,
                   {},
                   std::nullopt,
                   std::nullopt,
                   std::nullopt};
    if (const auto counted = programFrames.stop()) {
        cost.frames = static_cast<double>(counted->frames) / keys;
        cost.moments = static_cast<double>(counted->moments) / keys;
    }
    if (const auto counted = qtFloorFrames.stop(); counted && qtFloor)
        cost.qtFloorFrames = static_cast<double>(counted->frames) / keys;
    for (const auto& [thread, count] : after.switchesByThread) {
        const auto was = before.switchesByThread.find(thread);
        const long switched = count - (was == before.switchesByThread.end() ? 0 : was->second);
        if (switched > 0)
            cost.switches[thread] = static_cast<double>(switched) / keys;
    }
    return cost;
}

// Keys typed alone, far enough apart that each one's animations end before the next: when each window
// painted after a key's first frame, for one key in the middle, and how many frames a key brought in all.
std::string keyAlone(Display* display, const Program& program, int keys = 6) {
    FrameCounter counter;
    counter.start(program.pid());
    const KeyCode code = XKeysymToKeycode(display, XK_j);
    constexpr int gapMs = 700;
    for (int i = 0; i < keys; ++i) {
        tap(display, code);
        sleepMs(gapMs);
    }
    const auto counted = counter.stop();
    if (!counted || counted->painted.empty())
        return "(no damage reports)";
    // The first frame answers the first key; each key's frames are those until the next key's.
    const xcb_timestamp_t first = counted->painted.front().time;
    const int middle = keys / 2;
    std::map<std::string, std::string> byWindow;
    for (const auto& painted : counted->painted) {
        const long since = static_cast<long>(painted.time - first) - middle * gapMs;
        if (since >= -gapMs / 10 && since < gapMs - gapMs / 10)
            byWindow[painted.window] += " " + std::to_string(since);
    }
    char head[96];
    std::snprintf(head, sizeof head, "%.2f frames a key; one key's frames, ms after its press:",
                  static_cast<double>(counted->painted.size()) / keys);
    std::string line = head;
    for (const auto& [window, times] : byWindow)
        line += "  " + window + ":" + times;
    return line;
}

std::string modeName(OverlayMode mode) {
    return mode == OverlayMode::keyboard ? "board" : std::string(rawValue(mode));
}

std::string formatMs(std::optional<double> value) {
    char buffer[32];
    if (!value)
        return "-";
    std::snprintf(buffer, sizeof buffer, "%.0f", *value);
    return buffer;
}

int runStarts(Display* display, const std::filesystem::path& home, int warmStarts) {
    Program program(home);
    std::string line;
    for (int i = 0; i <= warmStarts; ++i) {
        program.start();
        const std::optional<double> start = waitForBoard(display, program);
        sleepMs(500);
        program.stop();
        line += (i == 0 ? "start cold " : i == 1 ? " warm " : " ") + formatMs(start);
    }
    std::printf("%s ms\n", line.c_str());
    return 0;
}

// The top-level window whose _NET_WM_PID is `pid`, once it is there (at most 10 s).
std::optional<Window> windowOf(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    for (int tries = 0; tries < 200; ++tries) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::optional<Window> found;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* value = nullptr;
                if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                       &format, &items, &after, &value) == Success &&
                    value && items == 1 &&
                    static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid)
                    found = children[i];
                if (value)
                    XFree(value);
            }
            XFree(children);
        }
        if (found)
            return found;
        sleepMs(50);
    }
    return std::nullopt;
}

// Makes `window` the one in front as a window manager says so, on the root's _NET_ACTIVE_WINDOW.
void activate(Display* display, Window window) {
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XChangeProperty(display, DefaultRootWindow(display), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&window), 1);
    XSync(display, False);
}

int run(const Options& options) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "orvanta-live-bench: no X display\n");
        return 2;
    }
    char pattern[] = "/tmp/orvanta-live-XXXXXX";
    const std::filesystem::path home = mkdtemp(pattern);
    writeSettings(home, options.mode);
    if (options.starts > 0 && options.mode != OverlayMode::pill) {
        const int status = runStarts(display, home, options.starts);
        XCloseDisplay(display);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        return status;
    }
    const bool hasBoard = options.mode != OverlayMode::pill;
    // Shaped as a caption, the floor is a band as tall as the program's, wide enough for its steps.
    const bool captionFloor = options.floorKind != bench::FloorClient::Kind::fill;
    bench::FloorClient floorClient(floorLeft, floorTop, captionFloor ? 600 : floorSize,
                                   captionFloor ? 58 : floorSize, options.floorKind);

    const std::filesystem::path stagesFile = home / "key-stages";
    Program program(home, {}, {}, {"ORVANTA_KEY_STAGES=" + stagesFile.string()});
    program.start();
    std::optional<double> coldStart;
    if (hasBoard)
        coldStart = waitForBoard(display, program);
    sleepMs(1500);
    if (!program.running()) {
        std::fprintf(stderr, "orvanta-live-bench: the program ended at start\n");
        return 1;
    }
    const double rssStart = program.residentMB();

    std::optional<Program> terminal;
    if (options.terminal) {
        // Clear of the floor's box and of the board and the pill.
        terminal.emplace(home, "/usr/bin/xterm", std::vector<std::string>{"-geometry", "40x5+1500+0"});
        terminal->start();
        const std::optional<Window> window = windowOf(display, terminal->pid());
        if (!window) {
            std::fprintf(stderr, "orvanta-live-bench: xterm showed no window\n");
            return 1;
        }
        activate(display, *window);
        // The program finds the terminal's devices when it hears of the window.
        sleepMs(1000);
    }

    const KeyCode probeKey = XKeysymToKeycode(display, XK_j);
    std::vector<KeyCode> probeKeys{probeKey};
    if (!hasBoard) {
        probeKeys.clear();
        for (KeySym letter = XK_a; letter <= XK_z; ++letter)
            probeKeys.push_back(XKeysymToKeycode(display, letter));
    }
    std::optional<Box> box =
        hasBoard ? capBox(display, probeKey) : pillBox(display, probeKey, XKeysymToKeycode(display, XK_k));
    Latencies latencies;
    if (box)
        latencies = timePresses(display, probeKeys, XKeysymToKeycode(display, XK_f), *box, floorClient,
                                options.presses);
    else
        std::fprintf(stderr, "orvanta-live-bench: nothing changed on screen for a key\n");
    const std::string stages = keyStages(stagesFile, latencies.presses);

    // Started only now, so that its paints do not load the server while presses are timed.
    std::optional<Program> qtFloor;
    if (options.qtFloor) {
        qtFloor.emplace(home, ORVANTA_QT_FLOOR_DEFAULT);
        qtFloor->start();
        sleepMs(1500);
    }
    const Program* runningQtFloor = qtFloor ? &*qtFloor : nullptr;
    // The peer likewise, in the same home, as it starts.
    std::optional<Program> peer;
    if (!options.peer.empty()) {
        peer.emplace(home, options.peer);
        peer->start();
        sleepMs(3000);
        if (!peer->running()) {
            std::fprintf(stderr, "orvanta-live-bench: the peer %s ended at start\n", options.peer.c_str());
            peer.reset();
        }
    }
    const Program* runningPeer = peer ? &*peer : nullptr;
    const BurstCost burst1 =
        typeBurst(display, program, floorClient, runningQtFloor, runningPeer, options.keys);
    const double rssBurst1 = program.residentMB();
    const BurstCost burst2 =
        typeBurst(display, program, floorClient, runningQtFloor, runningPeer, options.keys);
    const double rssBurst2 = program.residentMB();
    const BurstCost paced =
        typeBurst(display, program, floorClient, runningQtFloor, runningPeer, options.pacedKeys, 250);
    const double peerRss = peer ? peer->residentMB() : 0;
    if (qtFloor)
        qtFloor->stop();
    if (peer)
        peer->stop();
    std::optional<std::string> alone;
    if (options.timeline) {
        sleepMs(1000);
        alone = keyAlone(display, program);
    }

    // Idle: whatever a key set going (a caption's life, a fade) has ended before the spell begins.
    sleepMs(4000);
    const Sample idleBefore = program.sample();
    sleepMs(options.idleSeconds * 1000);
    const Sample idleAfter = program.sample();
    const double idleSeconds = options.idleSeconds;
    // Thread by thread: a thread that ends within the spell (a pool's worker let go) takes its count
    // with it, which would make the sum of the live ones fall.
    long idleSwitches = 0;
    for (const auto& [thread, count] : idleAfter.switchesByThread) {
        const auto was = idleBefore.switchesByThread.find(thread);
        idleSwitches += count - (was == idleBefore.switchesByThread.end() ? 0 : was->second);
    }
    const double wakeups = static_cast<double>(idleSwitches) / idleSeconds;
    const double idleCpu = (idleAfter.cpuSeconds - idleBefore.cpuSeconds) / idleSeconds * 100.0;

    if (terminal)
        terminal->stop();
    program.stop();
    program.start();
    std::optional<double> warmStart;
    if (hasBoard)
        warmStart = waitForBoard(display, program);
    sleepMs(500);
    program.stop();

    const double programMedian = percentile(latencies.program, 50);
    const double floorMedian = percentile(latencies.floor, 50);
    // Both sides timed alike: by the screen's damage reports, or where there are none by reading back.
    std::printf(
        "%-5s  cpu/key %5.2f %5.2f ms (floor %4.2f)  %s: key-to-pixel median %5.2f p95 %5.2f ms (missed %d)  "
        "%sfloor median "
        "%5.2f p95 %5.2f ms  ratio %4.2f  idle %5.1f wake-ups/s %5.2f %%cpu  start cold %s warm %s ms  "
        "rss %4.1f / %4.1f / %4.1f MB  paced cpu/key %5.2f ms (floor %4.2f)\n",
        modeName(options.mode).c_str(), burst1.program, burst2.program, (burst1.floor + burst2.floor) / 2,
        latencies.damageTimed ? "screen damage" : "read back", programMedian,
        percentile(latencies.program, 95), latencies.missed,
        options.floorKind == bench::FloorClient::Kind::caption          ? "caption-shaped "
        : options.floorKind == bench::FloorClient::Kind::captionWindows ? "caption-windows "
                                                                        : "",
        floorMedian, percentile(latencies.floor, 95), floorMedian > 0 ? programMedian / floorMedian : 0.0,
        wakeups, idleCpu, formatMs(coldStart).c_str(), formatMs(warmStart).c_str(), rssStart, rssBurst1,
        rssBurst2, paced.program, paced.floor);
    // As earlier rounds timed them, on the same presses.
    if (latencies.damageTimed) {
        const double readBack = percentile(latencies.programReadBack, 50);
        const double floorWindow = percentile(latencies.floorWindow, 50);
        std::printf(
            "       as timed before: read back median %5.2f p95 %5.2f ms (missed %d)  floor window "
            "damage median %5.2f p95 %5.2f ms  ratio %4.2f\n",
            readBack, percentile(latencies.programReadBack, 95), latencies.missedReadBack, floorWindow,
            percentile(latencies.floorWindow, 95), floorWindow > 0 ? readBack / floorWindow : 0.0);
    }
    // What decides the cost: how many frames a key brings, and what each costs. At the paced typing a
    // key's cost is mostly its frames; the toolkit floor's frame, which fills one small box (its share of
    // waking for the key included), is what a frame that draws next to nothing costs on this machine.
    const auto perFrame = [](double cpu, std::optional<double> frames) {
        return frames && *frames > 0 ? cpu / *frames : 0.0;
    };
    const auto frames = [](std::optional<double> value) { return value ? *value : -1.0; };
    std::printf(
        "       frames/key %5.2f, paced %5.2f (painted at %5.2f moments)  paced cpu/frame %5.3f ms  "
        "key-to-pixel after a fading key median %5.2f p95 %5.2f ms\n",
        frames(burst2.frames), frames(paced.frames), frames(paced.moments),
        perFrame(paced.program, paced.frames), percentile(latencies.duringFade, 50),
        percentile(latencies.duringFade, 95));
    // Ours over theirs, on the second burst (the first still warms caches) and the paced typing.
    const auto ratio = [](double ours, double theirs) { return theirs > 0 ? ours / theirs : 0.0; };
    if (options.qtFloor)
        std::printf(
            "       qt floor cpu/key %5.2f %5.2f ms  paced %5.2f ms  ours/qt floor %4.2f paced %4.2f  "
            "frames/key paced %4.2f  empty frame %5.3f ms\n",
            burst1.qtFloor, burst2.qtFloor, paced.qtFloor, ratio(burst2.program, burst2.qtFloor),
            ratio(paced.program, paced.qtFloor), frames(paced.qtFloorFrames),
            perFrame(paced.qtFloor, paced.qtFloorFrames));
    if (peer)
        std::printf(
            "       peer %s cpu/key %5.2f %5.2f ms  paced %5.2f ms  rss %4.1f MB  "
            "ours/peer %4.2f paced %4.2f rss %4.2f\n",
            std::filesystem::path(options.peer).filename().c_str(), burst1.peer, burst2.peer, paced.peer,
            peerRss, ratio(burst2.program, burst2.peer), ratio(paced.program, paced.peer),
            ratio(rssBurst2, peerRss));
    if (!stages.empty())
        std::printf("       %s  (the floor's read %.2f)\n", stages.c_str(),
                    percentile(latencies.floorRead, 50));
    if (alone)
        std::printf("       keys alone: %s\n", alone->c_str());
    if (options.terminal)
        std::printf("       typed with an xterm at its shell in front\n");
    if (options.threads) {
        for (const auto& [thread, perKey] : burst2.switches)
            std::printf("       context switches a key of %s while typing: %.2f\n", thread.c_str(), perKey);
        for (const auto& [thread, count] : idleAfter.switchesByThread) {
            auto was = idleBefore.switchesByThread.find(thread);
            const long woke = count - (was == idleBefore.switchesByThread.end() ? 0 : was->second);
            if (woke > 0)
                std::printf("       idle wake-ups of %s: %ld\n", thread.c_str(), woke);
        }
    }
    std::fflush(stdout);
    XCloseDisplay(display);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}

}  // namespace
}  // namespace orvanta

int main(int argc, char** argv) {
    orvanta::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--mode") {
            auto mode = orvanta::overlayModeFromRawValue(next() == "board" ? "keyboard" : argv[i]);
            if (!mode) {
                std::fprintf(stderr, "orvanta-live-bench: --mode board, pill or both\n");
                return 2;
            }
            options.mode = *mode;
        } else if (arg == "--presses") {
            options.presses = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--keys") {
            options.keys = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--paced-keys") {
            options.pacedKeys = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--idle") {
            options.idleSeconds = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--starts") {
            options.starts = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--threads") {
            options.threads = true;
        } else if (arg == "--qt-floor") {
            options.qtFloor = true;
        } else if (arg == "--caption-floor") {
            const std::string kind = next();
            if (kind != "shape" && kind != "windows") {
                std::fprintf(stderr, "orvanta-live-bench: --caption-floor shape or windows\n");
                return 2;
            }
            options.floorKind = kind == "shape" ? orvanta::bench::FloorClient::Kind::caption
                                                : orvanta::bench::FloorClient::Kind::captionWindows;
        } else if (arg == "--timeline") {
            options.timeline = true;
        } else if (arg == "--peer") {
            options.peer = next();
        } else if (arg == "--no-peer") {
            options.peer.clear();
        } else if (arg == "--terminal") {
            options.terminal = true;
        } else {
            std::fprintf(
                stderr,
                "usage: orvanta-live-bench [--mode board|pill|both] [--presses N] [--keys N] "
                "[--paced-keys N] [--idle SECONDS] [--threads] [--qt-floor] [--caption-floor shape|windows] "
                "[--timeline] [--peer PATH | --no-peer] [--terminal] [--starts N]\n");
            return 2;
        }
    }
    return orvanta::run(options);
}
