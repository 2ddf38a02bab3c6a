#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/layers/layer_trigger.h"

namespace orvanta {

// The written form of a layer's trigger: "rsuper-rshift", "lsuper", "ctrl-alt", "hyper". Reading takes
// "-" and "+" between words, and the words of either keyboard: super, win and meta or cmd and command;
// alt or opt and option; altgr for the right Alt; ctrl or control; shift; fn; each but fn and altgr with
// an "l" or "r" side. Writing gives one canonical form, Super first.
namespace TriggerText {

inline constexpr std::size_t maxScalars = 64;

std::optional<LayerTrigger> parse(std::string_view text);
// What a person reads: "rsuper-rshift".
std::string format(const LayerTrigger& trigger);
// The same trigger in the words every earlier version of the program reads ("rcmd-rshift"), for the
// links the tool hands to a program that may not have been updated yet.
std::string formatPortable(const LayerTrigger& trigger);

}  // namespace TriggerText

}  // namespace orvanta
