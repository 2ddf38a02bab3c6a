#pragma once
#include <vector>

#include "core/geometry/key_cap.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/geometry/physical_standard.h"

namespace orvanta {

// The keyboards of PC desktops and laptops (docs/keyboards.md says which boards they follow). Keys a PC
// prints otherwise arrive as the key in their place: Print Screen, Scroll Lock and Pause as F13 to F15,
// Insert as Help and Menu as Lock, and their caps print the PC's words.
namespace PCLayouts {

// Full size and tenkeyless: a 15-unit main block, the spaced function row, then Print Screen, Scroll Lock
// and Pause over the navigation block; the full size board adds the numeric keypad.
inline constexpr UnitSize fullSize{22.5, 5.62};
inline constexpr UnitSize tenkeylessSize{18.25, 5.62};
// The laptop: the 15-unit main block alone, with the arrows inside its bottom row.
inline constexpr UnitSize laptopSize{15, 5.62};

KeyboardGeometry make(KeyboardModel model, PhysicalStandard standard);

}  // namespace PCLayouts

}  // namespace orvanta
