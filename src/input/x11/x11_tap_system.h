#pragma once
#include <functional>
#include <memory>

#include "core/geometry/physical_standard.h"
#include "core/keys/key_set.h"
#include "core/keys/key_tap.h"
#include "core/keys/live_key_state.h"
#include "core/keys/tap_system.h"
#include "input/x11/x11_connection.h"

namespace orvanta {

class KeymapInForce;
class SyntheticLedger;

// The event-tap calls on X11. Trusted means the shared connection (a checked X11 session) is alive.
// `create` makes listen-only session taps on the raw key stream of that connection, delivered on its
// thread; it refuses active taps, which X11 has no equivalent of. `ledger` may be null and must
// outlive every tap made. The taps keep `keymapInForce`, when given, at the keymap of the key they tell.
TapSystem x11TapSystem(std::shared_ptr<X11Connection> connection, SyntheticLedger* ledger,
                       std::shared_ptr<KeymapInForce> keymapInForce = nullptr);

// The shell's display tap on X11.
std::unique_ptr<KeyTap> makeX11KeyTap(std::shared_ptr<X11Connection> connection, SyntheticLedger* ledger,
                                      KeyHandler onEvent, ReenableHandler onReenabled,
                                      std::shared_ptr<KeymapInForce> keymapInForce = nullptr);

// Whether a key is down right now, from the server's key map. Fn, Touch ID and Lock are never
// reported by X. `standard` tells where the ISO board's swapped keys are. The right Alt is down too
// while any level-three key is held or level three is locked, as the key model holds it.
class X11LiveKeyState final : public LiveKeyState {
public:
    X11LiveKeyState(std::shared_ptr<X11Connection> connection, std::function<PhysicalStandard()> standard);

    bool isDown(KeyID key) const override;
    // Whether any of these keys is down, from one reading of the key map.
    bool isAnyDown(const KeySet& keys) const;

private:
    // Whether a key that selects level three is held, or level three is locked, in the server's state.
    bool levelThreeActive() const;

    std::shared_ptr<X11Connection> connection_;
    std::function<PhysicalStandard()> standard_;
};

}  // namespace orvanta
