#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "input/hotkeys/x11_hot_keys.h"

namespace orvanta {

// A global hot-key combination as the program stores it: the key's virtual key code and the
// modifier mask of HotKeyModifiers. Translated for the X server only where it is grabbed.
struct HotKeyCombo {
    uint32_t keyCode = 0;
    uint32_t modifiers = 0;

    // Control, option, command and K.
    static const HotKeyCombo showHide;
    // Control, option, command and T.
    static const HotKeyCombo clickToType;

    bool operator==(const HotKeyCombo&) const = default;
};

// The outcome of trying a combination the person chose, as the shortcut settings report it.
struct HotKeyResult {
    enum class Kind : uint8_t {
        ok,
        cleared,
        needsModifier,
        fnNotAllowed,
        takenBySystem,      // the desktop uses it for the named function
        takenByOrvanta,     // one of the program's own shortcuts, named, has it
        takenByAnotherApp,  // another program grabbed it first
    };
    Kind kind = Kind::ok;
    std::string name;  // for takenBySystem and takenByOrvanta

    bool operator==(const HotKeyResult&) const = default;
};

std::string_view caseName(HotKeyResult::Kind kind);

// The desktop's global hot keys as HotKey and HoldHotKey use them. The live one grabs on the X
// server; tests use a fake.
class HotKeyPlatform {
public:
    virtual ~HotKeyPlatform() = default;
    // Presses and releases of the combination go to `handler` on the main thread for as long as the
    // answered registration lives; letting it go unregisters at once.
    virtual std::expected<std::shared_ptr<void>, HotKeyGrabError> registerCombo(
        const HotKeyCombo& combo, std::function<void(const HotKeyEvent&)> handler) = 0;

    // The number the next registration attempt takes: 1 first, and every attempt takes one, whether
    // or not the platform accepts it.
    uint32_t takeID() { return nextID_++; }

private:
    uint32_t nextID_ = 1;
};

// The live platform: passive grabs on the shared X connection.
class X11HotKeyPlatform final : public HotKeyPlatform {
public:
    explicit X11HotKeyPlatform(std::shared_ptr<X11Connection> connection);
    std::expected<std::shared_ptr<void>, HotKeyGrabError> registerCombo(
        const HotKeyCombo& combo, std::function<void(const HotKeyEvent&)> handler) override;

private:
    std::shared_ptr<X11HotKeys> hotKeys_;
};

// One global hot key: registered exactly as long as the object lives, its action run on the main
// thread each time the combination is pressed, whichever application is in front.
class HotKey final {
public:
    // Nothing when the platform refuses the combination (another program holds it, or no key).
    static std::unique_ptr<HotKey> make(HotKeyPlatform& platform, uint32_t keyCode, uint32_t modifiers,
                                        std::function<void()> action);
    static std::unique_ptr<HotKey> make(HotKeyPlatform& platform, const HotKeyCombo& combo,
                                        std::function<void()> action) {
        return make(platform, combo.keyCode, combo.modifiers, std::move(action));
    }

    uint32_t id() const { return id_; }

private:
    HotKey(uint32_t id, std::shared_ptr<void> registration)
        : id_(id), registration_(std::move(registration)) {}
    uint32_t id_;
    std::shared_ptr<void> registration_;
};

// A global hot key that reports the release of its combination as well as the press, each with the
// event's own time: the pointer spotlight shows while it is held.
class HoldHotKey final {
public:
    static std::unique_ptr<HoldHotKey> make(HotKeyPlatform& platform, const HotKeyCombo& combo,
                                            std::function<void()> onPress, std::function<void()> onRelease);

    // While onPress or onRelease runs: the event's time in seconds since the system started, when the
    // server gave one; none at any other time.
    static std::optional<double> eventTime();

    uint32_t id() const { return id_; }

private:
    HoldHotKey(uint32_t id, std::shared_ptr<void> registration)
        : id_(id), registration_(std::move(registration)) {}
    uint32_t id_;
    std::shared_ptr<void> registration_;
};

// How the composition root hands registration around: a combination and an action in, the hot key
// (kept as long as it should stay) or nothing out.
using RegisterHotKey = std::function<std::unique_ptr<HotKey>(const HotKeyCombo&, std::function<void()>)>;
using RegisterHoldHotKey = std::function<std::unique_ptr<HoldHotKey>(
    const HotKeyCombo&, std::function<void()> onPress, std::function<void()> onRelease)>;

// The live closures over one platform, which must outlive every hot key they make.
RegisterHotKey registerHotKeyWith(std::shared_ptr<HotKeyPlatform> platform);
RegisterHoldHotKey registerHoldHotKeyWith(std::shared_ptr<HotKeyPlatform> platform);

}  // namespace orvanta

template <>
struct std::hash<orvanta::HotKeyCombo> {
    std::size_t operator()(const orvanta::HotKeyCombo& combo) const noexcept {
        return std::hash<uint64_t>{}((uint64_t{combo.keyCode} << 32) | combo.modifiers);
    }
};
