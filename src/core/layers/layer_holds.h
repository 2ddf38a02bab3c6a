#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/layers/layer_trigger.h"
#include "core/text/uuid.h"

namespace orvanta {

// How long each layer's trigger has been held, and whether a key pressed too early spoiled that hold.
// The layer gate and the board's face logic both follow these rules, so a layer's keys run exactly
// when its face has earned the right to show. Times are nanoseconds of the clock that stamps key events.
struct LayerHolds {
    struct Hold {
        UUID id;
        LayerTrigger trigger;
        uint64_t delayNs = 0;
        bool matched = false;  // the trigger matches `held`
        uint64_t since = 0;    // when the current match began
        bool dirty = false;    // a key was pressed during this match before the delay ran out

        bool operator==(const Hold&) const = default;
    };

    // The answer to a key press under the winning hold.
    struct Pressed {
        std::size_t index;  // into `holds`
        bool armed;

        bool operator==(const Pressed&) const = default;
    };

    std::vector<Hold> holds;            // one per layer, in the layers' order
    uint16_t held = 0;                  // the modifier mask last reported
    std::optional<std::size_t> active;  // the winning hold for `held`

    LayerHolds() = default;
    explicit LayerHolds(std::span<const LayerArming> layers);

    void heldChanged(uint16_t to, uint64_t at);
    // Nothing when no hold wins; otherwise the winner and whether its delay had run out on a clean
    // hold. An unarmed press spoils the hold until the held modifiers change.
    std::optional<Pressed> keyPressed(uint64_t at);
    // New layers, keeping the state of every hold whose id and trigger did not change. A new layer
    // whose trigger is already down starts spoiled: it runs nothing until the modifiers change.
    void update(std::span<const LayerArming> layers);
    void reset();

    // Seconds to nanoseconds, rounded to the nearest rather than cut: 0.3 s is 300,000,000 ns and not one
    // less, and seconds made from a nanosecond stamp (over weeks of uptime) come back as that stamp, so
    // a key pressed exactly at the delay stays in time. Zero for anything not above zero or not finite;
    // the largest value for anything beyond it.
    static uint64_t nanoseconds(double seconds);

    bool operator==(const LayerHolds&) const = default;

private:
    void chooseWinner();
};

}  // namespace orvanta
