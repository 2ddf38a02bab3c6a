#include "app/overlay/screen_colormap.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <set>

#include "app/overlay/panel_window.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

xcb_connection_t* testConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

uint32_t colormapOf(QWindow& window) {
    xcb_connection_t* c = testConnection();
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window.winId())), nullptr);
    const uint32_t colormap = attributes == nullptr ? 0 : attributes->colormap;
    std::free(attributes);
    return colormap;
}

// How many colours a screenshot by xwd, which reads the screen window by window with each window's
// colormap, shows within a rectangle of the screen; none where xwd read no screen.
std::optional<std::size_t> coloursInScreenshot(const QRect& area) {
    QProcess xwd;
    xwd.start("xwd", {"-root", "-silent"});
    if (!xwd.waitForFinished(20000))
        return std::nullopt;
    const QByteArray dump = xwd.readAllStandardOutput();
    if (dump.size() < 100)
        return std::nullopt;
    auto word = [&](int index) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(dump.constData()) + index * 4;
        return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    };
    const uint32_t offset = word(0) + word(19) * 12, bytesPerPixel = word(11) / 8, line = word(12);
    std::set<uint32_t> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const std::size_t at = offset + std::size_t(y) * line + std::size_t(x) * bytesPerPixel;
            if (at + 3 > std::size_t(dump.size()))
                continue;
            const auto* p = reinterpret_cast<const unsigned char*>(dump.constData()) + at;
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return colours.size();
}

class X11ScreenColormap : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        if (PanelWindow::compositorActive())
            ORVANTA_CANNOT_RUN_HERE("a compositing manager runs");
    }
};

// A panel beside a window with an open drop-down list: every window shares the screen's colormap, and a
// screenshot taken window by window shows the list, not a black box.
TEST_F(X11ScreenColormap, ListsAndPanelsShareTheScreensColormapAndShowInAScreenshot) {
    if (QStandardPaths::findExecutable("xwd").isEmpty())
        ORVANTA_CANNOT_RUN_HERE("xwd is not installed (scripts/packages.txt)");
    ScreenColormap::followEveryWindow();
    PanelWindow panel("Colormap panel", true);
    QImage board(QSize(200, 80), QImage::Format_ARGB32_Premultiplied);
    board.fill(Qt::transparent);
    QPainter(&board).fillRect(QRect(10, 10, 180, 60), QColor(40, 40, 44));
    panel.setPosition(700, 600);
    panel.present(board, 1, {});
    panel.show();

    QWidget window;
    window.setWindowTitle("Colormap settings");
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QComboBox(&window);
    for (const char* item : {"Never", "After 3 seconds", "After 5 seconds", "After 10 seconds"})
        list->addItem(item);
    layout->addWidget(list);
    window.setGeometry(100, 100, 300, 120);
    window.show();
    ASSERT_TRUE(
        testing::runEventsUntil([&] { return window.windowHandle()->isExposed() && panel.isExposed(); }));
    list->showPopup();
    QWidget* popup = nullptr;
    ASSERT_TRUE(testing::runEventsUntil([&] {
        popup = QApplication::activePopupWidget();
        return popup != nullptr && popup->windowHandle() != nullptr && popup->windowHandle()->isExposed();
    }));
    testing::runEventsFor(300);

    xcb_connection_t* c = testConnection();
    const uint32_t screenColormap = xcb_setup_roots_iterator(xcb_get_setup(c)).data->default_colormap;
    EXPECT_EQ(colormapOf(panel), screenColormap);
    EXPECT_EQ(colormapOf(*window.windowHandle()), screenColormap);
    EXPECT_EQ(colormapOf(*popup->windowHandle()), screenColormap);

    const QRect area(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    const auto colours = coloursInScreenshot(area.adjusted(2, 2, -2, -2));
    ASSERT_TRUE(colours) << "xwd read no screen";
    EXPECT_GT(*colours, 8u) << "the list is a flat box in the screenshot";
    list->hidePopup();
}

}  // namespace
}  // namespace orvanta
