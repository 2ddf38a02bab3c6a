#pragma once
#include <vector>

#include "core/geometry/key_cap.h"
#include "core/geometry/keyboard_model.h"
#include "core/geometry/physical_standard.h"
#include "core/keys/key_id.h"

namespace orvanta {

// The picture of one real keyboard: every cap, where it sits, its role and printed label. Caps abut;
// the spacing between drawn caps and the plate margin belong to the renderer and the theme. A geometry
// is never changed after it is made; a new one is made when the model or the standard changes.
struct KeyboardGeometry {
    KeyboardModel model;
    PhysicalStandard standard;
    // Each key at most once, in drawing order.
    std::vector<KeyCap> caps;
    UnitSize size;

    bool operator==(const KeyboardGeometry&) const = default;

    static KeyboardGeometry make(KeyboardModel model, PhysicalStandard standard);

    // The key's cap, or null when this board lacks the key. Points into `caps`.
    const KeyCap* cap(KeyID key) const;
};

}  // namespace orvanta
