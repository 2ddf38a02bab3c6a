#include "input/hotkeys/x11_hot_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "core/keys/key_id.h"
#include "core/log/log.h"
#include "input/posting/keymap_remaps.h"
#include "input/posting/synthetic_ledger.h"
#include "input/x11/evdev_keys.h"

namespace orvanta {
namespace {

const Logger& x11HotKeysLog() {
    static const Logger logger(LogCategory::hotkey);
    return logger;
}

// The server's answer to a grab of a combination another client holds.
constexpr uint8_t badAccess = 10;

}  // namespace

std::string_view caseName(HotKeyGrabError error) {
    switch (error) {
        case HotKeyGrabError::noKey:
            return "noKey";
        case HotKeyGrabError::takenByAnotherApp:
            return "takenByAnotherApp";
        case HotKeyGrabError::alreadyRegistered:
            return "alreadyRegistered";
        case HotKeyGrabError::refused:
            return "refused";
    }
    return {};
}

std::optional<X11Combination> x11Combination(uint32_t keyCode, uint32_t modifiers,
                                             const X11ModifierBits& bits, PhysicalStandard standard) {
    if (keyCode > 0xFFFF)
        return std::nullopt;
    const std::optional<KeyID> key = keyIDFromMacKeyCode(static_cast<uint16_t>(keyCode));
    const std::optional<uint8_t> xKeycode = key ? xKeycodeForKeyID(*key, standard) : std::nullopt;
    if (!xKeycode)
        return std::nullopt;
    uint16_t x = 0;
    if (modifiers & HotKeyModifiers::shift)
        x |= ShiftMask;
    if (modifiers & HotKeyModifiers::control)
        x |= ControlMask;
    if (modifiers & HotKeyModifiers::option)
        x |= bits.option;
    if (modifiers & HotKeyModifiers::command)
        x |= bits.command;
    return X11Combination{*xKeycode, x};
}

X11HotKeys::Grab::~Grab() {
    if (auto owner = owner_.lock())
        owner->release(id_);
}

std::shared_ptr<X11HotKeys> X11HotKeys::make(std::shared_ptr<X11Connection> connection) {
    std::shared_ptr<X11HotKeys> hotKeys(new X11HotKeys(std::move(connection)));
    hotKeys->connection_->add(*hotKeys);
    return hotKeys;
}

X11HotKeys::X11HotKeys(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), loansSeen_(KeymapRemaps::count()) {
    Display* display = connection_->display();
    // A held combination then repeats as presses alone, so that a hold is one press and one release.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    // A new layout or modifier map is told through these (a client of the keyboard extension hears no
    // core mapping notice of a new keyboard); added to whatever else the connection selected.
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &xkbEventBase_, &error, &major, &minor))
        XkbSelectEvents(display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                        XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
    else
        xkbEventBase_ = -1;
}

X11HotKeys::~X11HotKeys() {
    connection_->remove(*this);
    for (const Entry& entry : entries_)
        ungrab(entry.combination.xKeycode, entry.grabbed);
    if (connection_->isAlive())
        XFlush(connection_->display());
}

X11ModifierBits X11HotKeys::readModifierBits() const {
    X11ModifierBits bits;
    const std::optional<ModifierMap> map = readModifierMap(connection_->xcb());
    connection_->afterRoundTrip();
    if (!map)
        return bits;
    bits.command = map->bitOfKey(KeyID::metaLeft, bits.command);
    bits.option = map->bitOfKey(KeyID::altLeft, bits.option);
    // Num Lock is the keypad clear key in our vocabulary.
    bits.numLock = map->bitOfKey(KeyID::numpadClear, bits.numLock);
    return bits;
}

void X11HotKeys::ungrab(uint8_t xKeycode, const std::vector<uint16_t>& states) {
    if (!connection_->isAlive())
        return;
    for (uint16_t state : states)
        xcb_ungrab_key(connection_->xcb(), xKeycode, connection_->rootWindow(), state);
}

std::expected<std::unique_ptr<X11HotKeys::Grab>, HotKeyGrabError> X11HotKeys::grab(uint32_t keyCode,
                                                                                   uint32_t modifiers,
                                                                                   Handler handler) {
    if (!connection_->isAlive())
        return std::unexpected(HotKeyGrabError::refused);
    const X11ModifierBits bits = readModifierBits();
    const PhysicalStandard standard = currentPhysicalStandard(connection_->xcb(), connection_->rootWindow());
    connection_->afterRoundTrip();
    const std::optional<X11Combination> combination = x11Combination(keyCode, modifiers, bits, standard);
    if (!combination)
        return std::unexpected(HotKeyGrabError::noKey);
    // A second grab of ours would only replace the first on the server.
    if (std::any_of(entries_.begin(), entries_.end(),
                    [&](const Entry& entry) { return entry.combination == *combination; }))
        return std::unexpected(HotKeyGrabError::alreadyRegistered);

    numLockBit_ = bits.numLock;
    auto states = grabVariants(*combination, bits.numLock);
    if (!states) {
        x11HotKeysLog().error("XGrabKey failed ({})", int(states.error()));
        return std::unexpected(states.error() == badAccess ? HotKeyGrabError::takenByAnotherApp
                                                           : HotKeyGrabError::refused);
    }
    const uint64_t id = nextID_++;
    entries_.push_back({id, keyCode, modifiers, *combination, std::move(*states),
                        std::make_shared<Handler>(std::move(handler))});
    return std::unique_ptr<Grab>(new Grab(weak_from_this(), id));
}

