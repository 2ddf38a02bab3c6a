#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/geometry/physical_standard.h"
#include "input/x11/x11_connection.h"

namespace orvanta {

// The modifier mask of a hot-key combination as the program stores it.
namespace HotKeyModifiers {
inline constexpr uint32_t command = 0x100;
inline constexpr uint32_t shift = 0x200;
inline constexpr uint32_t option = 0x800;
inline constexpr uint32_t control = 0x1000;
}  // namespace HotKeyModifiers

// One press or release of a grabbed combination; `serverTime` is the X server's time stamp of the
// event in milliseconds (0 when the server gave none).
struct HotKeyEvent {
    bool isPress = true;
    uint32_t serverTime = 0;
    bool operator==(const HotKeyEvent&) const = default;
};

enum class HotKeyGrabError : uint8_t {
    // The key code names no key X can grab.
    noKey,
    // Another X client holds the combination (the server answered BadAccess).
    takenByAnotherApp,
    // This program already has the combination.
    alreadyRegistered,
    // The server refused the grab for another reason, or the connection is gone.
    refused,
};

std::string_view caseName(HotKeyGrabError error);

// The X server's part in a combination: the X keycode and the core modifier bits.
struct X11Combination {
    uint8_t xKeycode = 0;
    uint16_t xModifiers = 0;
    bool operator==(const X11Combination&) const = default;
};

// The modifier bits the server's modifier map gives the program's modifiers.
struct X11ModifierBits {
    uint16_t command = 0x40;  // Mod4, where the Super keys usually sit
    uint16_t option = 0x08;   // Mod1, the Alt keys
    uint16_t numLock = 0x10;  // Mod2
    bool operator==(const X11ModifierBits&) const = default;
};

// The grab of a combination: its key and modifiers for the server, or nothing for a key X never sees.
std::optional<X11Combination> x11Combination(uint32_t keyCode, uint32_t modifiers,
                                             const X11ModifierBits& bits, PhysicalStandard standard);

// Global hot keys on X11: passive key grabs on the root window of the shared connection, each
// combination also with Num Lock and Caps Lock on, so that the lock states do not hide it. Presses
// and releases reach the grab's handler on the connection's thread. Made and used on that thread.
// A grab names an X keycode and modifier bits, which a new layout or modifier map can move (the ISO
// keys trade places, Super lands on another modifier): after every keymap change the grabs are made
// again where the combinations now are.
class X11HotKeys final : public X11EventHandler, public std::enable_shared_from_this<X11HotKeys> {
public:
    // Holds one combination's grabs; letting it go ungrabs at once.
    class Grab {
    public:
        ~Grab();
        Grab(const Grab&) = delete;
        Grab& operator=(const Grab&) = delete;

    private:
        friend class X11HotKeys;
        Grab(std::weak_ptr<X11HotKeys> owner, uint64_t id) : owner_(std::move(owner)), id_(id) {}
        std::weak_ptr<X11HotKeys> owner_;
        uint64_t id_;
    };

    using Handler = std::function<void(const HotKeyEvent&)>;

    static std::shared_ptr<X11HotKeys> make(std::shared_ptr<X11Connection> connection);
    ~X11HotKeys() override;
    X11HotKeys(const X11HotKeys&) = delete;
    X11HotKeys& operator=(const X11HotKeys&) = delete;

    // Grabs the combination of a key code and a modifier mask of the program's own; every variant is
    // checked with the server, and none stays when one is refused.
    std::expected<std::unique_ptr<Grab>, HotKeyGrabError> grab(uint32_t keyCode, uint32_t modifiers,
                                                               Handler handler);

    void handleEvent(XEvent& event) override;
    void eventsRead() override;

private:
    struct Entry {
        uint64_t id;
        uint32_t keyCode;    // as the program stores it
        uint32_t modifiers;  // HotKeyModifiers
        X11Combination combination;
        std::vector<uint16_t> grabbed;  // the modifier states grabbed: the combination's with each lock state
        std::shared_ptr<Handler> handler;
        bool down = false;
    };

    explicit X11HotKeys(std::shared_ptr<X11Connection> connection);
    void release(uint64_t id);
    X11ModifierBits readModifierBits() const;
    void ungrab(uint8_t xKeycode, const std::vector<uint16_t>& states);
    // The combination's grabs with each lock state; a refusal's error code when one was refused, after
    // every variant is given back.
    std::expected<std::vector<uint16_t>, uint8_t> grabVariants(const X11Combination& combination,
                                                               uint16_t numLock);
    void followKeymap();

    std::shared_ptr<X11Connection> connection_;
    std::vector<Entry> entries_;
    uint16_t numLockBit_ = X11ModifierBits{}.numLock;
    uint64_t nextID_ = 1;
    int xkbEventBase_ = -1;
    bool keymapChanged_ = false;
    bool modifiersChanged_ = false;
    uint64_t loansSeen_ = 0;
};

}  // namespace orvanta
