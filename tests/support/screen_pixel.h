#pragma once
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QPixmap>
#include <QRgb>
#include <QScreen>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace orvanta::testing {

// The colour the X server shows at a point of the root window, as a screenshot would see it, read
// over the application's own connection.
inline QRgb screenPixel(int x, int y) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(x), int16_t(y), 1, 1, ~0u),
        nullptr);
    if (image == nullptr) {
        return 0;
    }
    const uint8_t* data = xcb_get_image_data(image);
    const QRgb pixel = qRgb(data[2], data[1], data[0]);
    std::free(image);
    return pixel;
}

// With ORVANTA_SCREENSHOTS naming a folder, saves the whole screen there as `name`.png, for a person to
// look at what a window test drew.
inline void saveScreen(const char* name) {
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOTS");
    if (!folder.isEmpty() && QGuiApplication::primaryScreen() != nullptr) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
    }
}

}  // namespace orvanta::testing
