#pragma once
#include <cstdint>

#include "core/theme/theme.h"

namespace orvanta {

// The typeface family of the pill's text; the chips turn it into fonts.
enum class PillTextFace : std::uint8_t { system, mono, pixel };

// Whether the text of a glass pill is dark (on light glass) or light (on dark glass).
enum class PillGlassInk : std::uint8_t { dark, light };

// The ink that keeps a theme's own letter colour on its glass pill: light legends ask for the dark glass.
PillGlassInk pillGlassInk(const Theme& theme);

}  // namespace orvanta
