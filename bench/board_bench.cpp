// The board as the overlay draws it: building a MacBook ANSI board in Space Black at unit 46 and scale 2
// with its first composited frame, a look switched in the board's window with the plate's shadow and
// without, one key press on a warm board (the snapshot applied and the damage recomposited), a press's
// frame on a board at rest at scale 1, fast typing and a lone key's fade frame by frame at scale 1, and the
// memory a warm board keeps in pictures.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "bench/support/cache_sweep.h"
#include "bench/support/offscreen_application.h"
#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_provider.h"
#include "input/xkb/xkb_layout.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/compositor.h"
#include "render/gfx/custom_layer.h"
#include "render/gfx/frame_clock.h"
#include "render/gfx/media_clock.h"
#include "render/gfx/scene.h"
#include "render/gfx/shape_layer.h"
#include "render/gfx/text_layer.h"
#include "render/gfx/transaction.h"
#include "render/render_caches.h"

namespace {

using namespace orvanta;

constexpr double unit = 46;
constexpr double scale = 2;

void ensureApplication() {
    orvanta::bench::ensureOffscreenApplication("board_bench");
}

// Time moves only when the benchmark moves it, so that every fade has ended between two presses.
class SteppedClock final : public gfx::MediaClock {
public:
    double now() const override { return time; }
    double time = 100;
};

const LegendSet& usLegends() {
    static const LegendSet legends = [] {
        const auto layout = XkbLayout::fromID("xkb:us");
        return layout ? LegendProvider::legends(layout) : LegendSet{};
    }();
    return legends;
}

std::unique_ptr<KeyboardRenderer> makeBoard(const std::shared_ptr<gfx::Scene>& scene) {
    RenderOptions options;
    options.unit = unit;
    options.contentsScale = scale;
    return std::make_unique<KeyboardRenderer>(
        KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi),
        *BuiltInThemes::theme(BuiltInThemes::defaultID), usLegends(), options, RenderThread::current(),
        scene);
}

