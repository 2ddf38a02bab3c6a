// One thumbnail of the Theme Studio's library, drawn as the Studio draws it: on a worker thread while the
// main thread serves its event loop. Chalkboard's handwritten legends name families this machine may not
// have, so its layout asks after installed families for every legend; the plain default theme beside it
// asks after none.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <atomic>
#include <thread>

#include "app/studio/library_thumbnails.h"
#include "bench/support/offscreen_application.h"
#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"

namespace {

using namespace orvanta;

void ensureApplication() {
    orvanta::bench::ensureOffscreenApplication("thumbnail_bench");
}

void thumbnailOnAWorker(benchmark::State& state, const Theme& theme) {
    ensureApplication();
    const LegendSet& legends = LibraryThumbnails::standardLegends();
    const KeyboardGeometry board = KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    for (auto _ : state) {
        std::atomic<bool> done = false;
        QImage picture;
        std::thread worker([&] {
            picture = LibraryThumbnails::render(theme, legends, board);
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        worker.join();
        benchmark::DoNotOptimize(picture);
    }
}

void BM_ChalkboardThumbnailOnAWorker(benchmark::State& state) {
    thumbnailOnAWorker(state, BuiltInThemes::chalkboard());
}
BENCHMARK(BM_ChalkboardThumbnailOnAWorker)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DefaultThemeThumbnailOnAWorker(benchmark::State& state) {
    thumbnailOnAWorker(state, *BuiltInThemes::theme(BuiltInThemes::defaultID));
}
BENCHMARK(BM_DefaultThemeThumbnailOnAWorker)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
