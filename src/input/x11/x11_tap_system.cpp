#include "input/x11/x11_tap_system.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "core/keys/event_tap.h"
#include "input/x11/evdev_keys.h"
#include "input/x11/x11_key_listener.h"
#include "input/x11/x11_session.h"

namespace orvanta {
namespace {

class X11TapPort final : public TapPort {
public:
    explicit X11TapPort(std::unique_ptr<X11KeyListener> listener) : listener_(std::move(listener)) {}

    void enable(bool enabled) override { listener_->setEnabled(enabled); }

private:
    std::unique_ptr<X11KeyListener> listener_;
};

}  // namespace

TapSystem x11TapSystem(std::shared_ptr<X11Connection> connection, SyntheticLedger* ledger,
                       std::shared_ptr<KeymapInForce> keymapInForce) {
    TapSystem system;
    system.isTrusted = [connection] { return connection && connection->isAlive(); };
    system.create = [connection, ledger, keymapInForce](const TapRequest& request,
                                                        TapListener listener) -> std::unique_ptr<TapPort> {
        if (request.options != TapOptions::listenOnly)
            return nullptr;
        auto made = X11KeyListener::open(connection, std::move(listener), ledger, keymapInForce);
        if (!made)
            return nullptr;
        return std::make_unique<X11TapPort>(std::move(*made));
    };
    return system;
}

std::unique_ptr<KeyTap> makeX11KeyTap(std::shared_ptr<X11Connection> connection, SyntheticLedger* ledger,
                                      KeyHandler onEvent, ReenableHandler onReenabled,
                                      std::shared_ptr<KeymapInForce> keymapInForce) {
    return std::make_unique<EventTap>(x11TapSystem(std::move(connection), ledger, std::move(keymapInForce)),
                                      std::move(onEvent), std::move(onReenabled));
}

X11LiveKeyState::X11LiveKeyState(std::shared_ptr<X11Connection> connection,
                                 std::function<PhysicalStandard()> standard)
    : connection_(std::move(connection)), standard_(std::move(standard)) {}

bool X11LiveKeyState::isDown(KeyID key) const {
    return isAnyDown(KeySet{key});
}

bool X11LiveKeyState::isAnyDown(const KeySet& keys) const {
    const PhysicalStandard standard = standard_ ? standard_() : PhysicalStandard::ansi;
    std::vector<uint8_t> codes;
    for (KeyID key : keys)
        if (const auto code = xKeycodeForKeyID(key, standard))
            codes.push_back(*code);
    if (codes.empty())
        return false;
    char map[32] = {};
    XQueryKeymap(connection_->display(), map);
    connection_->afterRoundTrip();
    for (uint8_t code : codes)
        if ((map[code / 8] & (1 << (code % 8))) != 0)
            return true;
    // The key model holds level three as the right Alt, whichever key selects it (Caps Lock, the key
    // xdotool reaches it with) and while it is locked, as the listener tells it.
    return keys.contains(KeyID::altRight) && levelThreeActive();
}

bool X11LiveKeyState::levelThreeActive() const {
    if (!connection_->isAlive())
        return false;
    Display* display = connection_->display();
    const unsigned mask = XkbKeysymToModifiers(display, XK_ISO_Level3_Shift);
    if (mask == 0)
        return false;
    XkbStateRec state{};
    const bool read = XkbGetState(display, XkbUseCoreKbd, &state) == Success;
    connection_->afterRoundTrip();
    return read && ((state.base_mods | state.locked_mods) & mask) == mask;
}

}  // namespace orvanta