void BM_BoardBuildAndFirstRender(benchmark::State& state) {
    ensureApplication();
    auto clock = std::make_shared<SteppedClock>();
    const auto scene = gfx::Scene::make(clock);
    usLegends();
    for (auto _ : state) {
        auto board = makeBoard(scene);
        gfx::Compositor compositor(scene, board->layer(), board->boardSize(), scale);
        benchmark::DoNotOptimize(compositor.paint(clock->time));
    }
}
BENCHMARK(BM_BoardBuildAndFirstRender)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The board in its window, with the room its plate's shadow takes around it, as the overlay composites it:
// a look applied (from another) and its first frame painted, with the plate's shadow cast (a compositing
// manager draws the window: argument 1) or not (none does: 0). The shadows blurred for one look are let
// go before the next, as a look not drawn before finds none.
void BM_LookSwitchInItsWindow(benchmark::State& state) {
    ensureApplication();
    auto clock = std::make_shared<SteppedClock>();
    const auto scene = gfx::Scene::make(clock);
    auto board = makeBoard(scene);
    board->setCastsShadow(state.range(0) != 0);
    const ShadowRoom room = board->shadowRoom();
    const QSizeF size = board->boardSize();
    const QSizeF whole(size.width() + room.left + room.right, size.height() + room.top + room.bottom);
    auto window = std::make_shared<gfx::Layer>();
    window->setScene(scene);
    window->setAnchorPoint({0, 0});
    window->setBounds({QPointF(0, 0), whole});
    window->addChild(board->layer());
    board->layer()->setPosition({room.left, room.bottom});
    gfx::Compositor compositor(scene, window, whole, scale);
    compositor.paint(clock->time);
    compositor.presented();
    const std::vector<const Theme*> looks{BuiltInThemes::theme("silver"),
                                          BuiltInThemes::theme("space-black")};
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clock->time += 1;
        RenderCaches::dropUnused();
        state.ResumeTiming();
        {
            gfx::TransactionScope transaction(*scene);
            board->apply(*looks[next]);
        }
        benchmark::DoNotOptimize(compositor.paint(clock->time));
        compositor.presented();
        next = 1 - next;
    }
}
BENCHMARK(BM_LookSwitchInItsWindow)
    ->ArgName("casts")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_KeyPressOnWarmBoard(benchmark::State& state) {
    ensureApplication();
    auto clock = std::make_shared<SteppedClock>();
    const auto scene = gfx::Scene::make(clock);
    auto board = makeBoard(scene);
    gfx::Compositor compositor(scene, board->layer(), board->boardSize(), scale);
    compositor.paint(clock->time);
    compositor.presented();
    KeyStateSnapshot pressed;
    pressed.pressed.insert(KeyID::keyF);
    const KeyStateSnapshot released;
    // One press and release before timing, so that every picture a press needs is already prepared.
    for (const KeyStateSnapshot* snapshot :
         std::initializer_list<const KeyStateSnapshot*>{&pressed, &released}) {
        gfx::TransactionScope transaction(*scene);
        board->update(*snapshot);
    }
    clock->time += 1;
    compositor.paint(clock->time);
    compositor.presented();
    for (auto _ : state) {
        {
            gfx::TransactionScope transaction(*scene);
            board->update(pressed);
        }
        benchmark::DoNotOptimize(compositor.paint(clock->time));
        compositor.presented();

        state.PauseTiming();
        {
            gfx::TransactionScope transaction(*scene);
            board->update(released);
        }
        clock->time += 1;
        compositor.paint(clock->time);
        compositor.presented();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeyPressOnWarmBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A board at scale 1 as its window holds it (two plain holders below the root), its animations paced as
// the program's windows pace them, its first frame painted.
struct WindowBoard {
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::shared_ptr<gfx::Scene> scene = gfx::Scene::make(clock);
    std::unique_ptr<KeyboardRenderer> board;
    std::shared_ptr<gfx::Layer> root = std::make_shared<gfx::Layer>();
    std::unique_ptr<gfx::Compositor> compositor;

    WindowBoard() {
        ensureApplication();
        RenderOptions options;
        options.unit = unit;
        options.contentsScale = 1;
        board = std::make_unique<KeyboardRenderer>(
            KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi),
            *BuiltInThemes::theme(BuiltInThemes::defaultID), usLegends(), options, RenderThread::current(),
            scene);
        auto host = std::make_shared<gfx::Layer>();
        for (gfx::Layer* layer : {root.get(), host.get()}) {
            layer->setAnchorPoint({0, 0});
            layer->setPosition({0, 0});
            layer->setBounds(QRectF(QPointF(0, 0), board->boardSize()));
        }
        root->addChild(host);
        host->addChild(board->layer());
        compositor = std::make_unique<gfx::Compositor>(scene, root, board->boardSize(), 1);
        compositor->setAnimationStep(gfx::frameMilliseconds / 1000.0);
        compositor->paint(clock->time);
        compositor->presented();
    }
};

// Fast typing as the window host paints it: a key every 12 ms, its press and its release 6 ms apart,
// a frame after each change and, while a fade runs, one 16 ms after the last, at scale 1. The time is
// per key. Paced, the thread sleeps before each frame as the program's does between keys (the sleep
// itself is not timed): what a frame costs a processor that has just woken, where other work may have
// taken the caches meanwhile. Evicted, the caches are emptied before each frame instead (untimed): the
// same cold start without its spread from one run to the next.
enum class Pace { none, asleep, evicted };
void typingBurst(benchmark::State& state, Pace pace) {
    WindowBoard window;
    const auto& clock = window.clock;
    const auto& scene = window.scene;
    const auto& board = window.board;
    gfx::Compositor& compositor = *window.compositor;
    const std::vector<KeyID> text{KeyID::keyT,  KeyID::keyH, KeyID::keyE, KeyID::space, KeyID::keyQ,
                                  KeyID::keyU,  KeyID::keyI, KeyID::keyC, KeyID::keyK,  KeyID::space,
                                  KeyID::keyB,  KeyID::keyR, KeyID::keyO, KeyID::keyW,  KeyID::keyN,
                                  KeyID::space, KeyID::keyF, KeyID::keyO, KeyID::keyX,  KeyID::space};
    double nextTimerFrame = clock->time;
    bool animating = false;
    bench::CacheSweep sweep(pace == Pace::evicted);
    auto frame = [&] {
        if (pace != Pace::none) {
            state.PauseTiming();
            if (pace == Pace::asleep) {
                usleep(5000);
            } else {
                sweep.run();
            }
            state.ResumeTiming();
        }
        animating = compositor.paint(clock->time).animating;
        compositor.presented();
        nextTimerFrame = clock->time + 0.016;
    };
    // Frames of the timer up to `until`, while anything animates.
    auto runUntil = [&](double until) {
        while (animating && nextTimerFrame <= until) {
            clock->time = nextTimerFrame;
            frame();
        }
        clock->time = until;
    };
    std::size_t keys = 0;
    for (auto _ : state) {
        const KeyID key = text[keys++ % text.size()];
        KeyStateSnapshot pressed;
        pressed.pressed.insert(key);
        {
            gfx::TransactionScope transaction(*scene);
            board->update(pressed);
        }
        frame();
        runUntil(clock->time + 0.006);
        {
            gfx::TransactionScope transaction(*scene);
            board->update(KeyStateSnapshot());
        }
        frame();
        runUntil(clock->time + 0.006);
    }
    state.SetItemsProcessed(static_cast<int64_t>(keys));
}
void BM_TypingBurst(benchmark::State& state) {
    typingBurst(state, Pace::none);
}
BENCHMARK(BM_TypingBurst)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);

