#include "input/x11/x11_key_listener.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "core/clicktyping/synthetic_event.h"
#include "core/keys/event_decoder.h"
#include "core/keys/key_event.h"
#include "core/keys/synthetic_events.h"
#include "input/posting/synthetic_ledger.h"
#include "input/x11/evdev_keys.h"
#include "input/x11/x11_lent_keycodes.h"
#include "input/xkb/keymap_in_force.h"
#include "system/trace/key_stages.h"

namespace orvanta {
namespace {

// Every real key event carries this bit; recorded events and the replay data have it too.
constexpr uint64_t nonCoalesced = 0x100;

// The media key's state byte in a system-defined event's data word.
constexpr int64_t mediaDown = 0x0A;
constexpr int64_t mediaUp = 0x0B;

// A flags change that names no key: the key model lights no cap for it.
constexpr uint16_t noKeyCode = 0xFFFF;

uint64_t genericFlags(uint64_t deviceBits) {
    using namespace DeviceModifierBits;
    uint64_t flags = deviceBits;
    if (deviceBits & (leftShift | rightShift))
        flags |= EventFlags::shift;
    if (deviceBits & (leftControl | rightControl))
        flags |= EventFlags::control;
    if (deviceBits & (leftOption | rightOption))
        flags |= EventFlags::option;
    if (deviceBits & (leftCommand | rightCommand))
        flags |= EventFlags::command;
    return flags;
}

X11KeyListener::Role roleOf(xkb_keysym_t sym) {
    using Role = X11KeyListener::Role;
    switch (sym) {
        case XKB_KEY_ISO_Level3_Shift:
        case XKB_KEY_ISO_Level3_Latch:
        case XKB_KEY_ISO_Level3_Lock:
            return Role::levelThree;
        case XKB_KEY_ISO_Level5_Shift:
        case XKB_KEY_ISO_Level5_Latch:
        case XKB_KEY_ISO_Level5_Lock:
            return Role::levelFive;
        case XKB_KEY_Caps_Lock:
        case XKB_KEY_Shift_Lock:
            return Role::capsLock;
        case XKB_KEY_Multi_key:
            return Role::compose;
        default:
            return Role::ordinary;
    }
}

// Whether a change of the keymap touches only keycodes that are no key of the board, as a character
// lent for one press does: the keymap of the board's keys stays as it was read.
bool touchesOnlyLentKeycodes(const XkbMapNotifyEvent& map, const std::array<int16_t, 256>& keyByCode) {
    constexpr unsigned perKey =
        XkbKeySymsMask | XkbKeyActionsMask | XkbKeyBehaviorsMask | XkbExplicitComponentsMask;
    if ((map.changed & ~perKey) != 0)
        return false;
    const auto lent = [&](unsigned mask, int first, int count) {
        if ((map.changed & mask) == 0)
            return true;
        for (int code = first; code < first + count; ++code)
            if (code < 0 || code > 255 || keyByCode[static_cast<std::size_t>(code)] >= 0)
                return false;
        return true;
    };
    return lent(XkbKeySymsMask, map.first_key_sym, map.num_key_syms) &&
           lent(XkbKeyActionsMask, map.first_key_act, map.num_key_acts) &&
           lent(XkbKeyBehaviorsMask, map.first_key_behavior, map.num_key_behaviors) &&
           lent(XkbExplicitComponentsMask, map.first_key_explicit, map.num_key_explicit);
}

}  // namespace

X11KeyListener::X11KeyListener(std::shared_ptr<X11Connection> connection, TapListener listener,
                               SyntheticLedger* ledger, std::shared_ptr<KeymapInForce> keymapInForce)
    : connection_(std::move(connection)),
      display_(connection_->display()),
      listener_(std::move(listener)),
      ledger_(ledger),
      keymapInForce_(std::move(keymapInForce)) {
    keyByCode_.fill(-1);
    mediaByCode_.fill(-1);
}

X11KeyListener::~X11KeyListener() {
    repeats_.reset();
    connection_->remove(*this);
    if (connection_->isAlive()) {
        // The raw key stream is this listener's alone; the keyboard notices stay, others read them too.
        connection_->selectRootEvents(this, XIAllMasterDevices, {});
        connection_->selectRootEvents(this, XIAllDevices, {});
    }
    if (xkbContext_ != nullptr)
        xkb_context_unref(xkbContext_);
}

std::expected<std::unique_ptr<X11KeyListener>, X11Error> X11KeyListener::open(
    std::shared_ptr<X11Connection> connection, TapListener listener, SyntheticLedger* ledger,
    std::shared_ptr<KeymapInForce> keymapInForce) {
    if (!connection || !connection->isAlive())
        return std::unexpected(X11Error::noDisplay);
    std::unique_ptr<X11KeyListener> made(
        new X11KeyListener(std::move(connection), std::move(listener), ledger, std::move(keymapInForce)));
    if (!made->setUp())
        return std::unexpected(X11Error::missingExtension);
    return made;
}

bool X11KeyListener::setUp() {
    int event = 0, error = 0;
    if (!XQueryExtension(display_, "XInputExtension", &xiOpcode_, &event, &error))
        return false;
    int major = XkbMajorVersion, minor = XkbMinorVersion, opcode = 0;
    if (!XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor))
        return false;

