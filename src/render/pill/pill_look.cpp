#include "render/pill/pill_look.h"

namespace orvanta {

PillGlassInk pillGlassInk(const Theme& theme) {
    return theme.legends.alpha.relativeLuminance() > 0.5 ? PillGlassInk::light : PillGlassInk::dark;
}

}  // namespace orvanta
