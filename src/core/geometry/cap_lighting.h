#pragma once
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_event.h"

namespace orvanta {

// Whether an event lights a cap of this board. A key that arrives in another key's place lights that cap
// only where the cap prints what came: a media key the F-key whose cap prints its symbol, an F13 to F15
// of its own the cap that says F13 to F15 (the PC boards print Print Screen, Scroll Lock and Pause
// there). A lent keycode's character lights none; every other key lights its own cap.
bool lightsCap(const KeyboardGeometry& geometry, const KeyEvent& event);

}  // namespace orvanta
