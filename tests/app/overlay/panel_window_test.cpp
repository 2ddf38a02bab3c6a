#include "app/overlay/panel_window.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QPainter>
#include <cstdlib>
#include <optional>

#include "support/app_test_support.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"

namespace orvanta {
namespace {

// A transparent picture with one opaque square.
QImage picture(QColor colour, QRect square, QSize size = {120, 80}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(square, colour);
    return image;
}

// The colour at a point of the screen once a frame that should show `expected` there was presented.
// The server has the frame's pixels by then; a compositing manager shows them a little later.
QRgb shownAt(int x, int y, QRgb expected) {
    if (PanelWindow::compositorActive()) {
        testing::runEventsUntil([&] { return testing::screenPixel(x, y) == expected; }, 2000);
    }
    return testing::screenPixel(x, y);
}

class X11PanelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X display";
        }
    }
};

TEST_F(X11PanelWindow, ShowsItsPictureAboveEverythingWithoutTakingFocus) {
    PanelWindow panel("Orvanta Keyboard", true);
    EXPECT_TRUE(panel.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.isClickThrough());
    panel.setPosition(200, 150);
    const QImage first = picture(Qt::red, {10, 10, 40, 40});
    panel.present(first, 1, {});
    panel.show();
    testing::runEventsUntil([&] { return panel.isExposed(); });
    ASSERT_TRUE(panel.isExposed());
    bool presented = false;
    panel.present(first, 1, {}, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(shownAt(200 + 20, 150 + 20, qRgb(255, 0, 0)), qRgb(255, 0, 0));

    // Only the damaged part is repainted: a square drawn outside the damage does not appear.
    QImage next = picture(Qt::red, {10, 10, 40, 40});
    QPainter(&next).fillRect(QRect(70, 10, 20, 20), Qt::blue);
    QPainter(&next).fillRect(QRect(10, 10, 40, 40), Qt::green);
    panel.present(next, 1, QRegion(10, 10, 40, 40));
    EXPECT_EQ(shownAt(200 + 20, 150 + 20, qRgb(0, 255, 0)), qRgb(0, 255, 0));
    panel.present(next, 1, QRegion(70, 10, 20, 20));
    EXPECT_EQ(shownAt(200 + 75, 150 + 15, qRgb(0, 0, 255)), qRgb(0, 0, 255));
}

TEST_F(X11PanelWindow, WithoutACompositorItsShapeFollowsThePicture) {
    if (PanelWindow::compositorActive()) {
        GTEST_SKIP() << "a compositing manager runs";
    }
    PanelWindow panel("Orvanta Pill", false);
    const QImage first = picture(Qt::white, {10, 20, 30, 10});
    panel.present(first, 1, {});
    EXPECT_EQ(panel.shape(), QRegion(10, 20, 30, 10));
    // A change in part of the picture changes only that part of the shape.
    QImage next = picture(Qt::white, {10, 20, 30, 10});
    QPainter(&next).fillRect(QRect(60, 0, 5, 5), Qt::white);
    panel.present(next, 1, QRegion(50, 0, 20, 20));
    EXPECT_EQ(panel.shape(), QRegion(10, 20, 30, 10) + QRegion(60, 0, 5, 5));
}

TEST_F(X11PanelWindow, WithoutACompositorTranslucentPixelsShowTheirColourAndFaintOnesNothing) {
    if (PanelWindow::compositorActive()) {
        GTEST_SKIP() << "a compositing manager runs";
    }
    PanelWindow panel("Orvanta Pill", true);
    panel.setPosition(300, 200);
    // A glass-like square at 60 % and a shadow-like fringe at 15 %.
    const QImage image = picture(QColor(40, 120, 240, 153), {10, 10, 40, 40});
    QImage withFringe = image;
    QPainter(&withFringe).fillRect(QRect(70, 10, 20, 20), QColor(0, 0, 0, 38));
    panel.present(withFringe, 1, {});
    panel.show();
    testing::runEventsUntil([&] { return panel.isExposed(); });
    panel.present(withFringe, 1, {});
    EXPECT_EQ(panel.shape(), QRegion(10, 10, 40, 40));
    const QRgb shown = testing::screenPixel(300 + 20, 200 + 20);
    EXPECT_NEAR(qRed(shown), 40, 2);
    EXPECT_NEAR(qGreen(shown), 120, 2);
    EXPECT_NEAR(qBlue(shown), 240, 2);
}

// Without a compositor the server keeps no pixels of a window it cannot show: what it exposes, the
// window paints again, and nothing it painted already.
TEST_F(X11PanelWindow, AnExposeRepaintsOnlyWhatTheServerLost) {
    if (PanelWindow::compositorActive()) {
        GTEST_SKIP() << "a compositing manager runs";
    }
    PanelWindow panel("Orvanta Pill", true);
    panel.setPosition(400, 300);
    const QImage small = picture(Qt::red, {10, 10, 40, 40});
    panel.present(small, 1, {});
    panel.show();
    testing::runEventsUntil([&] { return panel.isExposed(); });
    ASSERT_TRUE(panel.isExposed());

    // A picture that grows its shape: the server exposes the area the shape gains, which the frame
    // painted right after setting it.
    int seen = panel.exposes();
    const QImage grown = picture(Qt::red, {10, 10, 100, 60});
    panel.present(grown, 1, QRegion(10, 10, 100, 60));
    ASSERT_TRUE(testing::runEventsUntil([&] { return panel.exposes() > seen; }));
    EXPECT_EQ(panel.lastExposeRepaint(), QRegion());
    EXPECT_EQ(testing::screenPixel(400 + 100, 300 + 60), qRgb(255, 0, 0));

    // A window of someone else's shown over part of the panel and taken away again: that part is
    // lost and painted again, and only that part.
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t cover = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, screen->root, 400 + 60, 300 + 20, 30, 20, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    seen = panel.exposes();
    xcb_map_window(c, cover);
    xcb_unmap_window(c, cover);
    xcb_destroy_window(c, cover);
    xcb_flush(c);
    ASSERT_TRUE(testing::runEventsUntil([&] { return panel.exposes() > seen; }));
    EXPECT_EQ(panel.lastExposeRepaint(), QRegion(60, 20, 30, 20));
    EXPECT_EQ(testing::screenPixel(400 + 75, 300 + 30), qRgb(255, 0, 0));
}

// A frame never waits for the server. While the server has taken neither of the last two frames, the
// next ones merge into one that goes once it has, and work waiting for the picture runs only after that
// one is shown.
TEST_F(X11PanelWindow, FramesWhileTheServerIsBusyMergeIntoOneAndNothingWaits) {
    if (PanelWindow::compositorActive()) {
        GTEST_SKIP() << "a compositing manager shows the screen later than the server paints it";
    }
    PanelWindow panel("Orvanta Keyboard", true);
    panel.setPosition(500, 400);
    const QImage red = picture(Qt::red, {0, 0, 120, 80});
    panel.present(red, 1, {});
    panel.show();
    testing::runEventsUntil([&] { return panel.isExposed(); });
    ASSERT_TRUE(panel.isExposed());
    // A round trip: the server has answered everything about the first picture.
    ASSERT_EQ(testing::screenPixel(500 + 60, 400 + 40), qRgb(255, 0, 0));

    // Another client holds the server: it serves nobody else until it lets go.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    xcb_grab_server(other);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));

    const int sent = panel.framesSent();
    int presented = 0;
    std::optional<QRgb> seenByWaiter;
    // Small frames: a held server reads nothing, and a frame that filled the connection would wait.
    auto next = [](const QImage& last, QColor colour, QRect square) {
        QImage image = last;
        QPainter(&image).fillRect(square, colour);
        return image;
    };
    // Two frames go, the second while the server has not taken the first.
    const QImage green = next(red, Qt::green, {0, 0, 20, 20});
    panel.present(green, 1, QRegion(0, 0, 20, 20), [&] { ++presented; });
    const QImage yellow = next(green, Qt::yellow, {20, 0, 20, 20});
    panel.present(yellow, 1, QRegion(20, 0, 20, 20), [&] { ++presented; });
    EXPECT_EQ(presented, 2);
    EXPECT_EQ(panel.framesSent(), sent + 2);
    // Two more merge.
    const QImage blue = next(yellow, Qt::blue, {40, 0, 20, 20});
    panel.present(blue, 1, QRegion(40, 0, 20, 20), [&] { ++presented; });
    const QImage white = next(blue, Qt::white, {60, 0, 20, 20});
    panel.present(white, 1, QRegion(60, 0, 20, 20), [&] { ++presented; });
    panel.whenPainted([&] { seenByWaiter = testing::screenPixel(500 + 70, 400 + 10); }, 5000);
    EXPECT_EQ(presented, 2);
    EXPECT_EQ(panel.framesSent(), sent + 2);

    xcb_ungrab_server(other);
    xcb_disconnect(other);
    ASSERT_TRUE(testing::runEventsUntil([&] { return seenByWaiter.has_value(); }));
    EXPECT_EQ(presented, 4);
    EXPECT_EQ(panel.framesSent(), sent + 3);
    EXPECT_EQ(seenByWaiter, qRgb(255, 255, 255));
    EXPECT_EQ(testing::screenPixel(500 + 10, 400 + 10), qRgb(0, 255, 0));
    EXPECT_EQ(testing::screenPixel(500 + 30, 400 + 10), qRgb(255, 255, 0));
    EXPECT_EQ(testing::screenPixel(500 + 50, 400 + 10), qRgb(0, 0, 255));
    EXPECT_EQ(testing::screenPixel(500 + 100, 400 + 10), qRgb(255, 0, 0));
}

TEST_F(X11PanelWindow, FadesHideAndShowTheWindow) {
    PanelWindow panel("Orvanta Notice", false);
    const QImage square = picture(Qt::white, {0, 0, 10, 10});
    panel.present(square, 1, {});
    panel.show();
    testing::runEventsUntil([&] { return panel.isExposed(); });
    panel.fade(0, 0.05);
    testing::runEventsUntil([&] { return !panel.isVisible(); });
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.targetAlpha(), 0);
    panel.fade(1, 0);
    testing::runEventsUntil([&] { return panel.isVisible(); });
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(X11PanelWindow, WorkWaitingForThePictureRunsOnceItIsOnScreen) {
    PanelWindow panel("Orvanta Keyboard", true);
    panel.setPosition(260, 180);
    const QImage square = picture(Qt::red, {0, 0, 120, 80});
    panel.present(square, 1, {});
    panel.show();
    std::optional<QRgb> seen;
    panel.whenPainted([&] { seen = testing::screenPixel(260 + 30, 180 + 30); }, 5000);
    EXPECT_FALSE(seen);  // never inside the call
    testing::runEventsUntil([&] { return seen.has_value(); });
    EXPECT_EQ(seen, qRgb(255, 0, 0));

    // A window off screen has nothing to wait for.
    panel.hide();
    bool ran = false;
    panel.whenPainted([&] { ran = true; }, 5000);
    EXPECT_FALSE(ran);
    testing::runEventsUntil([&] { return ran; }, 1000);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace orvanta
