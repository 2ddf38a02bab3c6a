// One typed character through the overlay coordinator end to end (key down and key up) with recording
// surfaces, and the settings store's write of a whole overlay value.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include <unistd.h>
#include <filesystem>
#include "app/overlay/coordinator.h"

#include "core/catalogue/built_in_themes.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/recording_overlay_surfaces.h"
#include "system/defaults/file_user_defaults.h"

// Every heap allocation of the process is counted, so that the key road can be shown to allocate nothing
// once warm.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto alignment = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using namespace orvanta;

struct Overlay {
    testing::MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    testing::ManualScheduler scheduler;
    testing::RecordingTransactions transactions;
    std::shared_ptr<testing::RecordingBoardSurface> board =
        std::make_shared<testing::RecordingBoardSurface>();
    std::shared_ptr<testing::RecordingPillSurface> pill = std::make_shared<testing::RecordingPillSurface>();
    std::shared_ptr<testing::RecordingKeySoundSink> sounds =
        std::make_shared<testing::RecordingKeySoundSink>();
    double now = 1;
    double deadline = 0;
    std::unique_ptr<Coordinator> coordinator;

    Overlay() {
        board->keepHistory = false;
        pill->keepHistory = false;
        sounds->keepHistory = false;
        CoordinatorParts parts;
        parts.surface = board;
        parts.settings = &store;
        parts.scheduler = &scheduler;
        parts.transactions = &transactions;
        parts.clock = [this] { return now; };
        parts.isKeyDown = [](KeyID) { return false; };
        parts.legendsProvider = [] { return LegendSet(); };
        parts.standardProvider = [] { return PhysicalStandard::ansi; };
        parts.isLaptop = true;
        parts.capsLockOn = [] { return false; };
        parts.uptimeNs = [this] { return static_cast<uint64_t>(now * 1e9); };
        parts.secureInputOn = [] { return false; };
        parts.resolveTheme = [](const std::string&) { return std::optional<Theme>(); };
        coordinator = std::make_unique<Coordinator>(std::move(parts));
        coordinator->attach(
            pill, std::make_shared<EmptyShortcutBookReader>(), [] { return false; },
            [] { return TopRowMode::media; });
        coordinator->attach(sounds);
    }

    // A person typing steadily: a letter every 0.125 s, the timer firing whenever it is due.
    void typeOne(int n) {
        static constexpr std::array letters{KeyID::keyA, KeyID::keyS, KeyID::keyD, KeyID::keyF,
                                            KeyID::keyJ, KeyID::keyK, KeyID::keyL, KeyID::space};
        const KeyID key = letters[static_cast<std::size_t>(n) % letters.size()];
        now += 0.0625;
        coordinator->handle(KeyDown{key, false, 0, static_cast<uint64_t>(now * 1e9)});
        now += 0.0625;
        coordinator->handle(KeyUp{key, 0, static_cast<uint64_t>(now * 1e9)});
        transactions.present();
        if (scheduler.isArmed() && scheduler.delay <= 0.0625)
            scheduler.fire();
    }
};

void BM_CoordinatorTypedCharacter(benchmark::State& state) {
    Overlay overlay;
    int n = 0;
    for (int i = 0; i < 2000; ++i)
        overlay.typeOne(n++);
    const long before = allocations.load();
    long events = 0;
    for (auto _ : state) {
        overlay.typeOne(n++);
        events += 2;
    }
    state.counters["allocs_per_event"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(events));
    state.counters["pill_renders"] = overlay.pill->renderCount;
}
BENCHMARK(BM_CoordinatorTypedCharacter)->Repetitions(5)->ReportAggregatesOnly(true);

// Encoding the whole value and the domain's atomic rewrite of its file.
void BM_SettingsStoreWrite(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("orvanta-store-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto defaults = FileUserDefaults::open(folder / "com.example.bench.json");
    SettingsStore store(*defaults);
    OverlaySettings value;
    for (int i = 0; i < 4; ++i)
        value.positions.emplace("display-" + std::to_string(i), DisplayPosition{0.5, 0.125});
    const long before = allocations.load();
    for (auto _ : state) {
        value.visible = !value.visible;
        benchmark::DoNotOptimize(store.setValue(value));
    }
    // Encoding builds a JSON tree and text, so this one does allocate; it also shows the counter works.
    state.counters["allocs_per_write"] = benchmark::Counter(static_cast<double>(allocations.load() - before) /
                                                            static_cast<double>(state.iterations()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettingsStoreWrite)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
