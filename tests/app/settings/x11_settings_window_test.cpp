#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include "app/settings/pill_pane.h"
#include "app/settings/settings_fixture.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"

namespace orvanta::testing {
namespace {

// The distinct colours of a region of the screen as the X server shows it, counted on a coarse grid.
int coloursOnScreen(const QRect& region) {
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, region.x(), region.y(), region.width(), region.height())
                            .toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    return static_cast<int>(colours.size());
}

class X11SettingsWindow : public SettingsTest {};

TEST_F(X11SettingsWindow, TheWindowShowsItsSidebarAndThePillPaneOnScreen) {
    settings->attach(SettingsPane::pill, std::make_shared<PillPane>());
    attach(SettingsPane::cheatsheets);
    LiveSettingsHost live([] { return std::nullopt; }, nullptr);
    SettingsWindowController shown(*settings, live);
    shown.show(SettingsPane::general);  // not in this run: Pill opens instead
    QWidget& window = shown.window();
    ASSERT_TRUE(runEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    runEventsUntil([] { return false; }, 300);
    saveScreen("settings-window");
    const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_EQ(window.windowTitle(), "Pill");
    // The sidebar's icons and titles, the pane's controls and the sample pill: far more than a blank
    // window's one or two colours.
    EXPECT_GT(coloursOnScreen(frame), 40);
    const QRect sidebar(shown.sidebar()->mapToGlobal(QPoint(0, 0)), shown.sidebar()->size());
    EXPECT_GT(coloursOnScreen(sidebar), 8);
    window.close();
}

}  // namespace
}  // namespace orvanta::testing
