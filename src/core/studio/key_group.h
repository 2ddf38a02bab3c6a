#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "core/geometry/key_cap.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_id.h"

namespace orvanta {

// The six groups of keys the Studio colours and judges together. A group holds exactly the keys drawn
// in its cap role, so a colour given to a group reaches the same keys the board draws in that role.
enum class KeyGroup : std::uint8_t { lettersAndNumbers, modifiers, escAndReturn, space, arrows, functionRow };

// The six in the order the Studio lists them.
std::span<const KeyGroup, 6> allKeyGroups();
// The case name; read back by exact match only ("modifiers", not "Modifiers").
std::string_view rawValue(KeyGroup group);
std::optional<KeyGroup> keyGroupFromRawValue(std::string_view text);

// The group's name as the Studio shows it ("Letters and numbers").
std::string_view title(KeyGroup group);
CapRole role(KeyGroup group);
// The group's keys on every board the program can show: the union over every model in every standard,
// made once on first use from any thread.
const std::set<KeyID>& members(KeyGroup group);
// The group's keys on one board, in the board's cap order.
std::vector<KeyID> members(KeyGroup group, const KeyboardGeometry& board);

}  // namespace orvanta
