#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "app/overlay/layer_host.h"
#include "app/overlay/panel_window.h"
#include "app/overlay/pointer_monitor_installer.h"
#include "app/presentation/mouse_overlay_controller.h"
#include "app/presentation/presentation_copy.h"
#include "app/presentation/spotlight_controller.h"
#include "app/shell/hot_keys.h"
#include "core/pointer/effect_curves.h"
#include "input/x11/x11_connection.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/fake_pointer_aids.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"
#include "support/x11_test_env.h"
#include "system/loop/qt_main_loop.h"

namespace orvanta {
namespace {

// The screen as a screenshot sees it, in toolkit points from the top left.
QImage grab(int x, int y, int width, int height) {
    return QGuiApplication::primaryScreen()->grabWindow(0, x, y, width, height).toImage();
}

int countDiffering(const QImage& image, QRgb background) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    return count;
}

int brightness(QRgb pixel) {
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// A white window under everything, so that dimming and drawing show against a known colour.
class X11PointerAids : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        backdrop.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        backdrop.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        backdrop.setPalette(palette);
        backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop.show();
        ASSERT_TRUE(
            testing::runEventsUntil([] { return testing::screenPixel(5, 5) == qRgb(255, 255, 255); }));
        screens = ScreenInfo::live();
        ASSERT_FALSE(screens.empty());
        height = screens[0].frame.height;
    }

    // Global points (y up) of a toolkit point (y down) on the primary display.
    double up(double toolkitY) const { return height - toolkitY; }

    QWidget backdrop;
    std::vector<ScreenInfo> screens;
    double height = 0;
    testing::HandPointerMonitors hand;
    double now = 0;
    PointerWatcher watcher{hand.monitors(), [this] { return now; }};
    MouseSettings settings;
    // Effect panels animate on this clock, which stands still until a test moves it: what a screenshot
    // catches then does not hang on how soon a loaded machine maps a window. An eighth of a second in,
    // a ripple has grown past its first size and is still opaque.
    std::shared_ptr<testing::HandMediaClock> rippleClock = std::make_shared<testing::HandMediaClock>();
};

// The live road: the X server's pointer events through the program's monitors.
class X11LivePointerAids : public X11PointerAids {
protected:
    void SetUp() override {
        X11PointerAids::SetUp();
        if (IsSkipped())
            return;
        auto opened = X11Connection::open(&loop);
        ASSERT_TRUE(opened);
        x11 = *opened;
        live = std::make_unique<PointerWatcher>(
            PointerWatcher::Monitors::from(PointerMonitorInstaller::live(x11)), [this] { return now; });
    }

    QtMainLoop loop;
    std::shared_ptr<X11Connection> x11;
    std::unique_ptr<PointerWatcher> live;
};

TEST_F(X11LivePointerAids, ClicksRippleInTheEffectsWindowAndTheSpotlightFollowsThePointer) {
    settings.clicksInPill = true;
    std::vector<MouseClick> clicks;
    MouseOverlayController mouse(
        [this] { return settings; }, [] { return MouseColours::canvas(); }, [this] { return screens; }, *live,
        [this] { return now; }, [] { return AccessibilityDisplayOptions{}; },
        [this](MousePanel::Role role) { return std::make_unique<MousePanel>(role, rippleClock); });
    mouse.onClick = [&](const MouseClick& click) { clicks.push_back(click); };
    mouse.overlayShownChanged(true);
    ASSERT_TRUE(testing::run("xdotool mousemove 700 400"));
    testing::runEventsUntil([] { return false; }, 200);
    ASSERT_TRUE(testing::run("xdotool click 3"));
    ASSERT_TRUE(testing::runEventsUntil([&] { return !clicks.empty(); }));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].button, MouseButton::right());
    // The ripple, held grown and opaque, shows around the click however late the effects window maps.
    rippleClock->time = 0.125;
    EXPECT_TRUE(testing::runEventsUntil(
        [] { return countDiffering(grab(650, 350, 100, 100), qRgb(255, 255, 255)) > 100; }));

    SpotlightController spotlight([this] { return settings; }, [this] { return screens; }, *live,
                                  [this] { return now; },
                                  [](MousePanel::Role role) { return std::make_unique<MousePanel>(role); });
    spotlight.toggleFromMenu();
    EXPECT_TRUE(testing::runEventsUntil([] { return brightness(testing::screenPixel(1100, 900)) < 300; }));
    EXPECT_EQ(testing::screenPixel(700, 400), qRgb(255, 255, 255));
    ASSERT_TRUE(testing::run("xdotool mousemove 1100 900"));
    EXPECT_TRUE(
        testing::runEventsUntil([] { return testing::screenPixel(1100, 900) == qRgb(255, 255, 255); }));
    EXPECT_LT(brightness(testing::screenPixel(700, 400)), 300);
    spotlight.toggleFromMenu();
    EXPECT_TRUE(
        testing::runEventsUntil([] { return testing::screenPixel(700, 400) == qRgb(255, 255, 255); }, 3000));
}