    connection_->selectRootEvents(this, XIAllMasterDevices, {XI_RawKeyPress, XI_RawKeyRelease});
    connection_->selectRootEvents(this, XIAllDevices, {XI_HierarchyChanged});

    XkbSelectEvents(display_, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                    XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbModifierLockMask | XkbGroupStateMask,
                          XkbModifierLockMask | XkbGroupStateMask);

    xcb_connection_t* connection = XGetXCBConnection(display_);
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                     nullptr))
        return false;
    xkbDevice_ = xkb_x11_get_core_keyboard_device_id(connection);
    xkbContext_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (xkbDevice_ < 0 || xkbContext_ == nullptr)
        return false;

    readKeymap(true);
    lentKeycodes_ = std::make_unique<X11LentKeycodes>(display_);
    readXTestDevices();
    seedHeldKeys();
    repeats_ = X11ServerRepeats::open(*connection_, down_, [this](uint8_t code) { handleRepeat(code); });
    XFlush(display_);
    connection_->add(*this);
    connection_->afterRoundTrip();
    return true;
}

// Rebuilds the per-keycode tables from the server's keymap: media keys by what their keys type now,
// and the ISO swap when the current group is an ISO layout.
void X11KeyListener::readKeymap(bool readLockState) {
    // Xlib's keyboard map is gone with the server; the tables stay as they were.
    if (!connection_->isAlive())
        return;
    xcb_connection_t* connection = XGetXCBConnection(display_);
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(xkbContext_, connection, xkbDevice_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    // The lock state of the server is that of now; events still queued may be older.
    levelThreeMask_ = XkbKeysymToModifiers(display_, XK_ISO_Level3_Shift);
    numLockMask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
    if (readLockState) {
        capsLocked_ = (state.locked_mods & LockMask) != 0;
        numLocked_ = numLockMask_ != 0 && (state.locked_mods & numLockMask_) == numLockMask_;
        levelThreeLocked_ = levelThreeMask_ != 0 && (state.locked_mods & levelThreeMask_) == levelThreeMask_;
    }
    const uint32_t group = state.group;
    group_ = group;

    standard_ = currentPhysicalStandard(connection, DefaultRootWindow(display_));
    for (unsigned code = 0; code < 256; ++code) {
        auto key = keyIDForXKeycode(static_cast<uint8_t>(code), standard_);
        keyByCode_[code] = key ? static_cast<int16_t>(ordinal(*key)) : -1;
        auto mac = key ? macKeyCode(*key) : std::nullopt;
        impliedByCode_[code] = mac ? SyntheticKeys::impliedFlags(*mac) : 0;
        mediaByCode_[code] = -1;
        roleByCode_[code] = Role::ordinary;
        if (keymap != nullptr && code >= 8) {
            const xkb_keysym_t* syms = nullptr;
            xkb_keysym_t sym = XKB_KEY_NoSymbol;
            const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, code);
            if (groups > 0 && xkb_keymap_key_get_syms_by_level(keymap, code, group % groups, 0, &syms) == 1) {
                sym = syms[0];
                if (auto media = mediaKeyForKeysym(sym))
                    mediaByCode_[code] = static_cast<int8_t>(rawValue(*media));
                roleByCode_[code] = roleOf(sym);
            }
            if (isOwnFunctionKey(static_cast<uint8_t>(code), sym))
                impliedByCode_[code] |= EventFlags::ownFunctionKey;
        }
    }
    if (keymapInForce_)
        keymapInForce_->update(keymap, group, standard_);
    else if (keymap != nullptr)
        xkb_keymap_unref(keymap);
}