std::expected<std::vector<uint16_t>, uint8_t> X11HotKeys::grabVariants(const X11Combination& combination,
                                                                       uint16_t numLock) {
    xcb_connection_t* c = connection_->xcb();
    std::vector<uint16_t> states;
    for (uint16_t lock : {uint16_t{0}, numLock, uint16_t{LockMask}, uint16_t(numLock | LockMask)}) {
        const auto state = static_cast<uint16_t>(combination.xModifiers | lock);
        if (std::find(states.begin(), states.end(), state) == states.end())
            states.push_back(state);
    }
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t state : states)
        cookies.push_back(xcb_grab_key_checked(c, 1, connection_->rootWindow(), state, combination.xKeycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Every variant is asked before any answer is read: one round trip, and each refusal is seen.
    std::optional<uint8_t> refusal;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            if (!refusal || error->error_code == badAccess)
                refusal = error->error_code;
            std::free(error);
        }
    }
    connection_->afterRoundTrip();
    if (refusal) {
        // A refused variant is not ours; ungrabbing it is harmless, and the others must not stay. The
        // server has them back before the refusal is told: the client holding the combination may
        // reach for the other variants at once, and the server orders clients' requests freely.
        ungrab(combination.xKeycode, states);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        connection_->afterRoundTrip();
        return std::unexpected(*refusal);
    }
    return states;
}

void X11HotKeys::followKeymap() {
    if (!connection_->isAlive() || entries_.empty())
        return;
    const X11ModifierBits bits = readModifierBits();
    const PhysicalStandard standard = currentPhysicalStandard(connection_->xcb(), connection_->rootWindow());
    connection_->afterRoundTrip();
    const bool numLockMoved = bits.numLock != numLockBit_;
    numLockBit_ = bits.numLock;
    for (Entry& entry : entries_) {
        const std::optional<X11Combination> now =
            x11Combination(entry.keyCode, entry.modifiers, bits, standard);
        if (now && *now == entry.combination && !numLockMoved && !entry.grabbed.empty())
            continue;
        ungrab(entry.combination.xKeycode, entry.grabbed);
        entry.grabbed.clear();
        entry.down = false;
        if (!now)
            continue;  // no key of this keyboard; tried again at the next change
        entry.combination = *now;
        if (auto states = grabVariants(*now, bits.numLock))
            entry.grabbed = std::move(*states);
        else
            x11HotKeysLog().error("XGrabKey failed ({}) after the keymap changed", int(states.error()));
    }
    XFlush(connection_->display());
    x11HotKeysLog().trace("the hot keys follow the keymap");
}

void X11HotKeys::release(uint64_t id) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
    if (it == entries_.end())
        return;
    const Entry entry = std::move(*it);
    entries_.erase(it);
    ungrab(entry.combination.xKeycode, entry.grabbed);
    if (connection_->isAlive())
        XFlush(connection_->display());
}

void X11HotKeys::eventsRead() {
    // The text poster's loans of spare keycodes change the keymap too, but never a key or modifier a
    // hot key uses: those notices are no reason to read the keymap again.
    const uint64_t loans = KeymapRemaps::count();
    const bool lending = KeymapRemaps::expectNotices(monotonicNowNs()) || loans != loansSeen_;
    loansSeen_ = loans;
    const bool follow = modifiersChanged_ || (keymapChanged_ && !lending);
    keymapChanged_ = modifiersChanged_ = false;
    if (follow)
        followKeymap();
}

void X11HotKeys::handleEvent(XEvent& event) {
    if (event.type == MappingNotify) {
        keymapChanged_ = true;
        modifiersChanged_ = modifiersChanged_ || event.xmapping.request == MappingModifier;
        return;
    }
    if (xkbEventBase_ >= 0 && event.type == xkbEventBase_) {
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbNewKeyboardNotify) {
            keymapChanged_ = true;
        } else if (xkb.any.xkb_type == XkbMapNotify) {
            keymapChanged_ = true;
            modifiersChanged_ = modifiersChanged_ || (xkb.map.changed & XkbModifierMapMask) != 0;
        }
        return;
    }
    if (event.type != KeyPress && event.type != KeyRelease)
        return;
    const XKeyEvent& key = event.xkey;
    if (key.window != DefaultRootWindow(connection_->display()) || key.keycode > 255)
        return;
    const bool press = event.type == KeyPress;
    for (Entry& entry : entries_) {
        if (entry.combination.xKeycode != key.keycode)
            continue;
        if (press) {
            // Only the lock states may differ from the grab's modifiers.
            const auto state = static_cast<uint16_t>(key.state & 0xFF & ~(LockMask | numLockBit_));
            if (state != entry.combination.xModifiers)
                continue;
            // A held combination repeats as more presses.
            if (entry.down)
                return;
            entry.down = true;
        } else {
            // The modifiers may have gone up before the key: a release goes to the press it ends.
            if (!entry.down)
                continue;
            entry.down = false;
        }
        // The handler may let go of its grab, or of this object.
        const std::shared_ptr<Handler> handler = entry.handler;
        const auto self = shared_from_this();
        if (*handler)
            (*handler)(HotKeyEvent{press, static_cast<uint32_t>(key.time)});
        return;
    }
}

}  // namespace orvanta