TEST_F(X11PointerAids, AClickRipplesInTheEffectsWindowAndTheWindowGoesAfterwards) {
    std::vector<MousePanel*> made;
    MouseOverlayController controller([this] { return settings; }, [] { return MouseColours::canvas(); },
                                      [this] { return screens; }, watcher, [this] { return now; },
                                      [] { return AccessibilityDisplayOptions{}; },
                                      [&](MousePanel::Role role) {
                                          auto panel = std::make_unique<MousePanel>(role, rippleClock);
                                          made.push_back(panel.get());
                                          return panel;
                                      });
    controller.overlayShownChanged(true);
    ASSERT_TRUE(countDiffering(grab(350, 250, 100, 100), qRgb(255, 255, 255)) == 0);

    hand.click(400, up(300));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->window().title().toStdString(), PresentationCopy::Windows::mouseEffects());
    EXPECT_TRUE(made[0]->window().isClickThrough());
    // Held grown and opaque, the ripple shows around the click and nowhere else, however late the window
    // maps.
    rippleClock->time = 0.125;
    EXPECT_TRUE(testing::runEventsUntil(
        [] { return countDiffering(grab(350, 250, 100, 100), qRgb(255, 255, 255)) > 100; }));
    EXPECT_EQ(countDiffering(grab(600, 250, 100, 100), qRgb(255, 255, 255)), 0);
    // Once it has faded the panel hides, and keeps no picture of the display while hidden.
    const QSize display = made[0]->host().compositor().pixelSize();
    EXPECT_GE(display.width(), 800);
    rippleClock->time = EffectCurves::rippleDuration + 0.5;
    EXPECT_TRUE(testing::runEventsUntil([&] { return !made[0]->isShown(); }));
    EXPECT_EQ(made[0]->host().compositor().pixelSize(), QSize(1, 1));
    // The next click paints its picture afresh: the ripple shows, in the same panel.
    hand.click(600, up(300));
    rippleClock->time += 0.125;
    EXPECT_TRUE(testing::runEventsUntil(
        [] { return countDiffering(grab(550, 250, 100, 100), qRgb(255, 255, 255)) > 100; }));
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->host().compositor().pixelSize(), display);
}

TEST_F(X11PointerAids, TheSpotlightDimsAllButTheHoleFollowsThePointerAndFadesOut) {
    std::vector<MousePanel*> made;
    SpotlightController spotlight([this] { return settings; }, [this] { return screens; }, watcher,
                                  [this] { return now; },
                                  [&](MousePanel::Role role) {
                                      auto panel = std::make_unique<MousePanel>(role);
                                      made.push_back(panel.get());
                                      return panel;
                                  });
    hand.location = {400, up(300)};
    spotlight.toggleFromMenu();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0]->window().title().toStdString(), PresentationCopy::Windows::spotlight());
    EXPECT_TRUE(testing::runEventsUntil([] { return brightness(testing::screenPixel(1000, 700)) < 300; }));
    EXPECT_EQ(testing::screenPixel(400, 300), qRgb(255, 255, 255));  // the hole

    hand.move(1200, up(500));
    EXPECT_TRUE(
        testing::runEventsUntil([] { return testing::screenPixel(1200, 500) == qRgb(255, 255, 255); }));
    EXPECT_LT(brightness(testing::screenPixel(400, 300)), 300);

    spotlight.toggleFromMenu();
    EXPECT_TRUE(testing::runEventsUntil([&] { return !made[0]->isShown(); }, 3000));
    EXPECT_TRUE(
        testing::runEventsUntil([] { return testing::screenPixel(1000, 700) == qRgb(255, 255, 255); }));
    EXPECT_TRUE(hand.live.empty());
    // Off, it keeps no picture of the display.
    EXPECT_EQ(made[0]->host().compositor().pixelSize(), QSize(1, 1));
}

TEST_F(X11PointerAids, TheHoldHotKeyShowsTheSpotlightWhileHeld) {
    QtMainLoop loop;
    auto x11 = X11Connection::open(&loop);
    ASSERT_TRUE(x11);
    auto platform = std::make_shared<X11HotKeyPlatform>(*x11);
    const RegisterHoldHotKey hold = registerHoldHotKeyWith(platform);
    SpotlightController spotlight([this] { return settings; }, [this] { return screens; }, watcher,
                                  [this] { return now; },
                                  [](MousePanel::Role role) { return std::make_unique<MousePanel>(role); });
    // Control, option and S.
    int released = 0;
    auto key = hold(
        HotKeyCombo{1, HotKeyModifiers::control | HotKeyModifiers::option},
        [&] { spotlight.shortcutPressed(HoldHotKey::eventTime()); },
        [&] {
            spotlight.shortcutReleased(HoldHotKey::eventTime());
            ++released;
        });
    ASSERT_NE(key, nullptr);
    hand.location = {300, up(300)};

    ASSERT_TRUE(testing::run("xdotool keydown ctrl+alt+s"));
    EXPECT_TRUE(testing::runEventsUntil([&] { return spotlight.isOn(); }));
    EXPECT_TRUE(testing::runEventsUntil([] { return brightness(testing::screenPixel(1000, 700)) < 300; }));
    testing::runEventsUntil([] { return false; }, 600);  // held well past a tap
    ASSERT_TRUE(testing::run("xdotool keyup s keyup alt keyup ctrl"));
    EXPECT_TRUE(testing::runEventsUntil([&] { return !spotlight.isOn(); }));
    EXPECT_TRUE(
        testing::runEventsUntil([] { return testing::screenPixel(1000, 700) == qRgb(255, 255, 255); }));

    // A tap leaves it on, once its release is handled.
    ASSERT_TRUE(testing::runEventsUntil([&] { return released == 1; }));
    ASSERT_TRUE(testing::run("xdotool key ctrl+alt+s"));
    EXPECT_TRUE(testing::runEventsUntil([&] { return released == 2; }));
    EXPECT_TRUE(spotlight.isOn());
    spotlight.stop();
}

}  // namespace
}  // namespace orvanta
