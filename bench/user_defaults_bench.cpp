// What one settings change costs on disk: the user-defaults domain rewrites its file atomically
// (encode, temporary file, fsync, rename, folder fsync) on every set.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "system/defaults/file_user_defaults.h"
#include "system/files/atomic_file.h"

namespace {

std::filesystem::path scratchFolder() {
    char pattern[] = "/tmp/orvanta-bench-XXXXXX";
    return ::mkdtemp(pattern);
}

// About the size of a whole overlay settings value.
orvanta::DefaultsData overlayValue(int variant) {
    std::string json = "{\"unit\": " + std::to_string(48 + variant % 16) + ", \"keys\": [";
    while (json.size() < 2000) {
        json += "\"a\", ";
    }
    return orvanta::DefaultsData{json + "\"z\"]}"};
}

void BM_DomainSetWholeValue(benchmark::State& state) {
    const auto folder = scratchFolder();
    auto domain = orvanta::FileUserDefaults::open(folder / "com.brindlewick.orvanta.json");
    domain->set("presentation.v1", orvanta::DefaultsData{std::string(600, 'p')});
    domain->set("theme", std::string("space-black"));
    int variant = 0;
    for (auto _ : state) {
        domain->set("overlay.v1", overlayValue(++variant));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DomainSetWholeValue)->Unit(benchmark::kMicrosecond);

void BM_AtomicWrite2KB(benchmark::State& state) {
    const auto folder = scratchFolder();
    const std::string bytes(2048, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(orvanta::writeFileAtomically(folder / "file.json", bytes));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AtomicWrite2KB)->Unit(benchmark::kMicrosecond);

}  // namespace