void X11KeyListener::readXTestDevices() {
    xtestDeviceCount_ = 0;
    const Atom xtestAtom = XInternAtom(display_, "XTEST Device", True);
    if (xtestAtom == None)
        return;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    for (int i = 0; i < count && xtestDeviceCount_ < xtestDevices_.size(); ++i) {
        int propertyCount = 0;
        Atom* properties = XIListProperties(display_, devices[i].deviceid, &propertyCount);
        for (int p = 0; p < propertyCount; ++p) {
            if (properties[p] == xtestAtom) {
                xtestDevices_[xtestDeviceCount_++] = devices[i].deviceid;
                break;
            }
        }
        if (properties != nullptr)
            XFree(properties);
    }
    if (devices != nullptr)
        XIFreeDeviceInfo(devices);
}

// Keys already held when listening starts count as down, so their releases are not dropped and the
// flags of the first events are right.
void X11KeyListener::seedHeldKeys() {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    down_.reset();
    ours_.reset();
    levelThreeHeld_.reset();
    deviceBits_ = 0;
    for (unsigned code = 8; code < 256; ++code) {
        if ((keys[code / 8] & (1 << (code % 8))) == 0)
            continue;
        down_.set(code);
        if (roleByCode_[code] == Role::levelThree) {
            levelThreeHeld_.set(code);
        } else if (keyByCode_[code] >= 0 && roleByCode_[code] != Role::compose) {
            if (auto bit = DeviceModifierBits::side(static_cast<KeyID>(keyByCode_[code])))
                deviceBits_ |= *bit;
        }
    }
}

void X11KeyListener::handleEvent(XEvent& event) {
    // A key is stamped when it came from the server, not when its turn among the handlers came: the
    // trace's read stage and the key's own time both start there.
    const uint64_t read = connection_->readNs();
    const uint64_t now = read != 0 ? read : monotonicNowNs();
    if (event.xcookie.type == GenericEvent && event.xcookie.extension == xiOpcode_) {
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->data == nullptr)
            return;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
            // A key typed right after a layout change is read with the new layout's tables.
            if (keymapChanged_) {
                readKeymap(false);
                keymapChanged_ = false;
            }
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            // The listener may let go of this object: nothing of it is touched after the key.
            if (raw->detail >= 8 && raw->detail <= 255)
                handleKey(static_cast<uint8_t>(raw->detail), raw->sourceid, cookie->evtype == XI_RawKeyPress,
                          static_cast<uint32_t>(raw->time), cookie->serial, now);
        } else if (cookie->evtype == XI_HierarchyChanged) {
            devicesChanged_ = true;
        }
    } else if ((event.type == KeyPress || event.type == KeyRelease) && !event.xkey.send_event) {
        // While a key grab of this client holds the keyboard (one of the program's hot keys is down),
        // the server sends this client none of its raw events, only these: a modifier let go before the
        // hot key's own key is told here alone. The press that started the grab came as a raw event
        // already, and a repeat of a held key is not wanted from here.
        const unsigned code = event.xkey.keycode;
        const bool press = event.type == KeyPress;
        if (code >= 8 && code <= 255 && !(press && down_.test(code))) {
            if (keymapChanged_) {
                readKeymap(false);
                keymapChanged_ = false;
            }
            handleKey(static_cast<uint8_t>(code), -1, press, static_cast<uint32_t>(event.xkey.time),
                      event.xkey.serial, now);
        }
    } else if (event.type == xkbEventBase_) {
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbStateNotify) {
            capsLocked_ = (xkb.state.locked_mods & LockMask) != 0;
            numLocked_ = numLockMask_ != 0 && (xkb.state.locked_mods & numLockMask_) == numLockMask_;
            levelThreeLocked_ =
                levelThreeMask_ != 0 && (xkb.state.locked_mods & levelThreeMask_) == levelThreeMask_;
            // Another group may be another standard and put media keys elsewhere.
            if (xkb.state.changed & XkbGroupStateMask) {
                group_ = static_cast<uint32_t>(xkb.state.group);
                keymapChanged_ = true;
            }
        } else if (xkb.any.xkb_type == XkbNewKeyboardNotify) {
            if (lentKeycodes_)
                lentKeycodes_->changed(0, 256, xkb.any.serial);
            keymapChanged_ = true;
        } else if (xkb.any.xkb_type == XkbMapNotify) {
            // Asked after at once: a character lent for one press is taken back within milliseconds.
            if (lentKeycodes_ && (xkb.map.changed & XkbKeySymsMask) != 0)
                lentKeycodes_->changed(static_cast<unsigned>(xkb.map.first_key_sym),
                                       static_cast<unsigned>(xkb.map.num_key_syms), xkb.any.serial);
            if (!touchesOnlyLentKeycodes(xkb.map, keyByCode_))
                keymapChanged_ = true;
        } else if (xkb.any.xkb_type == XkbControlsNotify) {
            controlsChanged_ = true;
        }
    }
}