void BM_TypingBurstPaced(benchmark::State& state) {
    typingBurst(state, Pace::asleep);
}
BENCHMARK(BM_TypingBurstPaced)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);

void BM_TypingBurstEvicted(benchmark::State& state) {
    typingBurst(state, Pace::evicted);
}
BENCHMARK(BM_TypingBurstEvicted)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);

// A lone key at a person's pace: each frame of its release's fade, 16 ms apart, at scale 1, the key
// pressed and released again (untimed) once the fade is over. Most frames of unhurried typing are these:
// a cap stepping its fade while the rest of the board stands still. Evicted, the caches are emptied before
// each frame (untimed), as the 16 ms between two frames of the program do.
void fadeFrames(benchmark::State& state, bool evicted) {
    WindowBoard window;
    const auto& clock = window.clock;
    const auto& scene = window.scene;
    const auto& board = window.board;
    gfx::Compositor& compositor = *window.compositor;
    bench::CacheSweep sweep(evicted);
    bool animating = false;
    long frames = 0;
    for (auto _ : state) {
        const bool pause = evicted || !animating;
        if (pause) {
            state.PauseTiming();
        }
        if (!animating) {
            for (const bool down : {true, false}) {
                KeyStateSnapshot keys;
                if (down) {
                    keys.pressed.insert(KeyID::keyG);
                }
                {
                    gfx::TransactionScope transaction(*scene);
                    board->update(keys);
                }
                clock->time += 0.05;
                compositor.paint(clock->time);
                compositor.presented();
            }
        }
        sweep.run();
        if (pause) {
            state.ResumeTiming();
        }
        clock->time += gfx::frameMilliseconds / 1000.0;
        animating = compositor.paint(clock->time).animating;
        compositor.presented();
        ++frames;
    }
    state.SetItemsProcessed(frames);
}
void BM_FadeFrame(benchmark::State& state) {
    fadeFrames(state, false);
}
BENCHMARK(BM_FadeFrame)->Unit(benchmark::kMicrosecond);

