// The spotlight following the pointer: one move of the hole and the recomposite of the frame it causes,
// on a 1440 × 900 display at backing scales 1 and 2 and on a 1920 × 1080 one at scale 2.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPointF>
#include <memory>

#include "bench/support/offscreen_application.h"
#include "render/gfx/compositor.h"
#include "render/spotlight/spotlight_renderer.h"

namespace {

using namespace orvanta;

void ensureApplication() {
    orvanta::bench::ensureOffscreenApplication("spotlight_bench");
}

void spotlightMove(benchmark::State& state) {
    ensureApplication();
    const double scale = static_cast<double>(state.range(0));
    const QSizeF size(static_cast<double>(state.range(1)), static_cast<double>(state.range(2)));
    const auto scene = gfx::Scene::make();
    SpotlightRenderer spotlight(size, scale, scene);
    const QPointF middle(size.width() / 2, size.height() / 2);
    spotlight.setHole(middle);
    gfx::Compositor compositor(scene, spotlight.layer(), size, scale);
    compositor.paint(0);
    // A pointer sweeping to and fro a few points per event, as a hand moves it.
    double x = middle.x() - 320;
    double step = 3;
    for (auto _ : state) {
        x += step;
        if (x > middle.x() + 320 || x < middle.x() - 320) {
            step = -step;
        }
        spotlight.setHole(QPointF(x, middle.y() + (x - middle.x()) * 0.25));
        const gfx::Frame frame = compositor.paint(0);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(spotlightMove)
    ->Args({1, 1440, 900})
    ->Args({2, 1440, 900})
    ->Args({2, 1920, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
