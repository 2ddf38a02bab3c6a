#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/keys/key_id.h"

namespace orvanta {

class CommandKeyMap;

// The written name of one key without modifiers, as links and notifications give it ("A", "esc", "F5",
// "%2B"), brought to the one form key specs print ("a", "escape", "f5", "plus"). That form is the stored
// one of packs, sheets and links, whose words keep their first meaning in every version: "delete" is
// Backspace, "forwarddelete" the Delete key, "return" the main Enter and "enter" the keypad's Enter.
// What a person types at the command line is read with the words of a Linux keyboard instead (typed).
namespace KeyName {

// Longest written key name looked at, in Unicode scalars.
inline constexpr std::size_t maxScalars = 32;

std::optional<std::string> canonical(std::string_view text);
// A key name a person typed, in the words of a Linux keyboard ("delete" and "del" the Delete key,
// "backspace", "enter" and "return" the main Enter, "kpenter" the keypad's Enter, "insert" and "ins");
// answers the same key as a link writes it for every version of the program to read alike, or none.
std::optional<std::string> typed(std::string_view text);
// The name a link gives a canonical key: the canonical one, except for the two whose canonical words a
// person would read as other keys (Backspace and the keypad's Enter), which get words that every version
// reads as the same key.
std::string written(std::string_view canonicalName);
// A canonical key name in the words a person reads on a Linux keyboard: "backspace", "delete",
// "enter", "kpenter", "insert"; other names as they are.
std::string spoken(std::string_view canonicalName);
// The physical key the name means on the layout the map describes, when that key may carry a layer
// action; none otherwise.
std::optional<KeyID> key(std::string_view text, const CommandKeyMap& keyMap);

}  // namespace KeyName

}  // namespace orvanta
