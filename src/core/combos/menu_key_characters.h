#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/keys/key_id.h"

namespace orvanta {

// The characters menus show or report as key equivalents for keys that type nothing printable:
// arrow and return glyphs, the private-use function-key characters, control characters and the
// names f1 to f19.
namespace MenuKeyCharacters {

const std::unordered_map<std::string, KeyID>& table();
// "⇤" and U+0019: a key equivalent written with one of them means Tab with Shift.
const std::unordered_set<std::string>& backTab();
std::optional<KeyID> key(std::string_view character);

}  // namespace MenuKeyCharacters
}  // namespace orvanta
