#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/layers/layer_trigger.h"

namespace orvanta {

// The written form of a layer's trigger: "rcmd-rshift", "lcmd", "ctrl-opt", "hyper". Reading takes "-"
// and "+" between words; writing gives one canonical form, command first.
namespace TriggerText {

inline constexpr std::size_t maxScalars = 64;

std::optional<LayerTrigger> parse(std::string_view text);
std::string format(const LayerTrigger& trigger);

}  // namespace TriggerText

}  // namespace orvanta
