#include "core/layers/layer_holds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanta {

LayerHolds::LayerHolds(std::span<const LayerArming> layers) {
    holds.reserve(layers.size());
    for (const LayerArming& layer : layers) {
        holds.push_back(Hold{layer.id, layer.trigger, nanoseconds(layer.holdDelay)});
    }
}

void LayerHolds::heldChanged(uint16_t to, uint64_t at) {
    if (to == held)
        return;
    held = to;
    for (Hold& hold : holds) {
        if (hold.trigger.matches(held)) {
            if (!hold.matched || hold.dirty) {
                hold.since = at;
                hold.dirty = false;
            }
            hold.matched = true;
        } else {
            hold.matched = false;
        }
    }
    chooseWinner();
}

std::optional<LayerHolds::Pressed> LayerHolds::keyPressed(uint64_t at) {
    if (!active || *active >= holds.size())
        return std::nullopt;
    Hold& hold = holds[*active];
    // Integer nanoseconds: the boundary is exact, a key at since + delay is in time.
    const bool armed = hold.matched && !hold.dirty && at >= hold.since && at - hold.since >= hold.delayNs;
    if (!armed)
        hold.dirty = true;
    return Pressed{*active, armed};
}

void LayerHolds::update(std::span<const LayerArming> layers) {
    std::vector<Hold> next;
    next.reserve(layers.size());
    for (const LayerArming& layer : layers) {
        Hold hold{layer.id, layer.trigger, nanoseconds(layer.holdDelay)};
        auto old = std::find_if(holds.begin(), holds.end(), [&](const Hold& h) {
            return h.id == layer.id && h.trigger == layer.trigger;
        });
        if (old != holds.end()) {
            hold.matched = old->matched;
            hold.since = old->since;
            hold.dirty = old->dirty;
        } else if (hold.trigger.matches(held)) {
            hold.matched = true;
            hold.dirty = true;
        }
        next.push_back(std::move(hold));
    }
    holds = std::move(next);
    // The old winner's index means nothing in the new list; leaving it would point past its end or at
    // another layer.
    chooseWinner();
}

void LayerHolds::reset() {
    held = 0;
    active.reset();
    for (Hold& hold : holds) {
        hold.matched = false;
        hold.since = 0;
        hold.dirty = false;
    }
}

uint64_t LayerHolds::nanoseconds(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds))
        return 0;
    const double product = std::round(seconds * 1e9);
    // 2^64 is exact in a double; converting it or anything larger to an integer is undefined.
    if (product >= 18446744073709551616.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(product);
}

void LayerHolds::chooseWinner() {
    active.reset();
    int best = -1;
    for (std::size_t i = 0; i < holds.size(); ++i) {
        if (!holds[i].trigger.matches(held))
            continue;
        const int specificity = holds[i].trigger.specificity();
        if (specificity > best) {
            best = specificity;
            active = i;
        }
    }
}

}  // namespace orvanta
