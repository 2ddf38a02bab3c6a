// The board on screen: a key event handed to the coordinator, drawn by the board window's controller and
// composited into its window, until the frame holding it is at the X server (the drawing transaction's
// completion); CPU time per key while xdotool types into the session; and the main loop's wake-ups while
// the board is shown and nothing happens.
// Needs an X display: run it under xvfb-run. The pixel scale follows the screen: QT_SCALE_FACTOR=2 for
// scale 2. Start a compositing manager (xcompmgr) beforehand for the composited path.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/overlay/coordinator.h"
#include "app/overlay/gfx_drawing_transactions.h"
#include "app/overlay/overlay_controller.h"
#include "app/overlay/screen_space.h"
#include "core/catalogue/built_in_themes.h"
#include "core/keys/event_tap.h"
#include "input/posting/synthetic_ledger.h"
#include "input/x11/x11_connection.h"
#include "input/x11/x11_tap_system.h"
#include "support/memory_user_defaults.h"
#include "support/recording_key_poster.h"
#include "support/recording_overlay_surfaces.h"
#include "system/loop/qt_main_loop.h"
#include "system/scheduling/run_loop_one_shot.h"

namespace {

using namespace orvanta;

QGuiApplication* application() {
    static int argc = 1;
    static char name[] = "board_window_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app =
        std::getenv("DISPLAY") != nullptr ? new QGuiApplication(argc, argv) : nullptr;
    return app;
}

// The coordinator's transactions, with the time from each measured event to its frame at the server kept.
class TimedTransactions final : public DrawingTransactions {
public:
    explicit TimedTransactions(std::shared_ptr<gfx::Scene> scene) : inner_(std::move(scene)) {}
    void begin() override { inner_.begin(); }
    void commit() override { inner_.commit(); }
    void measure(uint64_t eventTimestampNs) override { inner_.measure(eventTimestampNs); }
    void setPresentedHandler(std::function<void(uint64_t)> handler) override {
        coordinator_ = std::move(handler);
        inner_.setPresentedHandler([this](uint64_t eventNs) {
            latenciesMs.push_back(double(monotonicNowNs() - eventNs) / 1e6);
            ++presented;
            if (onPresented) {
                onPresented();
            }
            if (coordinator_) {
                coordinator_(eventNs);
            }
        });
    }

    std::vector<double> latenciesMs;
    long presented = 0;
    std::function<void()> onPresented;

private:
    GfxDrawingTransactions inner_;
    std::function<void(uint64_t)> coordinator_;
};

// The board as the program shows it: renderer, window controller and coordinator on real timers.
struct ShownBoard {
    testing::MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    RunLoopOneShot boardTimer{0.01};
    RunLoopOneShot coordinatorTimer{0.01};
    std::shared_ptr<gfx::Scene> scene = gfx::Scene::make();
    std::shared_ptr<KeyboardRenderer> renderer;
    std::shared_ptr<OverlayController> controller;
    std::unique_ptr<TimedTransactions> transactions;
    std::unique_ptr<Coordinator> coordinator;
    std::shared_ptr<testing::RecordingPillSurface> pill = std::make_shared<testing::RecordingPillSurface>();

    ShownBoard() {
        const KeyboardGeometry geometry =
            KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
        renderer = std::make_shared<KeyboardRenderer>(geometry, BuiltInThemes::spaceBlack(), LegendSet{},
                                                      RenderOptions{}, RenderThread::main(), scene);
        OverlayControllerParts parts;
        parts.renderer = renderer;
        parts.settings = &store;
        parts.displays = [] { return ScreenSpace::liveDisplays(); };
        parts.clock = [] { return double(monotonicNowNs()) / 1e9; };
        parts.keyPoster = std::make_shared<RecordingKeyPoster>();
        parts.scheduler = &boardTimer;
        controller = std::make_shared<OverlayController>(std::move(parts));
        transactions = std::make_unique<TimedTransactions>(scene);
        pill->keepHistory = false;
        CoordinatorParts c;
        c.surface = controller;
        c.settings = &store;
        c.scheduler = &coordinatorTimer;
        c.transactions = transactions.get();
        c.clock = [] { return double(monotonicNowNs()) / 1e9; };
        c.isKeyDown = [](KeyID) { return false; };
        c.legendsProvider = [] { return LegendSet(); };
        c.standardProvider = [] { return PhysicalStandard::ansi; };
        c.capsLockOn = [] { return false; };
        c.uptimeNs = [] { return monotonicNowNs(); };
        c.secureInputOn = [] { return false; };
        c.resolveTheme = [](const std::string&) { return std::optional<Theme>(); };
        coordinator = std::make_unique<Coordinator>(std::move(c));
        coordinator->attach(
            pill, std::make_shared<EmptyShortcutBookReader>(), [] { return false; },
            [] { return TopRowMode::media; });
        coordinator->reloadSettings();
        controller->show();
        runUntil([&] { return controller->boardPanel().window().isExposed(); }, 3000);
        runFor(300);
    }

