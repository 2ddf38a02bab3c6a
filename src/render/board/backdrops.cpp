#include "render/board/backdrops.h"

namespace orvanta::Backdrops {

ThemeColor under(PlateMaterial material, const ThemeColor& backdrop) {
    switch (material) {
        case PlateMaterial::frosted:
            return frostedStandIn;
        case PlateMaterial::smoked:
            return smokedStandIn;
        case PlateMaterial::solid:
        case PlateMaterial::none:
            break;
    }
    return backdrop;
}

}  // namespace orvanta::Backdrops
