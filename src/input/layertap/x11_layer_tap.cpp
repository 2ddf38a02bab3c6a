#include "input/layertap/x11_layer_tap.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
// The XKB protocol header names a field `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <set>

#include "core/brand.h"
#include "core/keys/synthetic_events.h"
#include "core/log/log.h"
#include "input/x11/evdev_keys.h"
#include "input/x11/x11_connection.h"
#include "input/x11/x11_session.h"

namespace orvanta {

namespace {

const Logger& x11LayerTapLog() {
    static const Logger logger(LogCategory::layers);
    return logger;
}

// The modifier bit of the keys whose first keysym shifts to level three, 0 when there are none.
uint16_t levelThreeBit(xcb_connection_t* connection, const ModifierMap& map) {
    constexpr xcb_keysym_t levelThreeShift = 0xfe03;  // ISO_Level3_Shift
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, static_cast<uint8_t>(count)), nullptr);
    if (reply == nullptr)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKey = reply->keysyms_per_keycode;
    uint16_t bit = 0;
    for (int i = 0; i < count && perKey > 0; ++i) {
        const uint8_t keycode = static_cast<uint8_t>(first + i);
        if (keysyms[i * perKey] == levelThreeShift && map.bitOf[keycode] != 0) {
            bit = map.bitOf[keycode];
            break;
        }
    }
    std::free(reply);
    return bit;
}

// The modifier bit each of the eight side keys sits on, from the server's modifier map.
ModifierMasks readMasks(xcb_connection_t* connection) {
    ModifierMasks masks;
    const std::optional<ModifierMap> map = readModifierMap(connection);
    if (!map)
        return masks;
    masks.controlLeft = map->bitOfKey(KeyID::controlLeft, masks.controlLeft);
    masks.controlRight = map->bitOfKey(KeyID::controlRight, masks.controlRight);
    masks.optionLeft = map->bitOfKey(KeyID::altLeft, masks.optionLeft);
    masks.optionRight = map->bitOfKey(KeyID::altRight, masks.optionRight);
    masks.shiftLeft = map->bitOfKey(KeyID::shiftLeft, masks.shiftLeft);
    masks.shiftRight = map->bitOfKey(KeyID::shiftRight, masks.shiftRight);
    masks.commandLeft = map->bitOfKey(KeyID::metaLeft, masks.commandLeft);
    masks.commandRight = map->bitOfKey(KeyID::metaRight, masks.commandRight);
    // Num Lock is the keypad clear key in our vocabulary.
    masks.numLock = map->bitOfKey(KeyID::numpadClear, masks.numLock);
    masks.levelThree = levelThreeBit(connection, *map);
    return masks;
}

}  // namespace

// What the tap's thread owns: the connection, the grabs in place and the routes to apply next.
struct X11LayerTap::Loop {
    XcbHandle connection;
    xcb_window_t root = 0;
    int wake = -1;
    std::atomic<bool> stop{false};

    std::mutex routesLock;
    std::optional<std::vector<LayerRoute>> routes;  // set when the grabs must change

    std::vector<LayerRoute> applied;
    std::vector<KeyGrab> grabs;
    ModifierMasks masks;
    PhysicalStandard standard = PhysicalStandard::ansi;  // of the group the grabs were made for
    uint8_t xkbEventBase = 0;
    std::set<uint8_t> down;
    std::optional<uint8_t> activeKey;  // the press whose grab we kept; the keyboard is ours until it rises

    ~Loop() {
        if (wake >= 0)
            close(wake);
    }

    void signal() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wake, &one, sizeof one);
    }
};

std::string X11LayerTap::threadName() {
    return WorkerRoster::threadName(std::string(Brand::bundleIdentifier) + ".layer-tap");
}

X11LayerTap::X11LayerTap(LayerRunHandler onRun, std::function<void()> onReenabled, Options options)
    : options_(std::move(options)),
      handler_(LayerTapHandler::make(std::move(onRun), std::move(onReenabled), options_.services)) {}

X11LayerTap::~X11LayerTap() {
    uninstall();
}

