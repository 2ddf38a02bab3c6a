#pragma once
#include <map>
#include <optional>
#include <string>

#include "core/layers/layer.h"

namespace orvanta::testing {

// Right shift with right command: the trigger new layers start with.
inline LayerTrigger rightShiftCommand() {
    return LayerTrigger({TriggerPart(TriggerModifier::shift, TriggerPart::Side::right),
                         TriggerPart(TriggerModifier::command, TriggerPart::Side::right)});
}

inline LayerTrigger rightCommand() {
    return LayerTrigger({TriggerPart(TriggerModifier::command, TriggerPart::Side::right)});
}

// An enabled custom layer for all applications with the given trigger and keys.
inline Layer sampleLayer(std::string name, LayerTrigger trigger = rightShiftCommand(),
                         std::map<KeyID, LayerKey> keys = {},
                         std::optional<std::string> scope = std::nullopt) {
    return Layer(UUID::random(), std::move(name), true, LayerKind::custom, std::move(trigger), std::nullopt,
                 std::move(scope), std::nullopt, std::move(keys));
}

}  // namespace orvanta::testing
