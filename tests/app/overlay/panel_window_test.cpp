#include "app/overlay/panel_window.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"
#include "support/temporary_folder.h"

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
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        }
    }
};

TEST_F(X11PanelWindow, ShowsItsPictureAboveEverythingWithoutTakingFocus) {
    // What the X server holds of every kind of panel window: X11OverlayPanels.TitlesAndWhoTakesClicks.
    PanelWindow panel("Orvanta Keyboard", true);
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
        ORVANTA_CANNOT_RUN_HERE("a compositing manager runs");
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
        ORVANTA_CANNOT_RUN_HERE("a compositing manager runs");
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
        ORVANTA_CANNOT_RUN_HERE("a compositing manager runs");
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
    // The rows it copied for the repaint are not kept: exposes come rarely, and a panel's were held for
    // the rest of the program, as large as its picture.
    EXPECT_EQ(panel.rowBytesKept(), 0u);
}

// The window's own pixels in `area` as the server holds them, whether or not a compositing manager
// has shown them yet; a round trip, so everything sent before is in.
QImage windowPixels(const QWindow& window, QRect area) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    QImage pixels(area.size(), QImage::Format_ARGB32);
    pixels.fill(0);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()), int16_t(area.x()),
                      int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr);
    if (image != nullptr && xcb_get_image_data_length(image) >= int(pixels.sizeInBytes())) {
        std::memcpy(pixels.bits(), xcb_get_image_data(image), std::size_t(pixels.sizeInBytes()));
    }
    std::free(image);
    return pixels;
}

// The colour of one of the window's pixels, as windowPixels reads it.
QRgb windowPixel(const QWindow& window, int x, int y) {
    return windowPixels(window, QRect(x, y, 1, 1)).pixel(0, 0) | 0xff000000u;
}

// The two ways a frame's pixels take to the server: in memory it maps too, and through the connection
// (for a server that cannot map ours; ORVANTA_NO_SHARED_MEMORY forces it).
struct Way {
    const char* name;
    bool shared;
};
constexpr Way ways[] = {{"shared memory", true}, {"the connection", false}};

// A panel that sends its frames the given way.
class WayOfPixels {
public:
    explicit WayOfPixels(const Way& way) {
        environment_.set("ORVANTA_NO_SHARED_MEMORY", way.shared ? nullptr : "1");
    }

private:
    testing::ScopedEnvironment environment_;
};

// Sends frames of `image` (a corner of it damaged) with a round trip after each, until the way of
// pixels is set up: the server maps the segments a first frame offers before the next.
void settle(PanelWindow& panel, const QImage& image) {
    for (int i = 0; i < 2; ++i) {
        panel.present(image, 1, QRegion(0, 0, 1, 1));
        testing::screenPixel(0, 0);
    }
}

// A frame never waits for the server. While the server has taken neither of the last two frames, the
// next ones merge into one that goes once it has, and work waiting for the picture runs only after that
// one is shown. Pixels of a frame that the server has yet to read are never overwritten by a later one.
TEST_F(X11PanelWindow, FramesWhileTheServerIsBusyMergeIntoOneAndNothingWaits) {
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const WayOfPixels wayOfPixels(way);
        PanelWindow panel("Orvanta Keyboard", true);
        panel.setPosition(500, 400);
        const QImage red = picture(Qt::red, {0, 0, 120, 80});
        panel.present(red, 1, {});
        panel.show();
        testing::runEventsUntil([&] { return panel.isExposed(); });
        ASSERT_TRUE(panel.isExposed());
        settle(panel, red);
        EXPECT_EQ(panel.sharedPixels(), way.shared);
        // A round trip: the server has answered everything about the first picture.
        ASSERT_EQ(windowPixel(panel, 60, 40), qRgb(255, 0, 0));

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
        EXPECT_EQ(panel.sharedPixels(), way.shared);
        const QImage yellow = next(green, Qt::yellow, {20, 0, 20, 20});
        panel.present(yellow, 1, QRegion(20, 0, 20, 20), [&] { ++presented; });
        EXPECT_EQ(panel.sharedPixels(), way.shared);
        EXPECT_EQ(presented, 2);
        EXPECT_EQ(panel.framesSent(), sent + 2);
        // Two more merge.
        const QImage blue = next(yellow, Qt::blue, {40, 0, 20, 20});
        panel.present(blue, 1, QRegion(40, 0, 20, 20), [&] { ++presented; });
        const QImage white = next(blue, Qt::white, {60, 0, 20, 20});
        panel.present(white, 1, QRegion(60, 0, 20, 20), [&] { ++presented; });
        panel.whenPainted([&] { seenByWaiter = windowPixel(panel, 70, 10); }, 5000);
        EXPECT_EQ(presented, 2);
        EXPECT_EQ(panel.framesSent(), sent + 2);

        xcb_ungrab_server(other);
        xcb_disconnect(other);
        ASSERT_TRUE(testing::runEventsUntil([&] { return seenByWaiter.has_value(); }));
        EXPECT_EQ(presented, 4);
        EXPECT_EQ(panel.framesSent(), sent + 3);
        EXPECT_EQ(seenByWaiter, qRgb(255, 255, 255));
        EXPECT_EQ(windowPixel(panel, 10, 10), qRgb(0, 255, 0));
        EXPECT_EQ(windowPixel(panel, 30, 10), qRgb(255, 255, 0));
        EXPECT_EQ(windowPixel(panel, 50, 10), qRgb(0, 0, 255));
        EXPECT_EQ(windowPixel(panel, 100, 10), qRgb(255, 0, 0));
    }
}

