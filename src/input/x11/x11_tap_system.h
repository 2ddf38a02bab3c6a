#pragma once
#include <functional>
#include <memory>

#include "core/geometry/physical_standard.h"
#include "core/keys/key_tap.h"
#include "core/keys/live_key_state.h"
#include "core/keys/tap_system.h"
#include "system/loop/main_loop.h"

typedef struct _XDisplay Display;

namespace orvanta {

class SyntheticLedger;

// The event-tap calls on X11. Trusted means an X11 session with XInput 2.2, XTest and XKB. `create`
// makes listen-only session taps on the raw key stream, whose source is a descriptor on `loop`;
// it refuses active taps, which X11 has no equivalent of. `ledger` may be null; both must outlive
// every tap made.
TapSystem x11TapSystem(MainLoop& loop, SyntheticLedger* ledger, const char* displayName = nullptr);

// The shell's display tap on X11.
std::unique_ptr<KeyTap> makeX11KeyTap(MainLoop& loop, SyntheticLedger* ledger, KeyHandler onEvent,
                                      ReenableHandler onReenabled);

// Whether a key is down right now, from the server's key map. Fn, Touch ID and Lock are never
// reported by X. `standard` tells where the ISO board's swapped keys are.
class X11LiveKeyState final : public LiveKeyState {
public:
    // Nothing when no X display can be opened.
    static std::unique_ptr<X11LiveKeyState> open(std::function<PhysicalStandard()> standard,
                                                 const char* displayName = nullptr);
    ~X11LiveKeyState() override;
    X11LiveKeyState(const X11LiveKeyState&) = delete;
    X11LiveKeyState& operator=(const X11LiveKeyState&) = delete;

    bool isDown(KeyID key) const override;

private:
    X11LiveKeyState(Display* display, std::function<PhysicalStandard()> standard);
    Display* display_;
    std::function<PhysicalStandard()> standard_;
};

}  // namespace orvanta