void BM_FadeFrameEvicted(benchmark::State& state) {
    fadeFrames(state, true);
}
BENCHMARK(BM_FadeFrameEvicted)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A key pressed on a board at rest, at scale 1 as its window holds it: the snapshot applied and the
// frame that shows it painted, which is all the program does between reading the key and sending its
// pixels. The release, its fade to the end and the frames after it are not timed. Evicted, the caches
// are emptied before each press (untimed), as a person's pause between two keys does.
void pressFrameAtRest(benchmark::State& state, bool evicted) {
    WindowBoard window;
    bench::CacheSweep sweep(evicted);
    const auto& clock = window.clock;
    const auto& scene = window.scene;
    const auto& board = window.board;
    gfx::Compositor& compositor = *window.compositor;
    KeyStateSnapshot pressed;
    pressed.pressed.insert(KeyID::keyJ);
    const KeyStateSnapshot released;
    const auto settle = [&] {
        {
            gfx::TransactionScope transaction(*scene);
            board->update(released);
        }
        for (bool animating = true; animating;) {
            clock->time += gfx::frameMilliseconds / 1000.0;
            animating = compositor.paint(clock->time).animating;
            compositor.presented();
        }
        clock->time += 1;
        compositor.paint(clock->time);
        compositor.presented();
    };
    // Once before timing, so that every picture a press needs is already prepared.
    {
        gfx::TransactionScope transaction(*scene);
        board->update(pressed);
    }
    compositor.paint(clock->time);
    compositor.presented();
    settle();
    for (auto _ : state) {
        {
            gfx::TransactionScope transaction(*scene);
            board->update(pressed);
        }
        benchmark::DoNotOptimize(compositor.paint(clock->time));
        state.PauseTiming();
        compositor.presented();
        settle();
        sweep.run();
        state.ResumeTiming();
    }
}
void BM_PressFrameAtRest(benchmark::State& state) {
    pressFrameAtRest(state, false);
}
BENCHMARK(BM_PressFrameAtRest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PressFrameAtRestEvicted(benchmark::State& state) {
    pressFrameAtRest(state, true);
}
BENCHMARK(BM_PressFrameAtRestEvicted)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// The renderer's share of a press alone: the snapshot applied, nothing composited.
void BM_KeyPressSnapshotOnly(benchmark::State& state) {
    ensureApplication();
    auto clock = std::make_shared<SteppedClock>();
    const auto scene = gfx::Scene::make(clock);
    auto board = makeBoard(scene);
    KeyStateSnapshot pressed;
    pressed.pressed.insert(KeyID::keyF);
    const KeyStateSnapshot released;
    for (auto _ : state) {
        {
            gfx::TransactionScope transaction(*scene);
            board->update(pressed);
        }
        state.PauseTiming();
        {
            gfx::TransactionScope transaction(*scene);
            board->update(released);
        }
        clock->time += 1;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeyPressSnapshotOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The pictures a warm board holds: the composited frame, each layer's cached drawing (its bounds at the
// contents scale) and blurred shadow, and the cap layers' prepared legend images. The engine keeps its
// caches private, so drawings and shadows are counted by the area they cover.
double pictureBytes(const gfx::Layer& layer) {
    double bytes = 0;
    const QRectF bounds = layer.bounds();
    const double pixels = bounds.width() * bounds.height() * scale * scale;
    const bool draws =
        dynamic_cast<const gfx::CustomLayer*>(&layer) || dynamic_cast<const gfx::ShapeLayer*>(&layer) ||
        dynamic_cast<const gfx::TextLayer*>(&layer) || dynamic_cast<const CapTextLayer*>(&layer);
    if (!layer.isHidden() && draws) {
        bytes += pixels * 4;
    }
    if (!layer.isHidden() && layer.shadowOpacity() > 0) {
        const double reach = 2 * layer.shadowRadius();
        bytes += (bounds.width() + 2 * reach) * (bounds.height() + 2 * reach) * scale * scale * 4;
    }
    bytes += static_cast<double>(layer.contents().sizeInBytes());
    for (const auto& child : layer.children()) {
        bytes += pictureBytes(*child);
    }
    return bytes;
}

double preparedBytes(const CapLayer& cap) {
    double bytes = 0;
    for (const auto* list : {&cap.restImages(), &cap.pressedImages(), &cap.restPixelImages(),
                             &cap.pressedPixelImages(), &cap.faceRestImages(), &cap.facePressedImages()}) {
        for (const auto& image : *list) {
            bytes += image ? static_cast<double>(image->sizeInBytes()) : 0;
        }
    }
    return bytes;
}

// What the layers really keep, each shared picture counted once.
void cachedBytes(const gfx::Layer& layer, std::map<qint64, double>& pictures) {
    for (const QImage& image : layer.cachedPictures()) {
        pictures[image.cacheKey()] = static_cast<double>(image.sizeInBytes());
    }
    if (layer.mask()) {
        cachedBytes(*layer.mask(), pictures);
    }
    for (const auto& child : layer.children()) {
        cachedBytes(*child, pictures);
    }
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_WarmBoardMemory(benchmark::State& state) {
    ensureApplication();
    auto clock = std::make_shared<SteppedClock>();
    const auto scene = gfx::Scene::make(clock);
    usLegends();
    double layers = 0;
    double prepared = 0;
    double frame = 0;
    double resident = 0;
    double kept = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        auto board = makeBoard(scene);
        gfx::Compositor compositor(scene, board->layer(), board->boardSize(), scale);
        compositor.paint(clock->time);
        resident = static_cast<double>(residentBytes() - before);
        layers = pictureBytes(*board->layer());
        prepared = 0;
        for (const auto& [key, cap] : board->caps()) {
            prepared += preparedBytes(*cap);
        }
        frame = static_cast<double>(compositor.image().sizeInBytes());
        std::map<qint64, double> pictures;
        cachedBytes(*board->layer(), pictures);
        kept = 0;
        for (const auto& [key, bytes] : pictures) {
            kept += bytes;
        }
    }
    state.counters["layerCachesMiB"] = layers / (1 << 20);
    state.counters["keptPicturesMiB"] = kept / (1 << 20);
    state.counters["preparedImagesMiB"] = prepared / (1 << 20);
    state.counters["frameMiB"] = frame / (1 << 20);
    state.counters["residentGrowthMiB"] = resident / (1 << 20);
}
BENCHMARK(BM_WarmBoardMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
