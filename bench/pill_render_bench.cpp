// One pill update as a key press costs it: a character typed into the newest typing chip, applied to the
// renderer and recomposited at the display's scale; and the same at scale 1 with the caches emptied before
// each key (untimed), as the pause between two keys leaves them: bench/cold-misses --pill counts it. The
// live pill's case is typed letters (typedCharacterCentred) and words with spaces (typedWordsCentred).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/cache_sweep.h"
#include "core/pill/pill_model.h"
#include "render/gfx/compositor.h"
#include "render/gfx/scene.h"
#include "render/gfx/transaction.h"
#include "render/pill/pill_renderer.h"
#include "system/memory/heap_trim.h"

namespace {

using namespace orvanta;

void ensureApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The allocator as the program sets it once its launch is over.
    static const bool heap = [] {
        HeapTrim::keepPicturesInHeap();
        HeapTrim::picturesApart();
        return true;
    }();
    (void)heap;
    static int argc = 1;
    static char name[] = "pill_render_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

// Letters in no order that repeats within a run, as a person types: a run that cycled through the alphabet
// would show the same 24 characters again every 26 keys and measure only cached lines.
char nextLetter(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<char>('a' + (seed >> 24) % 26);
}

// Words of three to seven such letters, a space after each, as prose is typed.
char nextWordLetter(std::uint32_t& seed, int& left) {
    if (left == 0) {
        seed = seed * 1664525u + 1013904223u;
        left = 3 + static_cast<int>((seed >> 24) % 5);
        return ' ';
    }
    --left;
    return nextLetter(seed);
}

// `centred`: in a window as the live pill's, the caption kept centred as it grows, the frame moving what
// the last one painted with it (Compositor::setScrolling); else laid at the window's left.
void typedCharacters(benchmark::State& state, double contentsScale, bool evicted, bool centred = false,
                     bool words = false) {
    ensureApplication();
    const auto scene = gfx::Scene::make();
    PillRenderer renderer(PillStyle::dark, 1, contentsScale, false, scene);
    std::vector<PillItem> items{
        {1,
         PillChip::keys({KeyCapText::text("⌘"), KeyCapText::text("S")}, "Save", 1, ChipKind::shortcut),
         0,
         {}},
        {2,
         PillChip::keys({KeyCapText::symbol("command"), KeyCapText::text("K")}, "Clear", 2,
                        ChipKind::shortcut),
         0,
         {}},
        {3, PillChip::typing("hello wor"), 0, {}},
    };
    renderer.update(items);
    // Room for the widest the typing run gets, as the pill's window keeps.
    const QSizeF room(900, PillRenderer::restingHeight(1));
    auto window = std::make_shared<gfx::Layer>();
    {
        gfx::TransactionScope transaction(*scene);
        window->setScene(scene);
        window->setAnchorPoint({0, 0});
        window->setPosition({0, 0});
        window->setBounds({QPointF(0, 0), room});
        window->addChild(renderer.layer());
    }
    gfx::Compositor compositor(scene, centred ? window : renderer.layer(), room, contentsScale);
    // As the pill's window keeps it: the pill moves as one, with nothing still beneath it.
    compositor.setKeepsStill(false);
    if (centred) {
        compositor.setScrolling(renderer.layer());
    }
    compositor.paint(scene->now() + 1);
    compositor.presented();

    std::string& text = std::get<PillChip::Typing>(items[2].chip.value).text;
    std::uint32_t seed = 1;
    int wordLeft = 0;
    bench::CacheSweep sweep(evicted);
    for (auto _ : state) {
        if (evicted) {
            state.PauseTiming();
            sweep.run();
            state.ResumeTiming();
        }
        text.push_back(words ? nextWordLetter(seed, wordLeft) : nextLetter(seed));
        // The model keeps the last 24 characters of a run.
        if (text.size() > PillModel::typingLimit) {
            text.erase(0, text.size() - PillModel::typingLimit);
        }
        {
            gfx::TransactionScope transaction(*scene);
            renderer.update(items);
            if (centred) {
                renderer.layer()->setPosition({std::round((room.width() - renderer.size().width()) / 2), 0});
            }
        }
        const gfx::Frame frame = compositor.paint(scene->now());
        compositor.presented();
        benchmark::DoNotOptimize(frame);
    }
}
void typedCharacter(benchmark::State& state) {
    typedCharacters(state, 2, false);
}
void typedCharacterCentred(benchmark::State& state) {
    typedCharacters(state, 1, false, true);
}
void typedCharacterCentredEvicted(benchmark::State& state) {
    typedCharacters(state, 1, true, true);
}
void typedWordsCentred(benchmark::State& state) {
    typedCharacters(state, 1, false, true, true);
}
void typedWordsCentredEvicted(benchmark::State& state) {
    typedCharacters(state, 1, true, true, true);
}
void typedCharacterEvicted(benchmark::State& state) {
    typedCharacters(state, 1, true);
}
// The renderer's own share: the same update without the recomposite.
void typedCharacterUpdateOnly(benchmark::State& state) {
    ensureApplication();
    PillRenderer renderer(PillStyle::dark, 1, 2, false, gfx::Scene::make());
    std::vector<PillItem> items{{3, PillChip::typing("hello wor"), 0, {}}};
    renderer.update(items);
    std::string& text = std::get<PillChip::Typing>(items[0].chip.value).text;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        text.push_back(nextLetter(seed));
        if (text.size() > PillModel::typingLimit) {
            text.erase(0, text.size() - PillModel::typingLimit);
        }
        renderer.update(items);
        benchmark::DoNotOptimize(renderer.size());
    }
}
BENCHMARK(typedCharacterUpdateOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK(typedCharacter)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(typedCharacterEvicted)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);
BENCHMARK(typedCharacterCentred)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(typedCharacterCentredEvicted)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);
BENCHMARK(typedWordsCentred)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(typedWordsCentredEvicted)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);

}  // namespace
