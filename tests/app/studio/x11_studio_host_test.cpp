#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include "app/studio/studio_host.h"
#include "support/app_test_support.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"

namespace orvanta::testing {
namespace {

template <typename Dialog>
Dialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

int studioColoursOnScreen(const QRect& region) {
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, region.x(), region.y(), region.width(), region.height())
                            .toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    return static_cast<int>(colours.size());
}

TEST(X11StudioHost, TheDeleteQuestionShowsOnTheWindowAndAnswersItsButton) {
    QWidget window;
    window.resize(640, 420);
    window.show();
    ASSERT_TRUE(runEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    std::optional<int> pid;
    LiveStudioHost host([] { return std::nullopt; }, [&](int32_t p) { pid = p; });

    std::optional<bool> answer;
    host.ask(StudioQuestion::deleting("Night", {"Work"}, true), &window, [&](bool yes) { answer = yes; });
    EXPECT_FALSE(answer) << "attached to a window, the question answers later";
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(runEventsUntil([&] { return (alert = shownDialog<QMessageBox>()) != nullptr; }));
    ASSERT_TRUE(runEventsUntil([&] { return alert->windowHandle() && alert->windowHandle()->isExposed(); }));
    runEventsFor(300);
    saveScreen("studio-delete-question");
    EXPECT_EQ(alert->text().toStdString(), "Delete the theme \u201CNight\u201D?");
    // Words and buttons drawn, not a black box.
    EXPECT_GT(studioColoursOnScreen(QRect(alert->mapToGlobal(QPoint(0, 0)), alert->size())), 8);
    QAbstractButton* confirm = nullptr;
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Delete")
            confirm = button;
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    ASSERT_TRUE(runEventsUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);

    // The export panel keeps its own question before replacing a file; cancelled, it answers none.
    std::optional<std::optional<std::filesystem::path>> chosen;
    host.chooseExportDestination(&window, "Night.orvantatheme", [&](auto path) { chosen = path; });
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(runEventsUntil([&] { return (panel = shownDialog<QFileDialog>()) != nullptr; }));
    EXPECT_FALSE(panel->testOption(QFileDialog::DontConfirmOverwrite));
    panel->reject();
    ASSERT_TRUE(runEventsUntil([&] { return chosen.has_value(); }));
    EXPECT_FALSE(*chosen);

    // With nobody known in front before, closing gives the keyboard to no one.
    host.windowClosed();
    EXPECT_FALSE(pid);
    window.close();
}

}  // namespace
}  // namespace orvanta::testing
