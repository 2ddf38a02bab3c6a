#pragma once
#include <vector>

#include "core/geometry/keyboard_geometry.h"

namespace orvanta {

// The tenkeyless board: a main block half a unit wider than the others, a spaced function row with
// plain names, and the navigation block with help in its first slot.
namespace TenkeylessLayouts {

inline constexpr UnitSize size{18.25, 5.62};

KeyboardGeometry make(PhysicalStandard standard);
// Escape, F1 to F12 in groups of four, then F13 to F15; built once.
const std::vector<KeyCap>& functionRow();
// Function-kind caps print their plain name ("F1") instead of the media symbols other boards print;
// all other caps are unchanged.
std::vector<KeyCap> plainFunctionLabels(std::vector<KeyCap> caps);

}  // namespace TenkeylessLayouts

}  // namespace orvanta
