#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/clicktyping/key_posting.h"
#include "core/geometry/physical_standard.h"
#include "core/keys/key_id.h"
#include "input/posting/xtest_connection.h"

namespace orvanta {

// Key requests through XTest. X keys carry no flags of their own, so the modifiers a request's flags
// name are pressed before its key down and let go after its key up; the side follows the flags' device
// bits. Keys go to the physical key the listener reports under the current layout (the ISO board's
// section and backquote keys trade places). Caps lock is flipped through the XKB lock state, media keys
// go out as the keycode of their XF86 keysym. Modifiers the person holds physically stay held: XTest
// cannot lift them.
class XTestKeyPoster final : public KeyPosting {
public:
    // What becomes of modifiers held when a key goes down whose flags do not name them.
    enum class HeldModifiers : uint8_t {
        keep,  // they stay held: the key arrives with them (Click to Type adds to what the person holds)
        // Those held on the XTest keyboard are let go for the key and pressed again after its key up, so
        // that the key arrives with exactly its own modifiers (a layer's shortcut without its trigger).
        // Keys held on a physical keyboard cannot be let go through XTest and stay held.
        lift,
    };
    static constexpr HeldModifiers liftingHeldModifiers = HeldModifiers::lift;
    // What is done while a client holds the keyboard (a key's passive grab caught it and the client
    // keeps it, or has it frozen while it decides), where our keys would go to that client.
    enum class KeyboardGrabs : uint8_t {
        ignore,  // keys go out all the same
        // Nothing goes out and every request comes back refused, to be posted once the keyboard is
        // free: the layer tap holds it while a layer key is down, and a layer's shortcut posted then
        // would come back to the tap. The look and the keys happen under a server grab, so that no
        // other client presses a key between them.
        wait,
    };

    explicit XTestKeyPoster(std::shared_ptr<XTestConnection> connection,
                            HeldModifiers held = HeldModifiers::keep,
                            KeyboardGrabs grabs = KeyboardGrabs::ignore);

    std::vector<KeyPost> post(std::span<const KeyPost> requests) override;

    // The modifier keys a flag mask names, left keys unless only the right device bit is set.
    // Fn has no X keycode and is left out.
    static std::vector<KeyID> modifierKeys(uint64_t flags);
    // The key a virtual key code stands for, its alias codes included.
    static std::optional<KeyID> keyForCode(uint16_t code);

private:
    bool postKey(const KeyCodePost& request, PhysicalStandard standard);
    bool postMedia(const MediaKeyPost& request);
    bool toggleCapsLock();

    std::shared_ptr<XTestConnection> connection_;
    HeldModifiers held_;
    KeyboardGrabs grabs_;
    // For each key we hold down, the modifiers we pressed for it and must let go with it.
    std::map<uint8_t, std::vector<uint8_t>> modifiersFor_;
    // For each key we hold down, the modifiers of others we let go for it and press again after it.
    std::map<uint8_t, std::vector<uint8_t>> liftedFor_;
};

}  // namespace orvanta
