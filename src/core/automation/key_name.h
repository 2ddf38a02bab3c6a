#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/keys/key_id.h"

namespace orvanta {

class CommandKeyMap;

// The written name of one key without modifiers, as links, notifications and the command-line tool give
// it ("A", "esc", "F5", "%2B"), brought to the one form key specs print ("a", "escape", "f5", "plus").
namespace KeyName {

// Longest written key name looked at, in Unicode scalars.
inline constexpr std::size_t maxScalars = 32;

std::optional<std::string> canonical(std::string_view text);
// The physical key the name means on the layout the map describes, when that key may carry a layer
// action; none otherwise.
std::optional<KeyID> key(std::string_view text, const CommandKeyMap& keyMap);

}  // namespace KeyName

}  // namespace orvanta
