#pragma once
#include <vector>

#include "core/geometry/keyboard_geometry.h"

namespace orvanta {

// The full-size board: main block, navigation block with fn in its first slot, numeric keypad.
namespace AppleFullSizeLayouts {

inline constexpr UnitSize size{22.5, 5.62};

// The model of the answer is always magicKeyboardNumeric.
KeyboardGeometry make(PhysicalStandard standard);
// Escape, F1 to F12 stretched to end with the main block, then F13 to F15 and F16 to F19; built once.
const std::vector<KeyCap>& functionRow();
std::vector<KeyCap> bottomRow(PhysicalStandard standard);
std::vector<KeyCap> numpad(PhysicalStandard standard);

}  // namespace AppleFullSizeLayouts

}  // namespace orvanta