// A picture of noise, every pixel different; without a compositor opaque enough to be all shape.
QImage noise(QSize size, std::uint32_t seed, bool composited, bool opaque = false) {
    std::mt19937 random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const std::uint32_t value = random();
            const int alpha = opaque ? 255 : composited ? int(value >> 24) : 128 + int(value >> 25);
            line[x] = qPremultiply(
                qRgba(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff), alpha));
        }
    }
    return image;
}

// How many of the window's pixels differ from what `shown` makes the window show: its premultiplied
// pixels with a compositor, their colour at full strength without one.
int differences(const QImage& window, const QImage& shown, bool composited) {
    const QImage expected = composited ? shown : shown.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = composited ? 0xffffffffu : 0x00ffffffu;
    int count = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            count += (window.pixel(x, y) & mask) != (expected.pixel(x, y) & mask) ? 1 : 0;
        }
    }
    return count;
}

// Each rectangle of a frame's damage arrives whole and in its place, whatever its size and whichever
// way it takes; what is outside the damage keeps the last frame's pixels. A window made again (its
// old segments and fences gone with it), and one shown again after its shared memory went while it was
// off screen, show their frames as well, in shared memory again where the server maps it.
TEST_F(X11PanelWindow, EveryRectangleOfAFrameArrivesWhole) {
    const bool composited = PanelWindow::compositorActive();
    const QSize size(150, 90);
    const QRegion damage = QRegion(0, 0, 7, 5) + QRegion(10, 3, 33, 17) + QRegion(50, 40, 70, 41) +
                           QRegion(149, 0, 1, 90) + QRegion(3, 60, 1, 1);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const WayOfPixels wayOfPixels(way);
        PanelWindow panel("Orvanta Keyboard", true);
        panel.setPosition(600, 300);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round == 0 ? "first window" : round == 1 ? "window made again" : "memory let go");
            const QImage before = noise(size, 7 + round, composited);
            panel.present(before, 1, {});
            panel.show();
            ASSERT_TRUE(testing::runEventsUntil([&] { return panel.isExposed(); }));
            if (round == 2) {
                // Shown again, a window's owner paints it whole (see LayerHost::dropPictures).
                panel.present(before, 1, QRegion(before.rect()));
            }
            settle(panel, before);
            EXPECT_EQ(panel.sharedPixels(), way.shared);
            ASSERT_EQ(differences(windowPixels(panel, QRect(QPoint(0, 0), size)), before, composited), 0);

            // The second frame of the window made again is opaque, as a board's frames mostly are.
            const QImage after = noise(size, 70 + round, composited, round == 1);
            const int sent = panel.framesSent();
            panel.present(after, 1, damage);
            EXPECT_EQ(panel.framesSent(), sent + 1);
            EXPECT_EQ(panel.sharedPixels(), way.shared);
            QImage shown = before;
            QPainter painter(&shown);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& rect : damage) {
                painter.drawImage(rect, after, rect);
            }
            painter.end();
            EXPECT_EQ(differences(windowPixels(panel, QRect(QPoint(0, 0), size)), shown, composited), 0);
            if (round == 0) {
                panel.destroy();
            } else {
                panel.hide();
                panel.dropSharedMemory();
            }
        }
    }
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
