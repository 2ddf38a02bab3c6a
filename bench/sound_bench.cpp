// Key sounds: building a bank, one audio callback with 16 voices sounding, and trigger to first sound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "audio/player/key_sound_player.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> heapCalls{0};
}  // namespace

// The callback must never touch the heap: every allocation and free while counting is a failure.
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        heapCalls.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    if (p != nullptr && counting.load(std::memory_order_relaxed)) {
        heapCalls.fetch_add(1, std::memory_order_relaxed);
    }
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

using namespace orvanta;

void BM_BankBuild48k(benchmark::State& state) {
    const auto pack = static_cast<SoundPack>(state.range(0));
    for (auto _ : state) {
        SoundBank bank = SoundBank::make(pack, 48000);
        benchmark::DoNotOptimize(bank.storage.data());
    }
    state.SetLabel(std::string(rawValue(pack)));
}
BENCHMARK(BM_BankBuild48k)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// 10,000 callbacks of 128 frames, each with 16 voices sounding (long typewriter enters, re-triggered as
// they end); reports median and worst wall time of one callback and the heap calls inside.
void BM_Callback128Frames16Voices(benchmark::State& state) {
    RenderCore core;
    core.hand(std::make_unique<const SoundBank>(SoundBank::make(SoundPack::typewriter, 48000)));
    std::vector<float> left(128), right(128);
    const std::array<float*, 2> buffers{left.data(), right.data()};
    std::vector<double> times(10000);
    long heap = 0;
    int voicesSeen = 16;
    for (auto _ : state) {
        for (std::size_t i = 0; i < times.size(); ++i) {
            const int missing = VoiceMixer::maxVoices - core.mixer().activeVoices();
            for (int k = 0; k < missing; ++k) {
                core.enqueue(
                    {{KeyStroke::down, KeySoundVariant::enter, -0.5f + 0.06f * static_cast<float>(k)},
                     k,
                     0.97f + 0.005f * static_cast<float>(k),
                     0});
            }
            heapCalls = 0;
            counting = true;
            const auto start = std::chrono::steady_clock::now();
            core.render(0, 128, buffers);
            const auto end = std::chrono::steady_clock::now();
            counting = false;
            heap += heapCalls.load();
            voicesSeen = std::min(voicesSeen, core.mixer().activeVoices());
            times[i] = std::chrono::duration<double, std::micro>(end - start).count();
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["worst_us"] = times.back();
    state.counters["heap_calls"] = static_cast<double>(heap);
    state.counters["min_voices"] = voicesSeen;
}
BENCHMARK(BM_Callback128Frames16Voices)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// From play to the first non-zero sample of the offline render, in frames, for every pack's press.
void BM_TriggerToSound(benchmark::State& state) {
    const auto pack = static_cast<SoundPack>(state.range(0));
    KeySoundPlayer player(KeySoundPlayer::Offline{48000, nullptr}, "bench.sounds",
                          [] { return uint64_t{0}; });
    player.perform({PlayerLifecycle::Start{}}, nullptr);
    player.waitForCommands();
    player.load(SoundBank::make(pack, 48000));
    player.renderOffline(128);  // the bank goes in
    long frames = -1;
    for (auto _ : state) {
        player.play({KeyStroke::down, KeySoundVariant::normal, 0}, 0, 1.0f);
        frames = -1;
        for (int cycle = 0; cycle < 8 && frames < 0; ++cycle) {
            const auto out = player.renderOffline(128);
            for (std::size_t k = 0; k < out->left.size(); ++k) {
                if (out->left[k] != 0 || out->right[k] != 0) {
                    frames = cycle * 128 + static_cast<long>(k);
                    break;
                }
            }
        }
        for (int cycle = 0; cycle < 40; ++cycle) {
            player.renderOffline(128);  // let it end
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.SetLabel(std::string(rawValue(pack)));
}
BENCHMARK(BM_TriggerToSound)->DenseRange(0, 5)->Iterations(20);

}  // namespace