void X11KeyListener::eventsRead() {
    if (devicesChanged_) {
        devicesChanged_ = false;
        readXTestDevices();
    }
    if (keymapChanged_) {
        keymapChanged_ = false;
        readKeymap(true);
    }
    if (controlsChanged_) {
        controlsChanged_ = false;
        if (repeats_)
            repeats_->readControls();
    }
    if (lentKeycodes_)
        lentKeycodes_->collect();
}

uint64_t X11KeyListener::currentFlags() const {
    // Level three is the right option key's, whichever key selects it.
    const bool levelThree = levelThreeHeld_.any() || levelThreeLocked_;
    return genericFlags(deviceBits_ | (levelThree ? DeviceModifierBits::rightOption : 0)) |
           (capsLocked_ ? EventFlags::capsLock : 0) | (numLocked_ ? EventFlags::numLock : 0) | nonCoalesced;
}

void X11KeyListener::deliver(const RawEvent& event) {
    if (enabled_ && listener_)
        listener_(event);
}

void X11KeyListener::handleKey(uint8_t code, int sourceDevice, bool press, uint32_t serverTime,
                               unsigned long serial, uint64_t now) {
    // X servers now and then send a release twice.
    const bool again = press && down_.test(code);
    if (!press && !down_.test(code))
        return;
    down_.set(code, press);
    if (press && !again)
        KeyStages::pressRead(now);

    int64_t userData = 0;
    if (ledger_ != nullptr) {
        for (std::size_t i = 0; i < xtestDeviceCount_; ++i) {
            if (xtestDevices_[i] == sourceDevice) {
                if (ledger_->consume(code, press, now))
                    userData = SyntheticEvents::marker;
                break;
            }
        }
    }
    if (!again) {
        // A press right after a change of the repeat's controls is timed by the new ones.
        if (controlsChanged_ && repeats_) {
            controlsChanged_ = false;
            repeats_->readControls();
        }
        ours_.set(code, press && userData != 0);
        if (repeats_ && press)
            repeats_->pressed(code, serverTime);
        else if (repeats_)
            repeats_->released(code);
    }
    // A second press of a held key reaches the applications only where the server passes it on as a
    // repeat of its own, and then it is told as the server's. Without them it stands for one.
    if (again && repeats_)
        return;
    tell(code, press, again, serial, userData, now);
}

void X11KeyListener::handleRepeat(uint8_t code) {
    // The key's release may have been read first: the repeat came before it and is too late now.
    if (!down_.test(code))
        return;
    if (keymapChanged_) {
        readKeymap(false);
        keymapChanged_ = false;
    }
    tell(code, true, true, 0, ours_.test(code) ? SyntheticEvents::marker : 0, monotonicNowNs());
}

void X11KeyListener::lend(uint8_t code, unsigned long serial) {
    Lent& lent = lentAs_[code];
    lent = {};
    const auto syms = lentKeycodes_ ? lentKeycodes_->at(code, serial) : std::nullopt;
    if (!syms)
        return;  // a keymap that is not known any more spells nothing rather than a neighbour's character
    const uint32_t plain = X11LentKeycodes::keysym(*syms, group_, false, false);
    lent.role = roleOf(plain);
    if (auto media = mediaKeyForKeysym(plain))
        lent.media = static_cast<int8_t>(rawValue(*media));
    const bool shift = (deviceBits_ & (DeviceModifierBits::leftShift | DeviceModifierBits::rightShift)) != 0;
    const uint32_t c = xkb_keysym_to_utf32(X11LentKeycodes::keysym(*syms, group_, shift, capsLocked_));
    // Control characters are the keys' own business (Return, Tab, Escape have keys of their own).
    lent.character = c < 0x20 || c == 0x7F ? 0 : static_cast<char32_t>(c);
}

