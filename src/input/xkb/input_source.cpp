#include "input/xkb/input_source.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "input/posting/keymap_remaps.h"
#include "input/posting/synthetic_ledger.h"
#include "input/x11/evdev_keys.h"

namespace orvanta {

PhysicalStandard physicalStandardForKeyboardType(uint32_t keyboardType) {
    switch (keyboardType) {
        case 41:
            return PhysicalStandard::iso;
        case 42:
            return PhysicalStandard::jis;
        default:
            return PhysicalStandard::ansi;
    }
}

InputSource::InputSource(LayoutReader current, LayoutReader asciiCapable)
    : current_(std::move(current)), asciiCapable_(std::move(asciiCapable)) {}

InputSource::~InputSource() = default;

std::expected<std::unique_ptr<InputSource>, X11Error> InputSource::open(
    MainLoop& loop, std::shared_ptr<X11Connection> connection) {
    // The watcher calls back into the source it belongs to, which owns it and so outlives every call.
    auto source = std::unique_ptr<InputSource>(new InputSource(nullptr, nullptr));
    InputSource* raw = source.get();
    auto watcher = KeyboardWatcher::open(loop, std::move(connection), [raw] {
        if (raw->onChange)
            raw->onChange();
    });
    if (!watcher)
        return std::unexpected(watcher.error());
    KeyboardWatcher* w = watcher->get();
    source->current_ = [w]() -> std::shared_ptr<const KeyLayoutData> { return w->currentLayout(); };
    source->asciiCapable_ = [w]() -> std::shared_ptr<const KeyLayoutData> { return w->asciiCapableLayout(); };
    source->watcher_ = std::move(*watcher);
    return source;
}

std::shared_ptr<const KeyLayoutData> InputSource::currentLayout() const {
    if (current_) {
        if (auto layout = current_())
            return layout;
    }
    return asciiCapableLayout();
}

std::shared_ptr<const KeyLayoutData> InputSource::asciiCapableLayout() const {
    if (asciiCapable_) {
        if (auto layout = asciiCapable_())
            return layout;
    }
    return XkbLayout::empty();
}

PhysicalStandard InputSource::physicalStandard() const {
    return physicalStandardForKeyboardType(currentLayout()->keyboardType());
}

std::shared_ptr<const KeyLayoutData> InputSource::layout(std::string_view id) {
    return XkbLayout::fromID(id);
}

KeyboardWatcher::KeyboardWatcher(MainLoop& loop, std::shared_ptr<X11Connection> connection,
                                 std::function<void()> onChange)
    : loop_(loop),
      connection_(std::move(connection)),
      display_(connection_->display()),
      onChange_(std::move(onChange)) {}

KeyboardWatcher::~KeyboardWatcher() {
    connection_->remove(*this);
    if (watchingTimer_)
        loop_.unwatch(timerFd_);
    if (timerFd_ >= 0)
        close(timerFd_);
    if (context_ != nullptr)
        xkb_context_unref(context_);
}

std::expected<std::unique_ptr<KeyboardWatcher>, X11Error> KeyboardWatcher::open(
    MainLoop& loop, std::shared_ptr<X11Connection> connection, std::function<void()> onChange) {
    if (!connection || !connection->isAlive())
        return std::unexpected(X11Error::noDisplay);
    std::unique_ptr<KeyboardWatcher> watcher(
        new KeyboardWatcher(loop, std::move(connection), std::move(onChange)));
    if (!watcher->setUp())
        return std::unexpected(X11Error::missingExtension);
    return watcher;
}

bool KeyboardWatcher::setUp() {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor))
        return false;
    XkbSelectEvents(display_, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                    XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
    // Layout tools write the names of the new layout after loading it.
    rulesAtom_ = XInternAtom(display_, "_XKB_RULES_NAMES", False);
    loansSeen_ = KeymapRemaps::count();
    XWindowAttributes root{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &root);
    // Added to what the connection already asks of the root window.
    XSelectInput(display_, DefaultRootWindow(display_), root.your_event_mask | PropertyChangeMask);

    xcb_connection_t* connection = XGetXCBConnection(display_);
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                     nullptr))
        return false;
    device_ = xkb_x11_get_core_keyboard_device_id(connection);
    context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (device_ < 0 || context_ == nullptr || timerFd_ < 0)
        return false;
    loop_.watch(timerFd_, [this] { settled(); });
    watchingTimer_ = true;
    XFlush(display_);
    connection_->add(*this);
    connection_->afterRoundTrip();
    return true;
}

