#include "app/overlay/own_windows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace orvanta {

namespace {

// The overlay's panels never take the keyboard; tool tips come and go with the pointer.
bool isOwnKind(const QWindow& window) {
    const Qt::WindowType type = window.type();
    if (type == Qt::ToolTip || type == Qt::Desktop)
        return false;
    return type == Qt::Popup || !window.flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

}  // namespace

QtOwnWindows::QtOwnWindows() {
    qGuiApp->installEventFilter(this);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        // The keyboard came back to one of ours: the panel's menu, which held it, is closed, whether or
        // not the panel said so.
        if (focus != nullptr && focus->type() != Qt::Popup && isOwnKind(*focus))
            panelMenuOpen_ = false;
        noteChange();
    });
}

QtOwnWindows::~QtOwnWindows() {
    if (qGuiApp)
        qGuiApp->removeEventFilter(this);
}

bool QtOwnWindows::counts(const QWindow& window) {
    return isOwnKind(window) && window.isVisible() && window.isExposed() &&
           !window.windowStates().testFlag(Qt::WindowMinimized);
}

bool QtOwnWindows::hasKeyboard() const {
    return QGuiApplication::focusWindow() != nullptr;
}

bool QtOwnWindows::popupOpen() const {
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->type() == Qt::Popup && window->isVisible())
            return true;
    return false;
}

std::vector<OwnWindows::InFront> QtOwnWindows::inFront() const {
    std::vector<InFront> windows;
    auto add = [&](QWindow& window) {
        windows.push_back({&window, window.frameGeometry(), window.type() == Qt::Popup});
    };
    QWindow* key = QGuiApplication::focusWindow();
    if (key != nullptr && (key->type() == Qt::Popup || !counts(*key)))
        key = nullptr;
    // A menu of ours or the panel's holds the keyboard only while it is open: the window that had it
    // stays in front meanwhile, also as the menu closes and before the keyboard is back.
    if (key == nullptr && lastKey_ && counts(*lastKey_) && (panelMenuOpen_ || popupOpen()))
        key = lastKey_.data();
    // The window with the keyboard and the windows it belongs to, which a dialog over them leaves in
    // sight.
    for (QWindow* window = key; window != nullptr; window = window->transientParent())
        if (counts(*window))
            add(*window);
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->type() == Qt::Popup && counts(*window))
            add(*window);
    return windows;
}

void QtOwnWindows::observe(std::function<void()> changed) {
    observers_.push_back(std::move(changed));
}

void QtOwnWindows::panelMenuShown(bool open) {
    if (std::exchange(panelMenuOpen_, open) != open)
        noteChange();
}

bool QtOwnWindows::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::PlatformSurface:
            if (watched->isWindowType() && isOwnKind(*static_cast<QWindow*>(watched)))
                noteChange();
            break;
        default:
            break;
    }
    return false;
}

void QtOwnWindows::noteChange() {
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus != nullptr && focus->type() != Qt::Popup && isOwnKind(*focus))
        lastKey_ = focus;
    if (pending_ || observers_.empty())
        return;
    pending_ = true;
    // Once the toolkit has finished with the change: a window being closed still reads as shown while it
    // tells of it.
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        for (const std::function<void()>& observer : observers_)
            observer();
    });
}

}  // namespace orvanta