void X11KeyListener::tell(uint8_t code, bool press, bool repeat, unsigned long serial, int64_t userData,
                          uint64_t now) {
    RawEvent event;
    event.timestamp = now;
    event.userData = userData;

    // A keycode no key of the board sends is told as it was when it went down, also at its release:
    // the tool that lent it takes it back before that.
    const bool lent = keyByCode_[code] < 0;
    if (lent && press && !repeat)
        lend(code, serial);
    const Role role = lent ? lentAs_[code].role : roleByCode_[code];
    const int8_t media = lent ? lentAs_[code].media : mediaByCode_[code];

    if (role == Role::levelThree || role == Role::levelFive) {
        // A key that shifts to another level is a modifier, whatever key it is (AltGr, Caps Lock or
        // the key left of Enter on some layouts, the keycode xdotool reaches level three with) and
        // never the caps lock. Level three is the right option key's flag, told with the key that is
        // held, or as the right option key where the key has no cap of its own; level five has no flag.
        if (repeat)
            return;
        if (keyByCode_[code] >= 0) {
            if (auto bit = DeviceModifierBits::side(static_cast<KeyID>(keyByCode_[code])))
                deviceBits_ &= ~*bit;
        }
        const bool levelThree = role == Role::levelThree;
        if (levelThree)
            levelThreeHeld_.set(code, press);
        event.type = EventDecoder::flagsChanged;
        const auto own =
            keyByCode_[code] >= 0 ? macKeyCode(static_cast<KeyID>(keyByCode_[code])) : std::nullopt;
        event.keyCode = !levelThree ? noKeyCode : own ? *own : *macKeyCode(KeyID::altRight);
        event.flags = currentFlags();
        deliver(event);
        return;
    }

    if (media >= 0) {
        event.type = EventDecoder::systemDefined;
        event.subtype = EventDecoder::auxControlButtons;
        event.data1 = (int64_t{media} << 16) | ((press ? mediaDown : mediaUp) << 8) | (repeat ? 1 : 0);
        deliver(event);
        return;
    }
    if (lent) {
        // A tool lent the keycode a character for this press.
        if (press && lentAs_[code].character != 0) {
            event.type = EventDecoder::unplacedKeyDown;
            event.data1 = static_cast<int64_t>(lentAs_[code].character);
            event.isRepeat = repeat;
            event.flags = currentFlags();
            deliver(event);
        }
        return;
    }
    const auto key = static_cast<KeyID>(keyByCode_[code]);
    const auto mac = macKeyCode(key);
    if (!mac)
        return;
    event.keyCode = *mac;

    // A Compose key is no modifier to the applications, whichever key carries it (the right Alt, the
    // Menu key, Caps Lock): it is pressed and released as any other, and what follows composes.
    if (roleByCode_[code] == Role::compose) {
        event.type = press ? EventDecoder::keyDown : EventDecoder::keyUp;
        event.isRepeat = repeat;
        event.flags = currentFlags() | impliedByCode_[code];
        deliver(event);
        return;
    }
    if (key == KeyID::capsLock) {
        // The lock changes as the key goes down; the server's notice of it comes later, so the new
        // state is foreseen here and corrected by that notice. A caps key that the layout makes
        // something else leaves the lock to the server.
        if (!press || repeat)
            return;
        if (roleByCode_[code] == Role::capsLock)
            capsLocked_ = !capsLocked_;
        event.type = EventDecoder::flagsChanged;
        event.flags = currentFlags();
        deliver(event);
        return;
    }
    if (auto bit = DeviceModifierBits::side(key)) {
        if (repeat)
            return;
        if (press)
            deviceBits_ |= *bit;
        else
            deviceBits_ &= ~*bit;
        event.type = EventDecoder::flagsChanged;
        event.flags = currentFlags();
        deliver(event);
        return;
    }
    event.type = press ? EventDecoder::keyDown : EventDecoder::keyUp;
    event.isRepeat = repeat;
    event.flags = currentFlags() | impliedByCode_[code];
    deliver(event);
}

}  // namespace orvanta
