// One pill update as a key press costs it: a character typed into the newest typing chip, applied to the
// renderer and recomposited at the display's scale.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pill/pill_model.h"
#include "render/gfx/compositor.h"
#include "render/gfx/scene.h"
#include "render/gfx/transaction.h"
#include "render/pill/pill_renderer.h"
#include "system/memory/heap_trim.h"

namespace {

using namespace orvanta;

constexpr double contentsScale = 2;

void ensureApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The allocator as the program sets it: a pill that widens makes larger pictures frame after frame.
    static const bool heap = [] {
        HeapTrim::keepPicturesInHeap();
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

void typedCharacter(benchmark::State& state) {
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
    gfx::Compositor compositor(scene, renderer.layer(), {900, PillRenderer::restingHeight(1)}, contentsScale);
    compositor.paint(scene->now() + 1);
    compositor.presented();

    std::string& text = std::get<PillChip::Typing>(items[2].chip.value).text;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        text.push_back(nextLetter(seed));
        // The model keeps the last 24 characters of a run.
        if (text.size() > PillModel::typingLimit) {
            text.erase(0, text.size() - PillModel::typingLimit);
        }
        {
            gfx::TransactionScope transaction(*scene);
            renderer.update(items);
        }
        const gfx::Frame frame = compositor.paint(scene->now());
        compositor.presented();
        benchmark::DoNotOptimize(frame);
    }
}
// The renderer's own share: the same update without the recomposite.
void typedCharacterUpdateOnly(benchmark::State& state) {
    ensureApplication();
    PillRenderer renderer(PillStyle::dark, 1, contentsScale, false, gfx::Scene::make());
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

}  // namespace
