#include "app/overlay/pointer_monitor_installer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <vector>

#include "app/overlay/screen_space.h"
#include "input/x11/x11_pointer_events.h"

namespace orvanta {

namespace {

// The core protocol's state bits (X.h), spelled out so that Xlib's macros stay out of Qt code.
constexpr unsigned shiftBit = 1u << 0;
constexpr unsigned controlBit = 1u << 2;
constexpr unsigned mod1Bit = 1u << 3;  // Alt
constexpr unsigned mod4Bit = 1u << 6;  // Super
constexpr unsigned button1Bit = 1u << 8;
constexpr unsigned button2Bit = 1u << 9;
constexpr unsigned button3Bit = 1u << 10;
constexpr unsigned anyButtonBits = button1Bit | button2Bit | button3Bit | (1u << 11) | (1u << 12);

KeyModifiers modifiersOf(unsigned state) {
    KeyModifiers out;
    if (state & shiftBit)
        out = out | KeyModifiers::shift;
    if (state & controlBit)
        out = out | KeyModifiers::control;
    if (state & mod1Bit)
        out = out | KeyModifiers::option;
    if (state & mod4Bit)
        out = out | KeyModifiers::command;
    return out;
}

KeyModifiers modifiersOf(Qt::KeyboardModifiers flags) {
    KeyModifiers out;
    if (flags & Qt::ShiftModifier)
        out = out | KeyModifiers::shift;
    if (flags & Qt::ControlModifier)
        out = out | KeyModifiers::control;
    if (flags & Qt::AltModifier)
        out = out | KeyModifiers::option;
    if (flags & Qt::MetaModifier)
        out = out | KeyModifiers::command;
    return out;
}

// X numbers its buttons 1 left, 2 middle, 3 right, 8 and 9 back and forward; the program counts
// 0 left, 1 right, 2 middle, 3 back, 4 forward.
int buttonNumber(int xButton) {
    switch (xButton) {
        case 1:
            return 0;
        case 2:
            return 2;
        case 3:
            return 1;
        default:
            return xButton >= 8 ? xButton - 5 : xButton;
    }
}

int buttonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 0;
        case Qt::RightButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        case Qt::BackButton:
            return 3;
        case Qt::ForwardButton:
            return 4;
        default:
            return 5;
    }
}

PointerEventType downType(int number) {
    return number == 0 ? PointerEventType::leftDown
                       : (number == 1 ? PointerEventType::rightDown : PointerEventType::otherDown);
}

PointerEventType upType(int number) {
    return number == 0 ? PointerEventType::leftUp
                       : (number == 1 ? PointerEventType::rightUp : PointerEventType::otherUp);
}

// The hub behind one live installer: the installed monitors and the one raw pointer stream.
class Hub final : public QObject, public std::enable_shared_from_this<Hub> {
public:
    explicit Hub(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}
    ~Hub() override {
        if (filtering_ && qGuiApp != nullptr)
            qGuiApp->removeEventFilter(this);
    }

    PointerMonitorToken addGlobal(PointerEventMask mask, PointerMonitorInstaller::GlobalHandler handler);
    PointerMonitorToken addLocal(PointerEventMask mask, PointerMonitorInstaller::LocalHandler handler);
    void remove(uint64_t id);
    bool isButtonDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Global {
        uint64_t id;
        PointerEventMask mask;
        PointerMonitorInstaller::GlobalHandler handler;
    };
    struct Local {
        uint64_t id;
        PointerEventMask mask;
        PointerMonitorInstaller::LocalHandler handler;
    };

    PointerMonitorToken token(uint64_t id);
    void updateSelection();
    void raw(const X11PointerEvent& event);
    void deliver(const PointerMonitorEvent& event);
    static bool isOwnInputWindow(uint32_t window);

    std::shared_ptr<X11Connection> connection_;
    std::unique_ptr<X11PointerEvents> events_;
    bool eventsFailed_ = false;
    std::vector<Global> globals_;
    std::vector<Local> locals_;
    uint64_t next_ = 1;
    bool filtering_ = false;
    // A press that went to one of our windows: what follows until all buttons are up is theirs.
    bool ownPress_ = false;
};

