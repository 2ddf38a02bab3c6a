// The road of one key from the X server to the display tap's handler: an XTest press posted in process
// goes through the server, comes back as an XInput2 raw event on the listener's own connection, and is
// decoded and handed to the handler. Each iteration's manual time is that road for one press, from the
// key poster's call or from the bare XTest request; the counters give its median and 95th percentile,
// and the heap allocations per event on the reading side once warmed: by our code (global operator
// new) and by the C libraries under it (malloc).
// Needs an X display: run it under xvfb-run. The poster writes into no ledger, or the listener would
// take the keys for our own and drop them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/keys/event_tap.h"
#include "input/posting/synthetic_ledger.h"
#include "input/posting/xtest_key_poster.h"
#include "input/x11/evdev_keys.h"
#include "input/x11/x11_connection.h"
#include "input/x11/x11_tap_system.h"
#include "system/loop/polling_loop.h"

namespace {

// Counted only while the listener reads, on this thread.
thread_local bool counting = false;
std::atomic<long> newCalls{0};
std::atomic<long> mallocCalls{0};

}  // namespace

// The replaced global new and delete below pair malloc with free; g++ cannot see that they belong
// together once inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counting)
        newCalls.fetch_add(1, std::memory_order_relaxed);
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

// The sanitizers bring their own malloc; the C libraries' allocations are counted in plain builds only.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t) noexcept;
void* __libc_calloc(std::size_t, std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;

void* malloc(std::size_t size) noexcept {
    if (counting)
        mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    if (counting)
        mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    if (counting)
        mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
#endif

namespace orvanta {
namespace {

constexpr uint16_t codeK = 40;
constexpr int warmUpPresses = 50;

// The application's loop reduced to the X connection's descriptors.
class XLoop final : public PollingLoop {
public:
    // Reads until the condition holds; false after a second without it.
    template <class Condition>
    bool runUntil(Condition done) {
        while (!done()) {
            counting = true;
            const Turn turn = this->turn(1000);
            counting = false;
            if (turn.failed || turn.quiet)
                return false;
        }
        return true;
    }
};

struct Arrival {
    long downs = 0;
    long ups = 0;
    uint64_t lastDownNs = 0;
};

// How a press goes out: through the key poster as the program posts, or as the bare XTest request.
enum class Sender { poster, xtest };

void postToHandler(benchmark::State& state, Sender sender) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    XLoop loop;
    auto x11 = X11Connection::open(&loop);
    if (!x11) {
        state.SkipWithError("no X connection");
        return;
    }
    SyntheticLedger listenerLedger;  // the listener reads one, as in the program; nothing writes to it
    Arrival arrival;
    EventTap tap(
        x11TapSystem(*x11, &listenerLedger),
        [&arrival](const KeyEvent& event) {
            if (std::holds_alternative<KeyDown>(event)) {
                arrival.lastDownNs = monotonicNowNs();
                ++arrival.downs;
            } else if (std::holds_alternative<KeyUp>(event)) {
                ++arrival.ups;
            }
        },
        [] {});
    if (tap.start() != TapStatus::running) {
        state.SkipWithError("the listener could not start");
        return;
    }
    auto opened = XTestConnection::open(*x11, {});
    if (!opened) {
        state.SkipWithError("no XTest connection");
        return;
    }
    XTestConnection& connection = **opened;
    XTestKeyPoster poster(*opened);
    const uint8_t xKeycode = *xKeycodeForKeyID(KeyID::keyK);
    const auto send = [&](bool isDown) {
        if (sender == Sender::poster) {
            const KeyPost request[] = {KeyCodePost{.code = codeK, .isDown = isDown}};
            poster.post(request);
            return;
        }
        auto guard = connection.lock();
        if (isDown)
            connection.press(xKeycode);
        else
            connection.release(xKeycode);
        connection.flush();
    };

    // One press and release; the time from sending the press to its handler call, or a negative time when
    // the key did not come back.
    const auto press = [&]() -> double {
        const long downs = arrival.downs, ups = arrival.ups;
        const uint64_t start = monotonicNowNs();
        send(true);
        if (!loop.runUntil([&] { return arrival.downs > downs; }))
            return -1;
        const double seconds = static_cast<double>(arrival.lastDownNs - start) / 1e9;
        send(false);
        if (!loop.runUntil([&] { return arrival.ups > ups; }))
            return -1;
        return seconds;
    };

    for (int i = 0; i < warmUpPresses; ++i) {
        if (press() < 0) {
            state.SkipWithError("the posted key did not reach the handler");
            return;
        }
    }
    newCalls = 0;
    mallocCalls = 0;
    const long eventsBefore = arrival.downs + arrival.ups;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double seconds = press();
        if (seconds < 0) {
            state.SkipWithError("the posted key did not reach the handler");
            return;
        }
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    const double events = static_cast<double>(arrival.downs + arrival.ups - eventsBefore);
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["new_per_event"] = static_cast<double>(newCalls.load()) / events;
#if !defined(__SANITIZE_ADDRESS__)
    state.counters["malloc_per_event"] = static_cast<double>(mallocCalls.load()) / events;
#endif
}

// The key poster asks the server for the layout's board before it sends: two round trips more.
void BM_PosterToHandler(benchmark::State& state) {
    postToHandler(state, Sender::poster);
}
void BM_XTestRequestToHandler(benchmark::State& state) {
    postToHandler(state, Sender::xtest);
}
BENCHMARK(BM_PosterToHandler)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XTestRequestToHandler)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanta
