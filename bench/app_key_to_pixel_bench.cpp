// The whole program as a person sees it, under an X server: one key press posted through XTest, timed
// until the board window's pixels at that key's cap change (read back with XGetImage of a few rows),
// 200 presses 300 ms apart; beside it the floor of the X round trip, a trivial Xlib client that fills a
// rectangle on each raw key press, timed the same way. Also the start of the program until its board is
// on screen, its resident memory after the start and after 1,000 typed keys, and its CPU time per key.
// Run a release build under xvfb-run; ORVANTA_APP names the program (default: the build's bundle).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/settings_store.h"
#include "bench/support/floor_client.h"
#include "system/defaults/file_user_defaults.h"

extern char** environ;

namespace orvanta {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int presses = 200;
constexpr auto spacing = std::chrono::milliseconds(300);

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void setStatistics(benchmark::State& state, std::vector<double> samples) {
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

// A few rows of a window, compared with how they looked before the press.
class Rows {
public:
    Rows(Display* display, Window window, int x, int y, int width, int height)
        : display_(display), window_(window), x_(x), y_(y), width_(width), height_(height) {
        baseline_ = read();
    }
    bool changed() const { return read() != baseline_; }
    void rebase() { baseline_ = read(); }

private:
    std::vector<unsigned long> read() const {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display_, window_, x_, y_, width_, height_, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.reserve(static_cast<std::size_t>(width_ * height_));
        for (int row = 0; row < height_; ++row)
            for (int column = 0; column < width_; ++column)
                pixels.push_back(XGetPixel(image, column, row));
        XDestroyImage(image);
        return pixels;
    }

    Display* display_;
    Window window_;
    int x_, y_, width_, height_;
    std::vector<unsigned long> baseline_;
};

// One press until the rows change, in milliseconds; nothing when they did not within a second. The key
// is let go and the picture allowed to settle before the next press.
std::optional<double> pressUntilChanged(Display* display, KeyCode code, Rows& rows) {
    rows.rebase();
    const auto start = Clock::now();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    std::optional<double> took;
    while (millisecondsSince(start) < 1000) {
        if (rows.changed()) {
            took = millisecondsSince(start);
            break;
        }
    }
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_until(start + spacing);
    return took;
}

std::optional<Window> findWindow(Display* display, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            XWindowAttributes attributes{};
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The program in a home of its own, showing only the board: MacBook ANSI at unit 46.
class Program {
public:
    Program() {
        char pattern[] = "/tmp/orvanta-bench-XXXXXX";
        home_ = mkdtemp(pattern);
        auto defaults = FileUserDefaults::open(home_ / "config/orvanta/com.brindlewick.orvanta.json");
        SettingsStore store(*defaults);
        OverlaySettings settings = store.value();
        settings.mode = OverlayMode::keyboard;
        settings.model = KeyboardModel::macBook;
        settings.standard = StandardChoice::ansi;
        settings.unit = 46;
        store.setValue(settings);

        const char* app = std::getenv("ORVANTA_APP");
        const std::string program = app ? app : ORVANTA_APP_DEFAULT;
        std::vector<std::string> environment{"HOME=" + home_.string(),
                                             "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                             "XDG_DATA_HOME=" + (home_ / "data").string(),
                                             "XDG_RUNTIME_DIR=" + home_.string(),
                                             "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                             "PATH=/usr/bin:/bin"};
        for (const char* name : {"DISPLAY", "XAUTHORITY"})
            if (const char* value = std::getenv(name))
                environment.push_back(std::string(name) + "=" + value);
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string argv0 = program;
        char* argv[] = {argv0.data(), nullptr};
        started_ = Clock::now();
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            pid_ = 0;
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return started_; }

    double residentMB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024.0;
        return 0;
    }
    // User and system time, in seconds.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; fields >> field; ++i)
            if (i == 14 || i == 15)
                ticks += std::stod(field);
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    std::filesystem::path home_;
    pid_t pid_ = 0;
    Clock::time_point started_;
};

// Where a key's cap is: the rows that change while it is held, found by holding it once. The screen is
// read (the root window), where the board's window lies, so that a window reaching past the screen's
// edge costs nothing.
std::optional<Rows> capRows(Display* display, Window window, KeyCode code) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const Window root = DefaultRootWindow(display);
    int left0 = 0, top0 = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &left0, &top0, &child);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int x0 = std::max(0, left0), y0 = std::max(0, top0);
    const int width = std::min(screenWidth, left0 + attributes.width) - x0;
    const int height = std::min(screenHeight, top0 + attributes.height) - y0;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    auto grab = [&] { return XGetImage(display, root, x0, y0, width, height, AllPlanes, ZPixmap); };
    XImage* before = grab();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    XImage* during = grab();
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; before && during && y < height; ++y)
        for (int x = 0; x < width; ++x)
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
    const int middle = (top + bottom) / 2;
    return Rows(display, root, x0 + left, y0 + std::max(top, middle - 2), right - left + 1,
                std::min(5, bottom - top + 1));
}

void BM_KeyToPixelFloor(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    bench::FloorClient client(1500, 700, 200, 120);
    const KeyCode code = XKeysymToKeycode(display, XK_j);
    Rows rows(display, client.window(), 90, 50, 20, 4);
    std::vector<double> samples;
    for (auto _ : state) {
        auto took = pressUntilChanged(display, code, rows);
        state.SetIterationTime(took.value_or(1000) / 1000.0);
        if (took)
            samples.push_back(*took);
    }
    setStatistics(state, samples);
    state.counters["missed"] = static_cast<double>(presses - static_cast<int>(samples.size()));
    XCloseDisplay(display);
}

void BM_KeyToPixelBoard(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    Program program;
    std::optional<Window> board;
    while (!board && millisecondsSince(program.started()) < 20000) {
        board = findWindow(display, "Orvanta Keyboard");
        if (!board)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!board) {
        state.SkipWithError("the board window never showed");
        XCloseDisplay(display);
        return;
    }
    state.counters["start_to_board_ms"] = millisecondsSince(program.started());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    state.counters["rss_after_start_MB"] = program.residentMB();

    const KeyCode code = XKeysymToKeycode(display, XK_j);
    auto rows = capRows(display, *board, code);
    if (!rows) {
        state.SkipWithError("no cap changed while its key was held");
        XCloseDisplay(display);
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        auto took = pressUntilChanged(display, code, *rows);
        state.SetIterationTime(took.value_or(1000) / 1000.0);
        if (took)
            samples.push_back(*took);
    }
    setStatistics(state, samples);
    state.counters["missed"] = static_cast<double>(presses - static_cast<int>(samples.size()));

    // 1,000 typed keys, a press and a release each, 10 ms apart.
    const KeyCode letters[] = {XKeysymToKeycode(display, XK_a), XKeysymToKeycode(display, XK_s),
                               XKeysymToKeycode(display, XK_d), XKeysymToKeycode(display, XK_f)};
    const double cpuBefore = program.cpuSeconds();
    for (int i = 0; i < 1000; ++i) {
        XTestFakeKeyEvent(display, letters[i % 4], True, CurrentTime);
        XTestFakeKeyEvent(display, letters[i % 4], False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    state.counters["cpu_per_key_ms"] = (program.cpuSeconds() - cpuBefore) * 1000.0 / 1000.0;
    state.counters["rss_after_1000_keys_MB"] = program.residentMB();
    XCloseDisplay(display);
}

BENCHMARK(BM_KeyToPixelFloor)->Iterations(presses)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyToPixelBoard)->Iterations(presses)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta
