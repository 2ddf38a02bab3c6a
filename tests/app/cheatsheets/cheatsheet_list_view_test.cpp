#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include "app/cheatsheets/cheatsheet_list_panel.h"
#include "app/cheatsheets/cheatsheet_list_view.h"
#include "app/cheatsheets/glyph_flow.h"
#include "app/cheatsheets/list_search_field.h"
#include "support/app_test_support.h"
#include "support/fake_cheatsheet_list_book.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;

Shortcut entry(KeyModifiers modifiers, KeyID key, std::string name, std::string group,
               ShortcutSource source = ShortcutSource::menu) {
    return Shortcut{Combo(modifiers, key), std::nullopt, std::move(name),
                    std::move(group),      source,       std::nullopt};
}

void press(QWidget& widget, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &up);
}

struct Fixture {
    testing::FakeCheatsheetListBook book;
    std::vector<std::optional<Combo>> previews;
    std::optional<CheatsheetListModel> model;
    std::unique_ptr<CheatsheetListPanel> panel;
    std::vector<CheatsheetExportFormat> exports;
    int closed = 0;

    explicit Fixture(std::vector<Shortcut> entries) {
        book.shortcuts =
            AppShortcuts("org.example.Notes", "Notes", std::move(entries), {}, CommandKeyMap::us());
        model.emplace(
            book, [] { return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi); },
            [] { return LegendSet{}; }, [this](std::optional<Combo> combo) { previews.push_back(combo); });
        panel = std::make_unique<CheatsheetListPanel>(*model);
        panel->onExport = [this](CheatsheetExportFormat format) { exports.push_back(format); };
        panel->onClose = [this] {
            EXPECT_EQ(model->selection(), std::nullopt);  // the model closed first
            ++closed;
        };
        model->reopen();
    }
    CheatsheetListView& view() { return panel->view(); }
    std::vector<QString> listed() {
        std::vector<QString> texts;
        for (int i = 0; i < view().list().count(); ++i)
            texts.push_back(view().list().item(i)->text());
        return texts;
    }
};

std::vector<Shortcut> notes() {
    return {entry(cmd, KeyID::keyS, "Save", "File"), entry(shift | cmd, KeyID::keyS, "Save As", "File"),
            entry(cmd, KeyID::keyC, "Copy", "Edit")};
}

TEST(CheatsheetListView, ListsTheShortcutsByMenuAndFollowsTheSearch) {
    Fixture f(notes());
    EXPECT_TRUE(f.view().showsList());
    EXPECT_EQ(f.listed(), (std::vector<QString>{"File", "Save", "Save As", "Edit", "Copy"}));
    EXPECT_EQ(f.view().appNameLabel().text(), "Notes");
    EXPECT_EQ(f.view().countLabel().text(), "3 shortcuts");
    EXPECT_EQ(f.view().searchField().placeholderText(), "Search Notes shortcuts");
    EXPECT_EQ(f.view().searchField().objectName(), "orvanta.cheatsheet-list.search");
    EXPECT_TRUE(f.view().exportButton().isEnabled());

    // Typing goes to the model as it is typed; Down and Up move its selection.
    press(f.view().searchField(), Qt::Key_S, "s");
    press(f.view().searchField(), Qt::Key_A, "a");
    EXPECT_EQ(f.model->query(), "sa");
    EXPECT_EQ(f.listed(), (std::vector<QString>{"File", "Save", "Save As"}));
    EXPECT_EQ(f.view().countLabel().text(), "2 of 3");
    EXPECT_EQ(f.model->selected()->name, "Save");
    press(f.view().searchField(), Qt::Key_Down);
    EXPECT_EQ(f.model->selected()->name, "Save As");
    EXPECT_EQ(f.view().searchField().text(), "sa");
    press(f.view().searchField(), Qt::Key_Up);
    EXPECT_EQ(f.model->selected()->name, "Save");

    // A search without matches shows the model's sentence instead of the list.
    press(f.view().searchField(), Qt::Key_Q, "q");
    EXPECT_FALSE(f.view().showsList());
    EXPECT_EQ(f.view().emptyLabel().text().toStdString(),
              "No Notes shortcut matches “saq”. Try a menu name or Ctrl.");
    EXPECT_EQ(f.view().countLabel().text(), "0 of 3");

    // Escape clears the search and leaves the panel open; a second one closes it.
    press(f.view().searchField(), Qt::Key_Escape);
    EXPECT_EQ(f.model->query(), "");
    EXPECT_EQ(f.view().searchField().text(), "");
    EXPECT_EQ(f.closed, 0);
    press(f.view().searchField(), Qt::Key_Escape);
    EXPECT_EQ(f.closed, 1);
}

TEST(CheatsheetListView, AClickSelectsARowAndTheRowsShowTheirKeys) {
    Fixture f(notes());
    const int saveAs = 2;
    QListWidget& list = f.view().list();
    EXPECT_EQ(list.focusPolicy(), Qt::NoFocus);
    Q_EMIT list.clicked(list.model()->index(saveAs, 0));
    EXPECT_EQ(f.model->selected()->name, "Save As");
    Q_EMIT list.clicked(list.model()->index(0, 0));  // a section header
    EXPECT_EQ(f.model->selected()->name, "Save As");
    EXPECT_EQ(list.item(saveAs)->data(Qt::ToolTipRole).toString(), "Save As");
    EXPECT_FALSE(list.item(saveAs)->data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    // Steps apart by one space, the caps of a step joined by "+".
    const std::vector<std::vector<KeyCapText>> twoSteps{{KeyCapText::text("Ctrl"), KeyCapText::text("K")},
                                                        {KeyCapText::text("Super"), KeyCapText::text("C")}};
    EXPECT_EQ(CheatsheetListView::keysText(twoSteps), "Ctrl+K Super+C");
}

// With more rows than the list's height, the vertical scroll bar takes its room from the rows, which
// still span the viewport exactly: nothing to scroll sideways.
TEST(CheatsheetListView, ALongListScrollsOnlyUpAndDown) {
    std::vector<Shortcut> many;
    for (KeyID key :
         {KeyID::keyA, KeyID::keyB, KeyID::keyC, KeyID::keyD, KeyID::keyE, KeyID::keyF, KeyID::keyG,
          KeyID::keyH, KeyID::keyI, KeyID::keyJ, KeyID::keyK, KeyID::keyL, KeyID::keyM, KeyID::keyN})
        many.push_back(entry(cmd, key, "A rather long menu item name " + std::string(rawValue(key)), "Edit"));
    Fixture f(many);
    f.panel->resize(380, 360);
    f.panel->show();
    QListWidget& list = f.view().list();
    ASSERT_TRUE(testing::runEventsUntil([&] { return list.verticalScrollBar()->isVisible(); }, 3000));
    QApplication::processEvents();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    EXPECT_EQ(list.visualItemRect(list.item(1)).right(), list.viewport()->width() - 1);
}

TEST(CheatsheetListView, AnApplicationWithoutShortcutsCannotBeExported) {
    Fixture f({});
    EXPECT_FALSE(f.view().exportButton().isEnabled());
    EXPECT_FALSE(f.view().showsList());
    EXPECT_EQ(f.view().countLabel().text(), "0 shortcuts");
    f.book.reading = true;
    f.model->shortcutsChanged();
    EXPECT_EQ(f.view().emptyLabel().text(), "Reading Notes menus…");
    EXPECT_FALSE(f.view().emptySpinner().isHidden());
    EXPECT_TRUE(f.view().headerSpinner().isHidden());
    // An export in progress shows, and leaves the menu as it was.
    f.book.reading = false;
    f.book.shortcuts = AppShortcuts("org.example.Notes", "Notes", notes(), {}, CommandKeyMap::us());
    f.model->shortcutsChanged();
    f.model->exportStarted();
    EXPECT_FALSE(f.view().exportIndicator().isHidden());
    EXPECT_TRUE(f.view().exportButton().isEnabled());
    f.model->exportFinished();
    EXPECT_TRUE(f.view().exportIndicator().isHidden());
    // The menu's items ask for their own format.
    const auto actions = f.view().exportButton().menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text().toStdString(), "PNG…");
    EXPECT_EQ(actions[1]->text().toStdString(), "PDF…");
    actions[1]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(f.exports, (std::vector<CheatsheetExportFormat>{CheatsheetExportFormat::pdf,
                                                              CheatsheetExportFormat::png}));
}

TEST(CheatsheetListView, FreeKeysFlowInRowsAndGreyTheDesktopsOwn) {
    Fixture f(notes());
    const std::vector<SystemShortcut> system{{1, "Lock Screen", KeySignature(cmd, std::nullopt, "l"), true}};
    f.book.systemIndex = SystemShortcutIndex(system, CommandKeyMap::us());
    f.model->shortcutsChanged();
    f.view().freeKeysTab().click();
    EXPECT_TRUE(f.model->showFreeKeys());
    EXPECT_TRUE(f.view().showsFreeKeys());
    QWidget* content = f.view().freeKeysContent();
    ASSERT_NE(content, nullptr);
    int glyphs = 0;
    int taken = 0;
    for (const QWidget* child : content->findChildren<QWidget*>()) {
        const auto* glyph = dynamic_cast<const KeyGlyphView*>(child);
        if (!glyph)
            continue;
        ++glyphs;
        if (glyph->taken()) {
            ++taken;
            EXPECT_EQ(glyph->text(), "L");
        }
        EXPECT_NE(glyph->text(), "S");  // Save has it
    }
    EXPECT_GT(glyphs, 30);
    EXPECT_EQ(taken, 1);
    bool flows = false;
    for (const QLayout* layout : content->findChildren<QLayout*>())
        flows = flows || dynamic_cast<const GlyphFlow*>(layout) != nullptr;
    EXPECT_TRUE(flows);
    bool usedBy = false;
    for (const QLabel* label : content->findChildren<QLabel*>())
        usedBy = usedBy || label->text() == "Used by Linux";
    EXPECT_TRUE(usedBy);
    // Typing goes back to the shortcuts.
    press(f.view().searchField(), Qt::Key_C, "c");
    EXPECT_FALSE(f.model->showFreeKeys());
    EXPECT_TRUE(f.view().showsList());
}

}  // namespace
}  // namespace orvanta
