#include "input/layertap/layer_grabs.h"

#include <algorithm>
#include <array>

#include "core/keys/key_event.h"

namespace orvanta::LayerGrabs {

namespace {

// Every combination of the given bits that has at least one of them.
std::vector<uint16_t> combinations(std::vector<uint16_t> bits) {
    std::erase(bits, uint16_t{0});
    std::sort(bits.begin(), bits.end());
    bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
    std::vector<uint16_t> out;
    for (unsigned subset = 1; subset < (1u << bits.size()); ++subset) {
        uint16_t mask = 0;
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (subset & (1u << i))
                mask |= bits[i];
        out.push_back(mask);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The level-three bit when it is a right option key of its own: not the left option's bit.
uint16_t levelThreeAsRightOption(const ModifierMasks& m) {
    return m.levelThree != m.optionLeft ? m.levelThree : 0;
}

std::vector<uint16_t> choices(const TriggerPart& part, const ModifierMasks& m) {
    if (part.modifier() == TriggerModifier::option) {
        const uint16_t extra = levelThreeAsRightOption(m);
        switch (part.side()) {
            case TriggerPart::Side::left:
                return {m.optionLeft};
            case TriggerPart::Side::right:
                return combinations({m.optionRight, extra});
            case TriggerPart::Side::either:
                return combinations({m.optionLeft, m.optionRight, extra});
        }
    }
    uint16_t left = 0, right = 0;
    switch (part.modifier()) {
        case TriggerModifier::control:
            left = m.controlLeft, right = m.controlRight;
            break;
        case TriggerModifier::option:
            left = m.optionLeft, right = m.optionRight;
            break;
        case TriggerModifier::shift:
            left = m.shiftLeft, right = m.shiftRight;
            break;
        case TriggerModifier::command:
            left = m.commandLeft, right = m.commandRight;
            break;
        case TriggerModifier::fn:
            return {};
    }
    switch (part.side()) {
        case TriggerPart::Side::left:
            return {left};
        case TriggerPart::Side::right:
            return {right};
        case TriggerPart::Side::either:
            break;
    }
    std::vector<uint16_t> out{left, right, static_cast<uint16_t>(left | right)};
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

std::vector<KeyGrab> forRoutes(std::span<const LayerRoute> routes, const ModifierMasks& masks,
                               const std::function<std::vector<uint8_t>(KeyID)>& xKeycodesFor) {
    std::vector<KeyGrab> grabs;
    const std::array<uint16_t, 4> locks{0, masks.capsLock, masks.numLock,
                                        static_cast<uint16_t>(masks.capsLock | masks.numLock)};
    for (const LayerRoute& route : routes) {
        if (route.trigger.parts().empty())
            continue;
        std::vector<uint16_t> states{0};
        bool grabbable = true;
        for (const TriggerPart& part : route.trigger.parts()) {
            const std::vector<uint16_t> options = choices(part, masks);
            if (options.empty()) {
                grabbable = false;
                break;
            }
            std::vector<uint16_t> next;
            for (uint16_t state : states)
                for (uint16_t option : options)
                    next.push_back(state | option);
            states = std::move(next);
        }
        if (!grabbable)
            continue;
        for (uint16_t code : route.keyCodes) {
            std::optional<KeyID> key = keyIDFromMacKeyCode(code);
            if (!key)
                key = KeyAliases::keyIDForAliasCode(code);
            if (!key)
                continue;
            for (uint8_t keycode : xKeycodesFor(*key))
                for (uint16_t state : states)
                    for (uint16_t lock : locks)
                        grabs.push_back({keycode, static_cast<uint16_t>(state | lock)});
        }
    }
    std::sort(grabs.begin(), grabs.end());
    grabs.erase(std::unique(grabs.begin(), grabs.end()), grabs.end());
    return grabs;
}

HeldModifiers flagsFor(uint16_t xState, const ModifierMasks& m, const HeldModifiers& listener,
                       uint64_t nowNs) {
    struct Modifier {
        uint64_t flag, leftBit, rightBit;
        uint16_t leftMask, rightMask;
        uint16_t rightExtra = 0;  // another bit that only a right-side key sets
    };
    const std::array<Modifier, 4> modifiers{{
        {EventFlags::control, DeviceModifierBits::leftControl, DeviceModifierBits::rightControl,
         m.controlLeft, m.controlRight},
        {EventFlags::option, DeviceModifierBits::leftOption, DeviceModifierBits::rightOption, m.optionLeft,
         m.optionRight, levelThreeAsRightOption(m)},
        {EventFlags::shift, DeviceModifierBits::leftShift, DeviceModifierBits::rightShift, m.shiftLeft,
         m.shiftRight},
        {EventFlags::command, DeviceModifierBits::leftCommand, DeviceModifierBits::rightCommand,
         m.commandLeft, m.commandRight},
    }};
    uint64_t flags = 0;
    bool agrees = true;
    for (const Modifier& mod : modifiers) {
        const bool extraOn = (xState & mod.rightExtra) != 0;
        const bool leftOn = (xState & mod.leftMask) != 0;
        const bool rightOn = (xState & mod.rightMask) != 0 || extraOn;
        const bool listenerHas = (listener.flags & mod.flag) != 0;
        if (!leftOn && !rightOn) {
            agrees = agrees && !listenerHas;
            continue;
        }
        flags |= mod.flag;
        uint64_t sides = listener.flags & (mod.leftBit | mod.rightBit);
        if (mod.leftMask != mod.rightMask) {
            // The sides sit on different bits (left Alt and AltGr): the state alone tells them.
            sides = (leftOn ? mod.leftBit : 0) | (rightOn ? mod.rightBit : 0);
        } else if (extraOn) {
            // A level-three key is held: the right side is, and the shared bit tells whether more is.
            sides = leftOn ? (sides | mod.rightBit) : mod.rightBit;
        }
        agrees = agrees && listenerHas && sides == (listener.flags & (mod.leftBit | mod.rightBit));
        flags |= sides;
    }
    return {flags, agrees ? listener.since : nowNs};
}

}  // namespace orvanta::LayerGrabs