// A monitor keeps its hub, and with it the pointer stream, for as long as it is installed: an owner may
// let go of the installer once its monitors are in.
class Token final : public PointerMonitor {
public:
    Token(std::shared_ptr<Hub> hub, uint64_t id) : hub_(std::move(hub)), id_(id) {}
    ~Token() override { remove(); }
    void remove() override {
        if (hub_)
            hub_->remove(id_);
        hub_.reset();
    }

private:
    std::shared_ptr<Hub> hub_;
    uint64_t id_;
};

PointerMonitorToken Hub::token(uint64_t id) {
    return std::make_shared<Token>(shared_from_this(), id);
}

PointerMonitorToken Hub::addGlobal(PointerEventMask mask, PointerMonitorInstaller::GlobalHandler handler) {
    if (!events_ && !eventsFailed_ && connection_) {
        auto opened = X11PointerEvents::open(connection_);
        if (opened) {
            events_ = std::move(*opened);
            events_->onEvent = [this](const X11PointerEvent& event) { raw(event); };
        } else {
            eventsFailed_ = true;
        }
    }
    if (!events_ || !handler)
        return nullptr;
    const uint64_t id = next_++;
    globals_.push_back({id, mask, std::move(handler)});
    updateSelection();
    return token(id);
}

PointerMonitorToken Hub::addLocal(PointerEventMask mask, PointerMonitorInstaller::LocalHandler handler) {
    if (qGuiApp == nullptr || !handler)
        return nullptr;
    const uint64_t id = next_++;
    locals_.push_back({id, mask, std::move(handler)});
    if (!filtering_) {
        qGuiApp->installEventFilter(this);
        filtering_ = true;
    }
    return token(id);
}

void Hub::remove(uint64_t id) {
    std::erase_if(globals_, [id](const Global& g) { return g.id == id; });
    std::erase_if(locals_, [id](const Local& l) { return l.id == id; });
    updateSelection();
    if (locals_.empty() && filtering_ && qGuiApp != nullptr) {
        qGuiApp->removeEventFilter(this);
        filtering_ = false;
    }
}

void Hub::updateSelection() {
    if (!events_)
        return;
    PointerEventMask all;
    for (const Global& g : globals_)
        all = all | g.mask;
    using T = PointerEventType;
    const bool buttons = all.contains(T::leftDown) || all.contains(T::leftUp) || all.contains(T::rightDown) ||
                         all.contains(T::rightUp) || all.contains(T::otherDown) || all.contains(T::otherUp);
    const bool motion = all.contains(T::moved) || all.contains(T::leftDragged) ||
                        all.contains(T::rightDragged) || all.contains(T::otherDragged);
    // Telling a drag from a move and whose press it is needs the buttons too.
    events_->select(buttons || motion, motion);
}

bool Hub::isOwnInputWindow(uint32_t window) {
    if (window == 0 || qGuiApp == nullptr)
        return false;
    for (QWindow* top : QGuiApplication::topLevelWindows()) {
        if (top->isVisible() && top->handle() != nullptr && top->winId() == window)
            return !top->flags().testFlag(Qt::WindowTransparentForInput);
    }
    return false;
}

void Hub::raw(const X11PointerEvent& event) {
    const std::optional<X11PointerState> state = events_->query();
    if (!state)
        return;
    PointerMonitorEvent out;
    out.modifiers = modifiersOf(state->mask);
    switch (event.kind) {
        case X11PointerEvent::Kind::down:
            if (ownPress_ || isOwnInputWindow(state->child)) {
                ownPress_ = true;
                return;
            }
            out.buttonNumber = buttonNumber(event.button);
            out.type = downType(out.buttonNumber);
            break;
        case X11PointerEvent::Kind::up:
            if (ownPress_) {
                ownPress_ = (state->mask & anyButtonBits) != 0;
                return;
            }
            out.buttonNumber = buttonNumber(event.button);
            out.type = upType(out.buttonNumber);
            break;
        case X11PointerEvent::Kind::motion:
            if (ownPress_ || ((state->mask & anyButtonBits) == 0 && isOwnInputWindow(state->child)))
                return;
            if (state->mask & button1Bit) {
                out.type = PointerEventType::leftDragged;
            } else if (state->mask & button3Bit) {
                out.type = PointerEventType::rightDragged;
                out.buttonNumber = 1;
            } else if (state->mask & button2Bit) {
                out.type = PointerEventType::otherDragged;
                out.buttonNumber = 2;
            } else {
                out.type = PointerEventType::moved;
            }
            break;
    }
    out.location = ScreenSpace::fromQt(QPointF(QCursor::pos()));
    deliver(out);
}

