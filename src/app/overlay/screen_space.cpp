#include "app/overlay/screen_space.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/overlay/dock_windows.h"

namespace orvanta::ScreenSpace {

namespace {

// The primary screen's frame in Qt's space: its bottom edge is y = 0 of ours.
QRectF primaryFrame() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary == nullptr ? QRectF() : QRectF(primary->geometry());
}

}  // namespace

ScreenRect fromQt(const QRectF& rect) {
    const QRectF primary = primaryFrame();
    return {rect.x() - primary.x(), primary.y() + primary.height() - (rect.y() + rect.height()), rect.width(),
            rect.height()};
}

QRectF toQt(const ScreenRect& rect) {
    const QRectF primary = primaryFrame();
    return {rect.x + primary.x(), primary.y() + primary.height() - rect.y - rect.height, rect.width,
            rect.height};
}

ScreenPoint fromQt(const QPointF& point) {
    const QRectF primary = primaryFrame();
    return {point.x() - primary.x(), primary.y() + primary.height() - point.y()};
}

QPointF toQt(const ScreenPoint& point) {
    const QRectF primary = primaryFrame();
    return {point.x + primary.x(), primary.y() + primary.height() - point.y};
}

std::optional<std::string> displayID(const QScreen& screen) {
    if (!screen.serialNumber().isEmpty()) {
        return (screen.manufacturer() + "-" + screen.model() + "-" + screen.serialNumber()).toStdString();
    }
    if (!screen.name().isEmpty()) {
        return screen.name().toStdString();
    }
    return std::nullopt;
}

std::vector<DisplayInfo> liveDisplays() {
    std::vector<QScreen*> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        screens.push_back(primary);
    }
    for (QScreen* screen : all) {
        if (screen != primary) {
            screens.push_back(screen);
        }
    }
    std::vector<DisplayInfo> displays;
    const std::vector<QRect> docks = DockWindows::frames();
    const std::optional<QRect> root = DockWindows::rootArea();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QScreen& screen = *screens[i];
        // Only what lies on the X screen as it is now: a screen that shrank with its output off is kept
        // by the toolkit at its old size. A screen with nothing left (the toolkit's stand-in while no
        // output is on) is no display.
        const QRect whole = root ? screen.geometry() & *root : screen.geometry();
        const QRect available = root ? screen.availableGeometry() & *root : screen.availableGeometry();
        if (whole.isEmpty() || available.isEmpty())
            continue;
        DisplayInfo display;
        display.id = displayID(screen).value_or("screen-" + std::to_string(i));
        // A dock that reserves no room is kept clear of as the work area's edges are.
        display.visibleFrame = fromQt(QRectF(DockWindows::clear(whole, available, docks)));
        display.isMain = displays.empty();
        display.backingScale = screen.devicePixelRatio();
        displays.push_back(std::move(display));
    }
    return displays;
}

}  // namespace orvanta::ScreenSpace