void X11LayerTap::install(std::span<const LayerRoute> routes) {
    std::lock_guard life(lifeLock_);
    if (loop_) {
        handler_->updateRoutes(routes);
        {
            std::lock_guard lock(loop_->routesLock);
            loop_->routes = std::vector<LayerRoute>(routes.begin(), routes.end());
        }
        loop_->signal();
        return;
    }
    if (routes.empty())
        return;

    int screen = 0;
    // The tap's thread blocks in its own loop, so it cannot share the main thread's connection.
    XcbHandle owned(
        xcb_connect(options_.displayName.empty() ? nullptr : options_.displayName.c_str(), &screen));
    if (xcb_connection_has_error(owned.get())) {
        // No display: the X11 form of not being trusted to see keys. Nothing is logged.
        return;
    }
    xcb_connection_t* connection = owned.get();
    auto loop = std::make_shared<Loop>();
    loop->connection = std::move(owned);
    loop->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    xcb_xkb_use_extension_reply_t* xkb =
        xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr);
    const bool haveXkb = xkb != nullptr && xkb->supported;
    std::free(xkb);
    if (it.rem == 0 || loop->wake < 0 || !haveXkb) {
        x11LayerTapLog().error("layer tap could not be created");
        return;
    }
    loop->root = it.data->root;
    loop->xkbEventBase = xcb_get_extension_data(connection, &xcb_xkb_id)->first_event;
    // Switching to another group of the keymap may move the ISO board's swapped keys; nothing else
    // tells a client about it.
    xcb_xkb_select_events_details_t groupChanges{};
    groupChanges.affectState = XCB_XKB_STATE_PART_GROUP_STATE;
    groupChanges.stateDetails = XCB_XKB_STATE_PART_GROUP_STATE;
    xcb_xkb_select_events_aux(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0,
                              0, &groupChanges);
    // Auto-repeat then arrives as presses only, so a held layer key repeats instead of running again.
    std::free(xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));

    handler_->replaceGate(routes);
    loop->routes = std::vector<LayerRoute>(routes.begin(), routes.end());
    loop_ = std::move(loop);

    const std::shared_ptr<Loop>& running = loop_;
    const std::shared_ptr<LayerTapHandler>& handler = handler_;
    const std::shared_ptr<ModifierKeyState>& modifiers = options_.modifiers;
    const std::shared_ptr<SyntheticLedger>& ownKeys = options_.ownKeys;
    const std::shared_ptr<Counts>& counts = counts_;
    const auto body = [running, handler, modifiers, ownKeys, counts] {
        xcb_connection_t* c = running->connection.get();

        const auto apply = [&] {
            std::optional<std::vector<LayerRoute>> routes;
            {
                std::lock_guard lock(running->routesLock);
                routes.swap(running->routes);
            }
            if (!routes)
                return;
            running->applied = *routes;
            for (const KeyGrab& grab : running->grabs)
                xcb_ungrab_key(c, grab.xKeycode, running->root, grab.modifiers);
            running->masks = readMasks(c);
            running->standard = currentPhysicalStandard(c, running->root);
            const PhysicalStandard standard = running->standard;
            const std::vector<KeyGrab> wanted = LayerGrabs::forRoutes(
                *routes, running->masks, [standard](KeyID key) { return xKeycodesForKeyID(key, standard); });
            running->grabs.clear();
            for (const KeyGrab& grab : wanted) {
                xcb_generic_error_t* error = xcb_request_check(
                    c, xcb_grab_key_checked(c, 1, running->root, grab.modifiers, grab.xKeycode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
                if (error != nullptr) {
                    // Another client holds this combination; the key keeps going there.
                    x11LayerTapLog().notice("layer key {} with modifiers {:#x} is grabbed by another program",
                                            int(grab.xKeycode), grab.modifiers);
                    std::free(error);
                    continue;
                }
                running->grabs.push_back(grab);
            }
            xcb_flush(c);
            counts->grabsInPlace.store(running->grabs.size());
            counts->routesApplied.fetch_add(1);
        };

        const auto rawFor = [&](uint32_t type, uint8_t keycode, bool repeat, uint64_t flags, uint64_t now) {
            RawEvent raw;
            raw.type = type;
            const std::optional<KeyID> key = keyIDForXKeycode(keycode, running->standard);
            const std::optional<uint16_t> code = key ? macKeyCode(*key) : std::nullopt;
            raw.keyCode = code.value_or(0xFFFF);
            raw.flags = flags;
            raw.isRepeat = repeat;
            raw.timestamp = now;
            return raw;
        };

        const auto onPress = [&](const xcb_key_press_event_t& event) {
            const uint64_t now = monotonicNowNs();
            const bool frozen = !running->activeKey;
            const bool repeat = !running->down.insert(event.detail).second;
            const HeldModifiers listener = modifiers ? modifiers->heldModifiers() : HeldModifiers{};
            const HeldModifiers held = LayerGrabs::flagsFor(event.state, running->masks, listener, now);

            handler->handle(rawFor(LayerGate::flagsChanged, 0, false, held.flags, held.since));
            RawEvent raw = rawFor(LayerGate::keyDown, event.detail, repeat, held.flags, now);
            if (!repeat && ownKeys && ownKeys->consumeAny(event.detail, true, now))
                raw.userData = SyntheticEvents::marker;
            const bool taken = raw.keyCode != 0xFFFF ? handler->handle(raw) == TapVerdict::take : false;
            if (!frozen)
                return;  // delivered under the grab we kept: nothing is frozen, nothing to replay
            if (taken) {
                running->activeKey = event.detail;
                xcb_allow_events(c, XCB_ALLOW_ASYNC_KEYBOARD, event.time);
            } else {
                running->down.erase(event.detail);
                xcb_allow_events(c, XCB_ALLOW_REPLAY_KEYBOARD, event.time);
            }
            xcb_flush(c);
        };

        const auto onRelease = [&](const xcb_key_release_event_t& event) {
            const uint64_t now = monotonicNowNs();
            running->down.erase(event.detail);
            if (running->activeKey == event.detail)
                running->activeKey.reset();
            RawEvent raw = rawFor(LayerGate::keyUp, event.detail, false, 0, now);
            if (raw.keyCode != 0xFFFF)
                handler->handle(raw);
        };

        apply();
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {running->wake, POLLIN, 0}};
        while (!running->stop.load()) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                const uint8_t type = event->response_type & 0x7F;
                if (type == running->xkbEventBase) {
                    const auto& state = *reinterpret_cast<xcb_xkb_state_notify_event_t*>(event);
                    if (state.xkbType == XCB_XKB_STATE_NOTIFY &&
                        (state.changed & XCB_XKB_STATE_PART_GROUP_STATE)) {
                        std::lock_guard lock(running->routesLock);
                        if (!running->routes)
                            running->routes = running->applied;
                    }
                }
                switch (type) {
                    case XCB_KEY_PRESS:
                        onPress(*reinterpret_cast<xcb_key_press_event_t*>(event));
                        break;
                    case XCB_KEY_RELEASE:
                        onRelease(*reinterpret_cast<xcb_key_release_event_t*>(event));
                        break;
                    case XCB_MAPPING_NOTIFY: {
                        // The keyboard changed under the grabs: grab again for the new map.
                        std::lock_guard lock(running->routesLock);
                        if (!running->routes)
                            running->routes = running->applied;
                        break;
                    }
                    default:
                        break;
                }
                std::free(event);
            }
            if (xcb_connection_has_error(c)) {
                x11LayerTapLog().error("layer tap lost its X connection");
                break;
            }
            apply();
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                break;
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] ssize_t n = read(running->wake, &count, sizeof count);
            }
        }
        if (!xcb_connection_has_error(c)) {
            if (running->activeKey)
                xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            for (const KeyGrab& grab : running->grabs)
                xcb_ungrab_key(c, grab.xKeycode, running->root, grab.modifiers);
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        counts->grabsInPlace.store(0);
    };
    thread_ =
        std::make_unique<WorkerThread>(std::string(Brand::bundleIdentifier) + ".layer-tap", body, [running] {
            running->stop.store(true);
            running->signal();
        });
}

void X11LayerTap::uninstall() {
    std::unique_ptr<WorkerThread> thread;
    {
        std::lock_guard life(lifeLock_);
        if (!loop_)
            return;
        loop_.reset();
        thread = std::move(thread_);
    }
    thread.reset();
}

bool X11LayerTap::isInstalled() const {
    std::lock_guard life(lifeLock_);
    return loop_ != nullptr;
}

std::optional<Percentiles> X11LayerTap::callbackMicros() const {
    return handler_->callbackMicros();
}

long X11LayerTap::keysPassedWhileLate() const {
    return handler_->keysPassedWhileLate();
}

}  // namespace orvanta
