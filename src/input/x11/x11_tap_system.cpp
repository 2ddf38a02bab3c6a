#include "input/x11/x11_tap_system.h"

#include <X11/Xlib.h>

#include <string>

#include "core/keys/event_tap.h"
#include "input/x11/evdev_keys.h"
#include "input/x11/x11_key_listener.h"
#include "input/x11/x11_session.h"

namespace orvanta {
namespace {

class X11TapPort final : public TapPort {
public:
    X11TapPort(MainLoop& loop, std::unique_ptr<X11KeyListener> listener)
        : loop_(loop), listener_(std::move(listener)) {}
    ~X11TapPort() override { invalidate(); }

    void addRunLoopSource() override {
        if (listener_ && !watching_) {
            X11KeyListener* listener = listener_.get();
            loop_.watch(listener->fd(), [listener] { listener->dispatch(); });
            watching_ = true;
        }
    }
    void removeRunLoopSource() override {
        if (listener_ && watching_) {
            loop_.unwatch(listener_->fd());
            watching_ = false;
        }
    }
    void invalidate() override {
        removeRunLoopSource();
        listener_.reset();
    }
    void setEnabled(bool enabled) {
        if (listener_)
            listener_->setEnabled(enabled);
    }

private:
    MainLoop& loop_;
    std::unique_ptr<X11KeyListener> listener_;
    bool watching_ = false;
};

}  // namespace

TapSystem x11TapSystem(MainLoop& loop, SyntheticLedger* ledger, const char* displayName) {
    const std::string display = displayName ? displayName : "";
    auto name = [display] { return display.empty() ? nullptr : display.c_str(); };
    TapSystem system;
    system.isTrusted = [name] { return checkX11Session(name()).has_value(); };
    system.create = [&loop, ledger, name](TapLocation, TapPlacement, TapOptions options, uint64_t,
                                          TapCallback callback, void* userInfo) -> std::shared_ptr<TapPort> {
        if (options != TapOptions::listenOnly)
            return nullptr;
        auto listener = X11KeyListener::open(callback, userInfo, ledger, name());
        if (!listener)
            return nullptr;
        return std::make_shared<X11TapPort>(loop, std::move(*listener));
    };
    system.enable = [](TapPort& port, bool enabled) {
        if (auto* x11 = dynamic_cast<X11TapPort*>(&port))
            x11->setEnabled(enabled);
    };
    return system;
}

std::unique_ptr<KeyTap> makeX11KeyTap(MainLoop& loop, SyntheticLedger* ledger, KeyHandler onEvent,
                                      ReenableHandler onReenabled) {
    return std::make_unique<EventTap>(x11TapSystem(loop, ledger), std::move(onEvent), std::move(onReenabled));
}

X11LiveKeyState::X11LiveKeyState(Display* display, std::function<PhysicalStandard()> standard)
    : display_(display), standard_(std::move(standard)) {}

X11LiveKeyState::~X11LiveKeyState() {
    XCloseDisplay(display_);
}

std::unique_ptr<X11LiveKeyState> X11LiveKeyState::open(std::function<PhysicalStandard()> standard,
                                                       const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr)
        return nullptr;
    return std::unique_ptr<X11LiveKeyState>(new X11LiveKeyState(display, std::move(standard)));
}

bool X11LiveKeyState::isDown(KeyID key) const {
    const PhysicalStandard standard = standard_ ? standard_() : PhysicalStandard::ansi;
    const auto code = xKeycodeForKeyID(key, standard);
    if (!code)
        return false;
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    return (keys[*code / 8] & (1 << (*code % 8))) != 0;
}

}  // namespace orvanta
