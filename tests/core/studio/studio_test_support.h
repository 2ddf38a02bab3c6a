#pragma once
#include <cstdint>

#include "core/theme/theme_color.h"

namespace orvanta::testing {

// An opaque colour written as 0xRRGGBB, as the Studio's tables give them.
inline ThemeColor hex(std::uint32_t rgb) {
    return ThemeColor::rgb(rgb);
}

}  // namespace orvanta::testing
