#include "core/keys/fn_triple_tap.h"

#include <type_traits>

#include "core/keys/time_rules.h"

namespace orvanta {

bool FnTripleTap::feed(const KeyEvent& event, double now) {
    return std::visit(
        [&](const auto& e) -> bool {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyDown>) {
                if (e.key != KeyID::fn)
                    presses = 0;
                return false;
            } else if constexpr (std::is_same_v<E, KeyUp>) {
                return false;
            } else if constexpr (std::is_same_v<E, MediaKeyEvent>) {
                if (e.isDown)
                    presses = 0;
                return false;
            } else if constexpr (std::is_same_v<E, UnplacedKeyDown>) {
                presses = 0;
                return false;
            } else {
                if (e.key != KeyID::fn) {
                    presses = 0;
                    return false;
                }
                if ((e.flags & EventFlags::function) == 0)
                    return false;  // Fn released
                if ((e.flags & spoilingFlags) != 0) {
                    presses = 0;
                    return false;
                }
                if (presses > 0 && TimeRules::within(now - firstPress, window)) {
                    if (++presses < 3)
                        return false;
                    presses = 0;
                    return true;
                }
                presses = 1;
                firstPress = now;
                return false;
            }
        },
        event);
}

}  // namespace orvanta