void KeyboardWatcher::handleEvent(XEvent& event) {
    if (event.type == xkbEventBase_) {
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbNewKeyboardNotify || xkb.any.xkb_type == XkbMapNotify) {
            sawKeymap_ = true;
            group_.reset();
        } else if (xkb.any.xkb_type == XkbStateNotify && (xkb.state.changed & XkbGroupStateMask)) {
            // Keys typed right after the switch are already in the queue behind this notice: whoever
            // spells them reads the new group's layout before they are handed out.
            group_ = static_cast<uint32_t>(xkb.state.group);
            if (onChange_)
                onChange_();
        }
    } else if (event.type == PropertyNotify && event.xproperty.atom == rulesAtom_) {
        sawChange_ = true;
    }
}

void KeyboardWatcher::eventsRead() {
    // The text poster lends spare keycodes now and then, and the server answers each loan with map and
    // new-keyboard notices that are no change of layout. Layout tools also write the rules names, which
    // still count. A loan begun since the last look is counted too, for notices read late.
    const uint64_t loans = KeymapRemaps::count();
    const bool lending = KeymapRemaps::expectNotices(monotonicNowNs()) || loans != loansSeen_;
    loansSeen_ = loans;
    const bool changed = (sawKeymap_ && !lending) || sawChange_;
    sawKeymap_ = sawChange_ = false;
    if (changed) {
        const itimerspec settle{.it_interval = {}, .it_value = {.tv_sec = 0, .tv_nsec = long(settleNs)}};
        timerfd_settime(timerFd_, 0, &settle, nullptr);
    }
}

void KeyboardWatcher::settled() {
    uint64_t expirations = 0;
    if (read(timerFd_, &expirations, sizeof expirations) == sizeof expirations && expirations > 0 &&
        onChange_)
        onChange_();
}

std::shared_ptr<const XkbLayout> KeyboardWatcher::layoutOfGroup(bool current, uint32_t group) const {
    xcb_connection_t* connection = XGetXCBConnection(display_);
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context_, connection, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr)
        return nullptr;
    if (current && group_) {
        group = *group_;
    } else if (current) {
        XkbStateRec state{};
        XkbGetState(display_, XkbUseCoreKbd, &state);
        group = state.group;
    }
    if (group >= xkb_keymap_num_layouts(keymap)) {
        xkb_keymap_unref(keymap);
        return nullptr;
    }
    const XkbRulesNames names = readRulesNames(display_);
    const std::string code = names.layoutAt(group);
    const std::string variant = names.variantAt(group);
    std::string id = code.empty() ? std::string() : inputSourceID(code, variant);
    return std::make_shared<const XkbLayout>(keymap, group, std::move(id),
                                             physicalStandardFor(keymap, group, code, variant));
}

std::shared_ptr<const XkbLayout> KeyboardWatcher::currentLayout() const {
    auto layout = layoutOfGroup(true, 0);
    connection_->afterRoundTrip();
    return layout;
}

std::shared_ptr<const XkbLayout> KeyboardWatcher::asciiCapableLayout() const {
    auto current = currentLayout();
    if (current && current->isASCIICapable())
        return current;
    if (current) {
        const uint32_t groups = xkb_keymap_num_layouts(current->keymap());
        for (uint32_t group = 0; group < groups; ++group) {
            if (group == current->group())
                continue;
            auto other = layoutOfGroup(false, group);
            connection_->afterRoundTrip();
            if (other && other->isASCIICapable())
                return other;
        }
    }
    if (auto us = XkbLayout::fromID("xkb:us"))
        return us;
    return XkbLayout::empty();
}

}  // namespace orvanta
