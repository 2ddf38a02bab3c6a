#include "core/geometry/keyboard_geometry.h"

#include <algorithm>

#include "core/geometry/apple_compact_layouts.h"
#include "core/geometry/apple_full_size_layouts.h"
#include "core/geometry/pc_layouts.h"
#include "core/geometry/tenkeyless_layouts.h"

namespace orvanta {

KeyboardGeometry KeyboardGeometry::make(KeyboardModel model, PhysicalStandard standard) {
    switch (model) {
        case KeyboardModel::macBook:
        case KeyboardModel::magicKeyboard:
            return AppleCompactLayouts::make(model, standard);
        case KeyboardModel::magicKeyboardNumeric:
            return AppleFullSizeLayouts::make(standard);
        case KeyboardModel::tenkeyless:
            return TenkeylessLayouts::make(standard);
        case KeyboardModel::pcLaptop:
        case KeyboardModel::pcTenkeyless:
        case KeyboardModel::pcFullSize:
            return PCLayouts::make(model, standard);
    }
    return AppleCompactLayouts::make(KeyboardModel::macBook, standard);
}

const KeyCap* KeyboardGeometry::cap(KeyID key) const {
    auto found = std::ranges::find(caps, key, &KeyCap::id);
    return found == caps.end() ? nullptr : &*found;
}

}  // namespace orvanta
