// The road one key event takes before anything is drawn: decoding, key state, the face state, the pill's
// repeat filter and classifier, and the pill model. It runs for every key a person presses, so it must stay
// far below a frame and allocate nothing once warmed. The allocation counter reports heap allocations per
// event.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/faces/face_state.h"
#include "core/keys/event_decoder.h"
#include "core/keys/key_state.h"
#include "core/legends/legend_set.h"
#include "core/pill/pill_classifier.h"
#include "core/pill/pill_model.h"
#include "core/pill/pill_repeats.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// The replaced global new and delete below pair malloc with free; g++ cannot see that they belong
// together once inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace orvanta {
namespace {

LegendSet usLegends() {
    LegendSet set;
    set.sourceName = "U.S.";
    set.legends[KeyID::keyA] = KeyLegends{"a", "A", "å", "Å", "A", std::nullopt};
    return set;
}

struct Road {
    KeyState keyState{0.4, 1.5};
    FaceState faceState{CheatsheetSettings()};
    const KeySet noLatches;
    PillRepeats repeats;
    PillModel pill{PillSettings()};
    LegendSet legends = usLegends();
    double now = 100.0;
    uint64_t stamp = 100'000'000'000;

    void feed(const RawEvent& raw) {
        auto event = EventDecoder::decode(raw);
        if (!event)
            return;
        keyState.apply(*event, now);
        const KeySet& held = keyState.snapshot().pressed;
        faceState.apply(*event, held, noLatches, now);
        bool repeated = repeats.isRepeat(*event, held);
        auto none = [](const Combo&) -> std::optional<std::string> { return std::nullopt; };
        auto noChord = [](const Combo&, const Combo&) -> std::optional<std::string> { return std::nullopt; };
        auto noCompose = [](KeyID, KeyModifiers) -> std::optional<ComposedText> { return std::nullopt; };
        auto focused = [] { return true; };
        auto noKeypad = [](KeyID, bool, bool) -> std::optional<KeypadLevel> { return std::nullopt; };
        // Keys named as on the PC board Linux desktops get by default.
        auto input = PillClassifier::classify(
            *event, held, keyState.snapshot().capsLockOn, legends, true, TopRowMode::media, none, none, true,
            repeated, focused, std::nullopt, noChord, noCompose, FaceState::defaultLevelThreeKeys,
            legends.composeKeys, noKeypad);
        if (input)
            pill.apply(std::move(*input), now);
    }

    // One typed character: the key goes down and comes up again 1/8 s later.
    void typeOne() {
        const uint16_t keyA = 0x00;
        feed(RawEvent{EventDecoder::keyDown, keyA, 0x100, false, 0, 0, stamp, 0});
        now += 0.0625;
        stamp += 62'500'000;
        feed(RawEvent{EventDecoder::keyUp, keyA, 0x100, false, 0, 0, stamp, 0});
        now += 0.0625;
        stamp += 62'500'000;
    }
};

void BM_TypedCharacter(benchmark::State& state) {
    Road road;
    for (int i = 0; i < 64; ++i)
        road.typeOne();  // warm: the typing chip is full and cut from here on
    long before = allocations.load();
    for (auto _ : state) {
        road.typeOne();
        benchmark::DoNotOptimize(road.pill.items().data());
    }
    state.counters["allocs/event"] = benchmark::Counter(static_cast<double>(allocations.load() - before) /
                                                        (2.0 * static_cast<double>(state.iterations())));
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypedCharacter);

}  // namespace
}  // namespace orvanta
