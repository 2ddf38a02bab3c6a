#pragma once
#include <vector>

#include "core/geometry/keyboard_geometry.h"

namespace orvanta {

// The laptop board and the compact external board: 14.5 by 5.62 key units, half-height arrows.
namespace AppleCompactLayouts {

inline constexpr UnitSize size{14.5, 5.62};

// The trailing key is touchID on the laptop board and every other model gets lockKey.
KeyboardGeometry make(KeyboardModel model, PhysicalStandard standard);
// Escape, F1 to F12 and the trailing key that ends the row.
std::vector<KeyCap> fRow(KeyID trailing);
// The four half-height arrows right of the bottom row; built once.
const std::vector<KeyCap>& arrows();

}  // namespace AppleCompactLayouts

}  // namespace orvanta
