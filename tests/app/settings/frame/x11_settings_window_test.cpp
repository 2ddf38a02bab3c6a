#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/settings/cheatsheets/cheatsheets_pane.h"
#include "app/settings/frame/settings_fixture.h"
#include "app/settings/pill/pill_pane.h"
#include "render/board/keyboard_renderer.h"
#include "support/fake_sheet_editor_book.h"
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
    EXPECT_EQ(window.windowTitle(), "Pill \u2014 Orvanta");
    // The sidebar's icons and titles, the pane's controls and the sample pill: far more than a blank
    // window's one or two colours.
    EXPECT_GT(coloursOnScreen(frame), 40);
    const QRect sidebar(shown.sidebar()->mapToGlobal(QPoint(0, 0)), shown.sidebar()->size());
    EXPECT_GT(coloursOnScreen(sidebar), 8);
    window.close();
}

TEST_F(X11SettingsWindow, TheCheatsheetsPaneShowsTheSheetOnScreenAndTakesARenameInItsTable) {
    FakeSheetEditorBook book;
    const auto menu = [](KeyID key, std::string name, std::string group) {
        return Shortcut{Combo(KeyModifiers::command, key),
                        std::nullopt,
                        std::move(name),
                        std::move(group),
                        ShortcutSource::menu,
                        {}};
    };
    book.own["org.example.Writer"] = {menu(KeyID::keyN, "New", "File"), menu(KeyID::keyS, "Save", "File"),
                                      menu(KeyID::keyC, "Copy", "Edit")};
    const AppCandidate writer{"org.example.Writer", "Writer", std::nullopt, std::nullopt};
    AppPickerModel::Parts pickerParts;
    pickerParts.running = [writer] { return std::vector<AppCandidate>{writer}; };
    pickerParts.book = &book;
    pickerParts.includesSheets = true;
    CheatsheetsPaneModel::Parts parts;
    parts.book = &book;
    parts.picker = AppPickerModel::make(std::move(pickerParts));
    LiveSettingsHost live([] { return std::nullopt; }, nullptr);
    parts.host = &live;
    parts.legends = [] { return LegendSet{}; };
    parts.geometry = [] { return KeyboardGeometry::make(KeyboardModel::tenkeyless, PhysicalStandard::ansi); };
    parts.isRunning = [](const std::string&) { return true; };
    auto pane = CheatsheetsPaneModel::make(std::move(parts));
    settings->attach(SettingsPane::pill, std::make_shared<PillPane>());
    settings->attach(SettingsPane::cheatsheets, pane);

    SettingsWindowController shown(*settings, live);
    shown.show(SettingsPane::cheatsheets, writer);
    QWidget& window = shown.window();
    ASSERT_TRUE(runEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    auto* view = dynamic_cast<CheatsheetsPaneView*>(shown.view(SettingsPane::cheatsheets));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runEventsUntil([&] { return view->table()->rowCount() == 3; }));
    runEventsUntil([] { return false; }, 300);
    saveScreen("settings-cheatsheets");
    EXPECT_EQ(window.windowTitle(), "Cheatsheets \u2014 Orvanta");
    const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
    // The controls, the fill preview's board and the table's rows.
    EXPECT_GT(coloursOnScreen(frame), 40);
    const QRect table(view->table()->mapToGlobal(QPoint(0, 0)), view->table()->size());
    EXPECT_GT(coloursOnScreen(table), 4);

    // The fill preview shows the Ctrl shortcuts applications take here, and lights Ctrl with them: on
    // screen its left Ctrl cap stands apart from the unlit Alt cap, and Super looks as Alt does.
    const FillPreview& preview = view->preview();
    EXPECT_EQ(FillPreview::face(FillMode::dimmed).face, BoardFace::cheatsheet(KeyModifiers::control, false));
    const auto capColour = [&](KeyID key) {
        const std::optional<QRectF> cap = preview.renderer().capFrame(key);
        EXPECT_TRUE(cap.has_value()) << rawValue(key);
        const QPoint origin = preview.mapToGlobal(preview.pictureOrigin()) + QPoint(6, 6);
        const QRect region = cap.value_or(QRectF()).translated(origin).toAlignedRect().adjusted(2, 2, -2, -2);
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, region.x(), region.y(), region.width(), region.height())
                                .toImage();
        double red = 0, green = 0, blue = 0;
        const double count = std::max(1, shot.width() * shot.height());
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                red += qRed(pixel), green += qGreen(pixel), blue += qBlue(pixel);
            }
        return std::array<double, 3>{red / count, green / count, blue / count};
    };
    const auto apart = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    const auto ctrl = capColour(KeyID::controlLeft), alt = capColour(KeyID::altLeft),
               super = capColour(KeyID::metaLeft);
    EXPECT_GT(apart(ctrl, alt), 3 * apart(super, alt))
        << "Ctrl " << apart(ctrl, alt) << " and Super " << apart(super, alt) << " apart from Alt";

    // The person types a new name into the Save row.
    QTableWidgetItem* name = view->table()->item(1, 1);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Save");
    view->table()->editItem(name);
    ASSERT_TRUE(view->table()->isEditing());
    auto* editor = view->table()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Keep Safe");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    ASSERT_TRUE(runEventsUntil([&] { return book.sheets.contains("org.example.Writer"); }));
    EXPECT_EQ(book.sheets.at("org.example.Writer").renamed.begin()->second, "Keep Safe");
    ASSERT_TRUE(runEventsUntil([&] { return view->table()->item(1, 1)->text() == "Keep Safe"; }));
    EXPECT_EQ(view->table()->item(1, 1)->toolTip(), "Save");
    window.close();
}

}  // namespace
}  // namespace orvanta::testing