    // Sleeps in the event loop (a busy wait would cost the processor time being measured) until
    // `done` holds, checking it whenever `wake` is called and every few milliseconds.
    static bool runUntil(const std::function<bool()>& done, int timeoutMs,
                         std::function<void()>* wake = nullptr) {
        if (done()) {
            return true;
        }
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done() || clock.elapsed() >= timeoutMs) {
                loop.quit();
            }
        });
        check.start(wake != nullptr ? 50 : 5);
        if (wake != nullptr) {
            *wake = [&] {
                if (done()) {
                    loop.quit();
                }
            };
        }
        loop.exec();
        if (wake != nullptr) {
            *wake = nullptr;
        }
        return done();
    }
    static void runFor(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_KeyToFrameOnTheBoardWindow(benchmark::State& state) {
    if (application() == nullptr) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    ShownBoard board;
    static constexpr KeyID keys[] = {KeyID::keyA, KeyID::keyS, KeyID::keyD, KeyID::keyF,
                                     KeyID::keyJ, KeyID::keyK, KeyID::keyL, KeyID::space};
    std::size_t n = 0;
    double down = 0;
    auto press = [&](bool measured) {
        const KeyID key = keys[n++ % std::size(keys)];
        const long before = board.transactions->presented;
        board.coordinator->handle(KeyDown{key, false, 0, monotonicNowNs()});
        if (!ShownBoard::runUntil([&] { return board.transactions->presented > before; }, 2000,
                                  &board.transactions->onPresented)) {
            return false;
        }
        down = board.transactions->latenciesMs.back();
        // The release is drawn but not measured: let its frame go out.
        board.coordinator->handle(KeyUp{key, 0, monotonicNowNs()});
        ShownBoard::runFor(10);
        if (measured) {
            state.SetIterationTime(down / 1e3);
        }
        return true;
    };
    for (int i = 0; i < 50; ++i) {
        press(false);
    }
    board.transactions->latenciesMs.clear();
    std::vector<double> presses;
    for (auto _ : state) {
        if (!press(true)) {
            state.SkipWithError("a key's frame never reached the server");
            return;
        }
        presses.push_back(down);
    }
    state.counters["median_ms"] = percentile(presses, 0.5);
    state.counters["p95_ms"] = percentile(presses, 0.95);
    state.counters["scale"] = board.renderer->options().contentsScale;
    state.counters["composited"] = PanelWindow::compositorActive() ? 1 : 0;
}
BENCHMARK(BM_KeyToFrameOnTheBoardWindow)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMillisecond);

// The process's processor time per key while another client types 300 characters 12 ms apart, every key
// coming through the listener, the coordinator and the board window.
void BM_CPUPerTypedKey(benchmark::State& state) {
    if (application() == nullptr) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    QtMainLoop loop;
    auto x11 = X11Connection::open(&loop);
    if (!x11) {
        state.SkipWithError("no X connection");
        return;
    }
    ShownBoard board;
    SyntheticLedger ledger;
    long keys = 0;
    EventTap tap(
        x11TapSystem(*x11, &ledger),
        [&](const KeyEvent& event) {
            keys += std::holds_alternative<KeyDown>(event) ? 1 : 0;
            board.coordinator->handle(event);
        },
        [] {});
    if (tap.start() != TapStatus::running) {
        state.SkipWithError("the listener could not start");
        return;
    }
    QString text;
    for (int i = 0; i < 300; ++i) {
        text += QChar(u'a' + i % 26);
    }
    for (auto _ : state) {
        keys = 0;
        const double before = cpuSeconds();
        QProcess typist;
        QEventLoop loop;
        QObject::connect(&typist, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&typist, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        typist.start("xdotool", {"type", "--delay", "12", text});
        loop.exec();
        ShownBoard::runFor(300);
        const double spent = cpuSeconds() - before;
        state.counters["cpu_ms_per_key"] = keys > 0 ? spent * 1e3 / double(keys) : 0;
        state.counters["keys"] = double(keys);
    }
}
BENCHMARK(BM_CPUPerTypedKey)->Iterations(1)->Unit(benchmark::kMillisecond);

// Wake-ups of the main loop over 10 s with the board shown and no input.
void BM_IdleWakeUps(benchmark::State& state) {
    if (application() == nullptr) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    ShownBoard board;
    ShownBoard::runFor(1000);
    for (auto _ : state) {
        // Entering the wait wakes the loop once and its end wakes it once more; only what comes
        // between is the board's doing.
        std::vector<uint64_t> wakes;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        const auto connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                                 [&] { wakes.push_back(monotonicNowNs()); });
        const uint64_t from = monotonicNowNs() + 50'000'000;
        ShownBoard::runFor(10000);
        const uint64_t to = monotonicNowNs() - 50'000'000;
        QObject::disconnect(connection);
        state.counters["wake_ups"] =
            double(std::count_if(wakes.begin(), wakes.end(), [&](uint64_t t) { return t > from && t < to; }));
    }
}

BENCHMARK(BM_IdleWakeUps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
