#pragma once
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// The board floats over whatever is on screen, which it cannot see. These fixed colours stand for what
// lies behind it wherever colours are judged, previewed or made opaque.
namespace Backdrops {

// A desktop picture: what the overlay, previews and thumbnails are judged against.
inline constexpr ThemeColor desktop = ThemeColor::rgb(0x7A8696);
inline constexpr ThemeColor lightApp = ThemeColor::rgb(0xF6F7F9);
inline constexpr ThemeColor darkApp = ThemeColor::rgb(0x18191C);
// What the see-through plate materials show where the material itself cannot be drawn.
inline constexpr ThemeColor frostedStandIn = ThemeColor::rgb(0xD8D8D7);
inline constexpr ThemeColor smokedStandIn = ThemeColor::rgb(0x3A3F47);

// The colour under a plate of this material on this backdrop.
ThemeColor under(PlateMaterial material, const ThemeColor& backdrop);

}  // namespace Backdrops
}  // namespace orvanta
