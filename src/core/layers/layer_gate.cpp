#include "core/layers/layer_gate.h"

#include <algorithm>

namespace orvanta {

namespace {

std::vector<LayerArming> armings(std::span<const LayerRoute> routes) {
    std::vector<LayerArming> result;
    result.reserve(routes.size());
    for (const LayerRoute& route : routes)
        result.push_back({route.id, route.trigger, route.holdDelay});
    return result;
}

std::vector<std::set<uint16_t>> keyCodes(std::span<const LayerRoute> routes) {
    std::vector<std::set<uint16_t>> result;
    result.reserve(routes.size());
    for (const LayerRoute& route : routes)
        result.push_back(route.keyCodes);
    return result;
}

// The fn key's alias code and the codes of command, shift, caps lock, option, control and fn: a
// modifier's own key down never runs a layer key and never spoils a hold.
bool isModifierCode(uint16_t keyCode) {
    return keyCode == 179 || (keyCode >= 54 && keyCode <= 63);
}

}  // namespace

LayerGate::LayerGate(std::span<const LayerRoute> routes, int64_t ownTag)
    : holds_(armings(routes)), codes_(keyCodes(routes)), ownTag_(ownTag) {
    swallowedAt_.reserve(32);
}

std::vector<std::pair<uint16_t, uint64_t>>::iterator LayerGate::findSwallowed(uint16_t keyCode) {
    return std::find_if(swallowedAt_.begin(), swallowedAt_.end(),
                        [keyCode](const auto& entry) { return entry.first == keyCode; });
}

GateDecision LayerGate::forgetAndPass(uint16_t keyCode) {
    release(keyCode);
    return GateDecision::pass();
}

GateDecision LayerGate::decide(const RawEvent& event) {
    if (event.userData == ownTag_)
        return GateDecision::pass();

    switch (event.type) {
        case flagsChanged:
            holds_.heldChanged(LayerTrigger::maskOfFlags(event.flags), event.timestamp);
            return GateDecision::pass();

        case keyUp: {
            auto entry = findSwallowed(event.keyCode);
            if (entry == swallowedAt_.end())
                return GateDecision::pass();
            const uint64_t downAt = entry->second;
            swallowedAt_.erase(entry);
            const bool stale = event.timestamp > downAt && event.timestamp - downAt > staleAfterNs;
            return stale ? GateDecision::pass() : GateDecision::swallow();
        }

        case keyDown:
            break;

        default:
            return GateDecision::pass();
    }

    if (isModifierCode(event.keyCode))
        return GateDecision::pass();

    if (event.isRepeat) {
        auto entry = findSwallowed(event.keyCode);
        if (entry == swallowedAt_.end())
            return GateDecision::pass();
        entry->second = std::max(entry->second, event.timestamp);
        return GateDecision::swallow();
    }

    std::optional<KeyID> key = keyIDFromMacKeyCode(event.keyCode);
    if (!key)
        key = KeyAliases::keyIDForAliasCode(event.keyCode);
    if (!key)
        return forgetAndPass(event.keyCode);

    // Keys such as the arrows carry the fn flag by themselves; fn only counts when a flags change
    // already reported it held.
    uint16_t mask = LayerTrigger::maskOfFlags(event.flags & ~EventFlags::function);
    if ((event.flags & EventFlags::function) != 0 && (holds_.held & LayerTrigger::fnBit) != 0) {
        mask |= LayerTrigger::fnBit;
    }
    holds_.heldChanged(mask, event.timestamp);
    const auto pressed = holds_.keyPressed(event.timestamp);
    if (!pressed || !pressed->armed || pressed->index >= codes_.size())
        return forgetAndPass(event.keyCode);

    if (!codes_[pressed->index].contains(event.keyCode))
        return forgetAndPass(event.keyCode);
    if (auto entry = findSwallowed(event.keyCode); entry != swallowedAt_.end()) {
        entry->second = event.timestamp;
    } else {
        swallowedAt_.emplace_back(event.keyCode, event.timestamp);
    }
    return GateDecision::run(holds_.holds[pressed->index].id, *key);
}

GateDecision LayerGate::decide(const KeyEvent& event) {
    return std::visit(
        [this](const auto& e) -> GateDecision {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyDown> || std::is_same_v<E, KeyUp>) {
                const std::optional<uint16_t> code = macKeyCode(e.key);
                if (!code)
                    return GateDecision::pass();
                RawEvent raw;
                raw.type = std::is_same_v<E, KeyDown> ? keyDown : keyUp;
                raw.keyCode = *code;
                raw.flags = e.flags;
                if constexpr (std::is_same_v<E, KeyDown>)
                    raw.isRepeat = e.isRepeat;
                raw.timestamp = e.timestamp;
                return decide(raw);
            } else if constexpr (std::is_same_v<E, FlagsChanged>) {
                RawEvent raw;
                raw.type = flagsChanged;
                raw.flags = e.flags;
                raw.timestamp = e.timestamp;
                return decide(raw);
            } else {
                return GateDecision::pass();
            }
        },
        event);
}

void LayerGate::release(uint16_t keyCode) {
    if (auto entry = findSwallowed(keyCode); entry != swallowedAt_.end())
        swallowedAt_.erase(entry);
}

void LayerGate::update(std::span<const LayerRoute> routes) {
    holds_.update(armings(routes));
    codes_ = keyCodes(routes);
}

void LayerGate::reset() {
    holds_.reset();
}

std::set<uint16_t> LayerGate::swallowed() const {
    std::set<uint16_t> codes;
    for (const auto& entry : swallowedAt_)
        codes.insert(entry.first);
    return codes;
}

}  // namespace orvanta

std::size_t std::hash<orvanta::LayerRoute>::operator()(const orvanta::LayerRoute& route) const noexcept {
    std::size_t seed = std::hash<orvanta::UUID>{}(route.id);
    const auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<orvanta::LayerTrigger>{}(route.trigger));
    mix(std::hash<double>{}(route.holdDelay == 0 ? 0.0 : route.holdDelay));
    for (uint16_t code : route.keyCodes)
        mix(code);
    return seed;
}
