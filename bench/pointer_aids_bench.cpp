// The pointer aids end to end, from a pointer event through the watcher and controller to the recomposited
// frame of a 1920 × 1080 display: one pointer move with the spotlight on at scales 1 and 2, one frame of a
// click ripple, and what runs with every aid off (monitors installed and timers armed, as counters).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/presentation/auto_show_controller.h"
#include "app/presentation/mouse_overlay_controller.h"
#include "app/presentation/privacy_controller.h"
#include "app/presentation/spotlight_controller.h"
#include "support/fake_pointer_aids.h"
#include "support/hand_screen_watch.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"

namespace {

using namespace orvanta;

void ensureApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pointer_aids_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

struct Rig {
    explicit Rig(double scale) : screens{{"one", ScreenRect{0, 0, 1920, 1080}, scale}} {}

    std::unique_ptr<MousePanelHosting> makePanel(MousePanel::Role) {
        auto panel = std::make_unique<testing::OffscreenMousePanel>(clock);
        panels.push_back(panel.get());
        return panel;
    }
    void frame() {
        for (auto* panel : panels)
            panel->frame();
    }

    std::vector<ScreenInfo> screens;
    std::shared_ptr<testing::HandMediaClock> clock = std::make_shared<testing::HandMediaClock>();
    testing::HandPointerMonitors hand;
    PointerWatcher watcher{hand.monitors(), [] { return 0.0; }};
    MouseSettings settings;
    std::vector<testing::OffscreenMousePanel*> panels;
};

void spotlightPointerMove(benchmark::State& state) {
    ensureApplication();
    Rig rig(static_cast<double>(state.range(0)));
    SpotlightController spotlight([&] { return rig.settings; }, [&] { return rig.screens; }, rig.watcher,
                                  [] { return 0.0; },
                                  [&](MousePanel::Role role) { return rig.makePanel(role); });
    rig.hand.location = {960, 540};
    spotlight.toggleFromMenu();
    rig.clock->time = 0;
    rig.frame();
    rig.clock->time = 1;  // the fade is over
    rig.frame();
    double x = 640;
    double step = 3;
    for (auto _ : state) {
        x += step;
        if (x > 1280 || x < 640)
            step = -step;
        rig.hand.move(x, 540 + (x - 960) * 0.25);
        rig.frame();
    }
}
BENCHMARK(spotlightPointerMove)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void clickRippleFrame(benchmark::State& state) {
    ensureApplication();
    Rig rig(static_cast<double>(state.range(0)));
    rig.settings.trail = false;
    MouseOverlayController mouse([&] { return rig.settings; }, [] { return MouseColours::canvas(); },
                                 [&] { return rig.screens; }, rig.watcher, [] { return 0.0; },
                                 [] { return AccessibilityDisplayOptions{}; },
                                 [&](MousePanel::Role role) { return rig.makePanel(role); });
    mouse.overlayShownChanged(true);
    double t = 0;
    rig.hand.click(960, 540);
    rig.clock->time = t;
    rig.frame();
    for (auto _ : state) {
        // Frames at 60 a second through the ripple's life; a new click when it is over.
        t += 1.0 / 60;
        if (std::fmod(t, 0.5) < 1.0 / 60) {
            state.PauseTiming();
            rig.hand.click(960, 540);
            state.ResumeTiming();
        }
        rig.clock->time = t;
        rig.frame();
    }
}
BENCHMARK(clickRippleFrame)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Not a timing: with every aid off, how many pointer monitors are installed and timers armed.
void everyAidOff(benchmark::State& state) {
    ensureApplication();
    Rig rig(1);
    rig.settings.ripples = rig.settings.trail = rig.settings.halo = rig.settings.clicksInPill = false;
    testing::MemoryUserDefaults defaults;
    PresentationStore store(defaults);
    PresentationSettings value = store.value();
    value.mouse = rig.settings;
    value.recording.showWhenRecording = false;
    store.setValue(value);
    testing::ManualScheduler privacyTimer, recordingTimer;
    testing::HandScreenWatch screenWatch;
    ActiveAppWatcher front;
    MouseOverlayController mouse([&] { return rig.settings; }, [] { return MouseColours::canvas(); },
                                 [&] { return rig.screens; }, rig.watcher, [] { return 0.0; },
                                 [] { return AccessibilityDisplayOptions{}; },
                                 [&](MousePanel::Role role) { return rig.makePanel(role); });
    SpotlightController spotlight([&] { return rig.settings; }, [&] { return rig.screens; }, rig.watcher,
                                  [] { return 0.0; },
                                  [&](MousePanel::Role role) { return rig.makePanel(role); });
    PrivacyController privacy(
        store, front, privacyTimer, [] { return false; }, [] { return std::nullopt; },
        "com.brindlewick.orvanta", [](const PrivacyState&) {});
    AutoShowController autoShow(
        store, screenWatch.watcher(), recordingTimer, [] { return 0.0; }, "com.brindlewick.orvanta", [] {});
    autoShow.start();
    mouse.overlayShownChanged(false);  // hidden: even effects that are on listen to nothing
    privacy.overlayShownChanged(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.hand.live.size());
    state.counters["monitors"] = double(rig.hand.live.size());
    state.counters["timers"] = double(privacyTimer.isArmed() + recordingTimer.isArmed());
    state.counters["panelsShown"] =
        double(std::ranges::count_if(rig.panels, [](auto* p) { return p->shown; }));
}
BENCHMARK(everyAidOff)->Iterations(1);

}  // namespace