void Hub::deliver(const PointerMonitorEvent& event) {
    // A handler may add or remove monitors: walk a copy, and skip the ones removed meanwhile.
    const std::vector<Global> snapshot = globals_;
    for (const Global& g : snapshot) {
        if (!g.mask.contains(event.type))
            continue;
        const bool present =
            std::any_of(globals_.begin(), globals_.end(), [&](const Global& now) { return now.id == g.id; });
        if (present)
            g.handler(event);
    }
}

bool Hub::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
         type != QEvent::MouseMove) ||
        !watched->isWindowType())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    PointerMonitorEvent out;
    out.window = static_cast<QWindow*>(watched);
    out.modifiers = modifiersOf(mouse->modifiers());
    out.location = ScreenSpace::fromQt(mouse->globalPosition());
    if (type == QEvent::MouseMove) {
        const Qt::MouseButtons held = mouse->buttons();
        if (held & Qt::LeftButton) {
            out.type = PointerEventType::leftDragged;
        } else if (held & Qt::RightButton) {
            out.type = PointerEventType::rightDragged;
            out.buttonNumber = 1;
        } else if (held != Qt::NoButton) {
            out.type = PointerEventType::otherDragged;
            out.buttonNumber = 2;
        } else {
            out.type = PointerEventType::moved;
        }
    } else {
        out.buttonNumber = buttonNumber(mouse->button());
        out.type = type == QEvent::MouseButtonPress ? downType(out.buttonNumber) : upType(out.buttonNumber);
    }
    const std::vector<Local> snapshot = locals_;
    for (const Local& l : snapshot) {
        if (!l.mask.contains(out.type))
            continue;
        const bool present =
            std::any_of(locals_.begin(), locals_.end(), [&](const Local& now) { return now.id == l.id; });
        if (present && !l.handler(out))
            return true;
    }
    return false;
}

bool Hub::isButtonDown() {
    if (events_ || (!eventsFailed_ && connection_)) {
        if (!events_) {
            auto opened = X11PointerEvents::open(connection_);
            if (!opened) {
                eventsFailed_ = true;
                return false;
            }
            events_ = std::move(*opened);
            events_->onEvent = [this](const X11PointerEvent& event) { raw(event); };
        }
        const auto state = events_->query();
        return state && (state->mask & button1Bit) != 0;
    }
    return qGuiApp != nullptr && (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

}  // namespace

PointerMonitorInstaller PointerMonitorInstaller::live(std::shared_ptr<X11Connection> connection) {
    auto hub = std::make_shared<Hub>(std::move(connection));
    PointerMonitorInstaller installer;
    installer.addGlobal = [hub](PointerEventMask mask, GlobalHandler handler) {
        return hub->addGlobal(mask, std::move(handler));
    };
    installer.addLocal = [hub](PointerEventMask mask, LocalHandler handler) {
        return hub->addLocal(mask, std::move(handler));
    };
    installer.location = [] { return ScreenSpace::fromQt(QPointF(QCursor::pos())); };
    installer.isButtonDown = [hub] { return hub->isButtonDown(); };
    return installer;
}

PointerMonitorInstaller PointerMonitorInstaller::inert() {
    PointerMonitorInstaller installer;
    installer.addGlobal = [](PointerEventMask, GlobalHandler) { return PointerMonitorToken(); };
    installer.addLocal = [](PointerEventMask, LocalHandler) { return PointerMonitorToken(); };
    installer.location = [] { return ScreenPoint{0, 0}; };
    installer.isButtonDown = [] { return false; };
    return installer;
}

}  // namespace orvanta
