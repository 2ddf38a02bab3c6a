#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <expected>
#include <memory>

#include "core/geometry/physical_standard.h"
#include "core/keys/raw_event.h"
#include "core/keys/tap_system.h"
#include "input/x11/x11_connection.h"
#include "input/x11/x11_server_repeats.h"
#include "input/x11/x11_session.h"

struct xkb_context;

namespace orvanta {

class KeymapInForce;
class SyntheticLedger;
class X11LentKeycodes;

// The global key stream of an X display, read on the shared connection: XInput2 raw key events from
// every master device, turned into the raw events the key decoder reads (virtual key codes, the 64-bit
// flag mask, nanosecond stamps). Every event goes to the listener on the connection's thread. Keys the
// program posted itself come back from the XTest device: those that the ledger expects carry the
// synthetic-event marker. A held key's repeats are the server's own (X11ServerRepeats), marked as the
// press they repeat was. Each keymap it reads goes to `keymapInForce` (when given) before the next key is
// told, and a key on a keycode that is no key of the board, which only a character lent for the press
// reaches, is told as what that keycode was when the key came (X11LentKeycodes): the character it
// typed, a media key or a shift to another level. One listener per connection.
class X11KeyListener final : public X11EventHandler {
public:
    static std::expected<std::unique_ptr<X11KeyListener>, X11Error> open(
        std::shared_ptr<X11Connection> connection, TapListener listener, SyntheticLedger* ledger,
        std::shared_ptr<KeymapInForce> keymapInForce = nullptr);
    ~X11KeyListener() override;
    X11KeyListener(const X11KeyListener&) = delete;
    X11KeyListener& operator=(const X11KeyListener&) = delete;

    void handleEvent(XEvent& event) override;
    void eventsRead() override;
    // While disabled, events are still read so that the held keys stay known, but none is handed on.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    PhysicalStandard physicalStandard() const { return standard_; }

    // What a key is, from what it types with no modifier: an ordinary key, a shift to level three or
    // five (a modifier, whichever key it is), the caps lock, or a Compose key (a plain key, whichever
    // key it is).
    enum class Role : uint8_t { ordinary, levelThree, levelFive, capsLock, compose };

private:
    X11KeyListener(std::shared_ptr<X11Connection> connection, TapListener listener, SyntheticLedger* ledger,
                   std::shared_ptr<KeymapInForce> keymapInForce);
    bool setUp();
    void readKeymap(bool readLockState);
    void readXTestDevices();
    void seedHeldKeys();
    void handleKey(uint8_t xKeycode, int sourceDevice, bool press, uint32_t serverTime, unsigned long serial,
                   uint64_t now);
    void handleRepeat(uint8_t xKeycode);
    // `serial` places a press in the server's stream; a repeat or a release is what its press was.
    void tell(uint8_t xKeycode, bool press, bool repeat, unsigned long serial, int64_t userData,
              uint64_t now);
    void lend(uint8_t xKeycode, unsigned long serial);
    uint64_t currentFlags() const;
    void deliver(const RawEvent& event);

    std::shared_ptr<X11Connection> connection_;
    Display* display_ = nullptr;
    TapListener listener_;
    SyntheticLedger* ledger_ = nullptr;
    std::shared_ptr<KeymapInForce> keymapInForce_;
    xkb_context* xkbContext_ = nullptr;
    int xiOpcode_ = 0;
    int xkbEventBase_ = 0;
    int32_t xkbDevice_ = -1;
    bool enabled_ = false;
    bool keymapChanged_ = false;
    bool devicesChanged_ = false;
    bool controlsChanged_ = false;

    // Per X keycode, rebuilt when the keymap changes: the product's key ordinal (-1 none), the media
    // key (-1 none), and the flags a real press of the key carries by itself.
    std::array<int16_t, 256> keyByCode_{};
    std::array<int8_t, 256> mediaByCode_{};
    std::array<uint64_t, 256> impliedByCode_{};
    PhysicalStandard standard_ = PhysicalStandard::ansi;

    std::array<Role, 256> roleByCode_{};
    // For the keycodes that are no key of the board, what each was at its last press.
    struct Lent {
        Role role = Role::ordinary;
        int8_t media = -1;
        char32_t character = 0;
    };
    std::unique_ptr<X11LentKeycodes> lentKeycodes_;
    std::array<Lent, 256> lentAs_{};
    uint32_t group_ = 0;
    uint32_t levelThreeMask_ = 0;  // the real modifiers of level three, for its lock
    uint32_t numLockMask_ = 0;

    std::bitset<256> down_;
    std::bitset<256> ours_;                      // held keys whose press the program posted itself
    std::unique_ptr<X11ServerRepeats> repeats_;  // null where the server cannot tell its repeats
    std::bitset<256> levelThreeHeld_;
    bool levelThreeLocked_ = false;
    uint64_t deviceBits_ = 0;  // side-specific modifier bits of the held modifier keys
    bool capsLocked_ = false;
    bool numLocked_ = false;
    std::array<int, 8> xtestDevices_{};
    std::size_t xtestDeviceCount_ = 0;
};

}  // namespace orvanta
