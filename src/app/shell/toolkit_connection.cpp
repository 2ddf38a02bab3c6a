#include "app/shell/toolkit_connection.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

namespace orvanta {

xcb_connection_t* usableConnection(xcb_connection_t* connection) {
    return connection != nullptr && xcb_connection_has_error(connection) == 0 ? connection : nullptr;
}

xcb_connection_t* toolkitConnection() {
    // Asked several times a frame; the toolkit finds it by a cast and a name each time, and it lasts
    // as long as the application does.
    static QGuiApplication* app = nullptr;
    static xcb_connection_t* connection = nullptr;
    if (qGuiApp != app) {
        app = qGuiApp;
        auto* x11 = app == nullptr ? nullptr : app->nativeInterface<QNativeInterface::QX11Application>();
        connection = x11 == nullptr ? nullptr : x11->connection();
        if (app != nullptr) {
            // Another application made later may come at the same address.
            QObject::connect(app, &QObject::destroyed, [] {
                app = nullptr;
                connection = nullptr;
            });
        }
    }
    return usableConnection(connection);
}

std::size_t requestRoom(xcb_connection_t* connection, std::size_t header) {
    if (usableConnection(connection) == nullptr)
        return 0;
    // In four-byte units; zero once the connection broke under the call.
    const std::size_t longest = std::size_t(xcb_get_maximum_request_length(connection)) * 4;
    return longest > header ? longest - header : 0;
}

}  // namespace orvanta
