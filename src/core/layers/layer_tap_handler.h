#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "core/keys/key_id.h"
#include "core/keys/percentiles.h"
#include "core/keys/raw_event.h"
#include "core/keys/tap_system.h"
#include "core/layers/layer_gate.h"
#include "core/text/uuid.h"

namespace orvanta {

// The last 512 durations of the tap's event callback, written in place so that timing the callback
// costs it nothing.
struct DurationRing {
    static constexpr int capacity = 512;

    std::array<double, capacity> micros{};
    int count = 0;  // entries that hold samples
    int next = 0;   // where the next sample goes

    void record(double sampleMicros);
    // Every sample held, or nothing before the first.
    std::optional<Percentiles> percentiles() const;

    bool operator==(const DurationRing&) const = default;
};

// What the layer tap's handler needs of the platform besides the tap itself.
class LayerTapServices {
public:
    virtual ~LayerTapServices() = default;
    // Nanoseconds of the uptime clock that also stamps key events.
    virtual uint64_t now() = 0;
    // Runs `work` later on the main thread; never waits for it.
    virtual void toMain(std::function<void()> work) = 0;
};

// Runs a layer's key on the main thread: the layer, the key and the time stamp of its key down.
using LayerRunHandler = std::function<void(const UUID& layer, KeyID key, uint64_t timestamp)>;

// Everything the layer tap's event callback touches. It runs on the tap's own thread, asks the gate
// about each event and hands each layer key to the main thread. When the main thread has owed a
// hand-off for more than a second, layer keys pass through to the front application instead: a stuck
// main thread must not swallow the person's typing.
class LayerTapHandler final : public std::enable_shared_from_this<LayerTapHandler> {
public:
    // Key down, key up and flags changed.
    static constexpr uint64_t eventMask =
        tapEventMask({LayerGate::keyDown, LayerGate::keyUp, LayerGate::flagsChanged});
    // Late means owing a hand-off for longer than this.
    static constexpr uint64_t lateAfterNs = 1'000'000'000;

    struct Waiting {
        long count = 0;                 // hand-offs queued and not yet run
        std::optional<uint64_t> since;  // from when the main thread counts as owing one
        long passed = 0;                // layer keys let through while it was late

        bool operator==(const Waiting&) const = default;
    };

    // The gate starts without routes and knows our own events by the synthetic-event marker.
    static std::shared_ptr<LayerTapHandler> make(LayerRunHandler onRun, std::function<void()> onReenabled,
                                                 std::shared_ptr<LayerTapServices> services);

    // One event of the tap's mask, or a disabled notice: whether it goes on to the application or
    // is taken away.
    TapVerdict handle(const TapInput& input);
    // After the system disabled the tap: enable it again, forget the holds (key ups may have been
    // missed), count, log and tell the main thread.
    void reenable(TapDisabledReason after);

    // A gate made anew for these routes, for a tap being installed.
    void replaceGate(std::span<const LayerRoute> routes);
    // New routes for the installed tap; holds and taken keys carry over.
    void updateRoutes(std::span<const LayerRoute> routes);
    void setPort(std::shared_ptr<TapPort> port);
    std::shared_ptr<TapPort> port() const;

    std::optional<Percentiles> callbackMicros() const;
    long keysPassedWhileLate() const;
    long reenables() const;

private:
    LayerTapHandler(LayerRunHandler onRun, std::function<void()> onReenabled,
                    std::shared_ptr<LayerTapServices> services);

    void handOff(const UUID& layer, KeyID key, uint64_t timestamp);

    LayerRunHandler onRun_;
    std::function<void()> onReenabled_;
    std::shared_ptr<LayerTapServices> services_;

    // Each box has its own lock; the event callback never holds two at once.
    mutable std::mutex gateLock_;
    LayerGate gate_;
    mutable std::mutex portLock_;
    std::shared_ptr<TapPort> port_;
    mutable std::mutex durationsLock_;
    DurationRing durations_;
    mutable std::mutex reenablesLock_;
    long reenables_ = 0;
    mutable std::mutex waitingLock_;
    Waiting waiting_;
};

}  // namespace orvanta
