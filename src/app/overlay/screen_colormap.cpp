#include "app/overlay/screen_colormap.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cstdlib>

#include "app/shell/toolkit_connection.h"

namespace orvanta::ScreenColormap {

namespace {

xcb_connection_t* colormapConnection() {
    return toolkitConnection();
}

// Sees every window's native surface as it is made, before Qt maps it.
class SurfaceWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* window = qobject_cast<QWindow*>(watched);
                window != nullptr && window->handle() != nullptr)
                use(static_cast<std::uint32_t>(window->winId()));
        }
        return false;
    }
};

}  // namespace

void use(std::uint32_t window) {
    xcb_connection_t* connection = colormapConnection();
    if (connection == nullptr || window == XCB_WINDOW_NONE)
        return;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (attributes != nullptr && geometry != nullptr) {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
             xcb_screen_next(&it)) {
            if (it.data->root == geometry->root && it.data->root_visual == attributes->visual &&
                attributes->colormap != it.data->default_colormap) {
                const uint32_t colormap = it.data->default_colormap;
                xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
            }
        }
    }
    std::free(geometry);
    std::free(attributes);
}

void followEveryWindow() {
    static bool following = false;
    if (following || qGuiApp == nullptr || colormapConnection() == nullptr)
        return;
    following = true;
    qGuiApp->installEventFilter(new SurfaceWatch(qGuiApp));
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() != nullptr)
            use(static_cast<std::uint32_t>(window->winId()));
}

}  // namespace orvanta::ScreenColormap
