#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "core/keys/event_decoder.h"
#include "core/keys/key_event.h"
#include "core/keys/key_id.h"
#include "core/keys/raw_event.h"
#include "core/layers/layer_holds.h"
#include "core/layers/layer_trigger.h"
#include "core/text/uuid.h"

namespace orvanta {

// One live layer as the gate sees it.
struct LayerRoute {
    UUID id;
    LayerTrigger trigger;
    double holdDelay = 0;         // seconds the trigger must be held before the layer's keys run
    std::set<uint16_t> keyCodes;  // virtual key codes of the keys the layer assigns

    bool operator==(const LayerRoute&) const = default;
};

// What to do with one key event.
struct GateDecision {
    // Run the layer's key; the event is taken away.
    struct Run {
        UUID layer;
        KeyID key;
        bool operator==(const Run&) const = default;
    };
    // The event goes on unchanged.
    struct Pass {
        bool operator==(const Pass&) const = default;
    };
    // The event is taken away and nothing runs.
    struct Swallow {
        bool operator==(const Swallow&) const = default;
    };

    std::variant<Run, Pass, Swallow> value;

    static GateDecision run(UUID layer, KeyID key) { return {Run{layer, key}}; }
    static GateDecision pass() { return {Pass{}}; }
    static GateDecision swallow() { return {Swallow{}}; }

    bool isPass() const { return std::holds_alternative<Pass>(value); }

    bool operator==(const GateDecision&) const = default;
};

// Decides, for every key event while layers are live, whether it runs a layer's key, passes or is
// swallowed. It remembers the key downs it took so that their key ups are taken too. A plain value:
// its owner keeps it on one thread or behind a lock.
class LayerGate final {
public:
    static constexpr uint32_t keyDown = EventDecoder::keyDown;
    static constexpr uint32_t keyUp = EventDecoder::keyUp;
    static constexpr uint32_t flagsChanged = EventDecoder::flagsChanged;
    // A key up this long after the key down the gate took is no longer its partner: the record went
    // stale (a lost key up) and the event passes.
    static constexpr uint64_t staleAfterNs = 5'000'000'000;

    // `ownTag` is the marker of the program's own posted events; they always pass.
    LayerGate(std::span<const LayerRoute> routes, int64_t ownTag);

    GateDecision decide(const RawEvent& event);
    // A decoded event, for the gate that keeps the pill from spelling keys a layer took.
    GateDecision decide(const KeyEvent& event);

    // Forgets a taken key, so that its key up passes.
    void release(uint16_t keyCode);
    // New routes; holds that did not change keep their state, taken keys stay taken.
    void update(std::span<const LayerRoute> routes);
    // Forgets every hold (after the system switched the tap off and on); taken keys stay taken.
    void reset();

    std::set<uint16_t> swallowed() const;
    const LayerHolds& holds() const { return holds_; }

private:
    GateDecision forgetAndPass(uint16_t keyCode);
    std::vector<std::pair<uint16_t, uint64_t>>::iterator findSwallowed(uint16_t keyCode);

    LayerHolds holds_;
    std::vector<std::set<uint16_t>> codes_;  // parallel to holds_.holds
    int64_t ownTag_;
    // Key code to the time of the key down taken; a small flat map reserved once, so a key event
    // allocates nothing.
    std::vector<std::pair<uint16_t, uint64_t>> swallowedAt_;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::LayerRoute> {
    std::size_t operator()(const orvanta::LayerRoute& route) const noexcept;
};
