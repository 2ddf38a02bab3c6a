#include "app/settings/shortcuts/shortcuts_pane.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "app/settings/frame/settings_footer.h"
#include "app/settings/recorder/shortcut_picker.h"
#include "app/settings/recorder/shortcut_recorder.h"
#include "shortcuts_pane_fixture.h"
#include "support/app_test_support.h"

namespace orvanta::testing {
namespace {

// Picks a key in the row's "Pick instead" list, keeping the modifiers, as a person would; none clears.
void pick(ShortcutPicker& picker, std::optional<KeyID> key) {
    QComboBox& keys = picker.keyPicker();
    const int index = key ? keys.findData(QString::fromUtf8(rawValue(*key).data())) : 0;
    ASSERT_GE(index, 0);
    keys.setCurrentIndex(index);
    Q_EMIT keys.activated(index);
}

// Whether the widget as drawn holds red text.
bool drawsRed(QWidget& widget) {
    widget.adjustSize();
    const QImage picture = widget.grab().toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.red() > 150 && colour.green() < 90 && colour.blue() < 90)
                return true;
        }
    return false;
}

TEST_F(ShortcutsPaneTest, RowsShowTheirShortcutsAndNotes) {
    ShortcutsPaneView view(*model);
    ShortcutPicker* clickToType = view.picker(id(AppCommand::clickToType));
    ASSERT_NE(clickToType, nullptr);
    EXPECT_EQ(clickToType->recorder().shortcut()->combo(), clickToTypeDefault);
    for (const char* row : {"spotlight", "pause", "command.cheatsheetList", "command.settings"})
        EXPECT_NE(view.picker(row), nullptr) << row;

    // ⌃⌥⌘T becomes ⌃⌥⌘K, which Show or Hide holds: the attempt shows, the refusal in red.
    pick(*clickToType, KeyID::keyK);
    EXPECT_EQ(clickToType->recorder().shortcut()->combo(), showHideDefault);
    EXPECT_FALSE(clickToType->refusalLabel().isHidden());
    EXPECT_TRUE(
        clickToType->refusalLabel().text().contains("Show or Hide Overlay already uses this shortcut."));
    EXPECT_TRUE(drawsRed(clickToType->refusalLabel()));
    EXPECT_TRUE(clickToType->warningLabel().isHidden());

    // Saved with the front application's menu item at the same keys: a warning, not in red.
    const Combo upload(clickToTypeDefault.modifiers, KeyID::keyU);
    front =
        AppShortcuts("org.example.Files", "Files",
                     {Shortcut{upload, std::nullopt, "Upload", "File", ShortcutSource::menu, std::nullopt}},
                     {}, CommandKeyMap::us());
    pick(*clickToType, KeyID::keyU);
    EXPECT_TRUE(clickToType->refusalLabel().isHidden());
    EXPECT_FALSE(clickToType->warningLabel().isHidden());
    EXPECT_TRUE(clickToType->warningLabel().text().startsWith("Files uses"));
    EXPECT_FALSE(drawsRed(clickToType->warningLabel()));
    EXPECT_EQ(preferences.value().shortcuts.combo(AppCommand::clickToType), upload);
    EXPECT_TRUE(registered(upload));

    // Clearing the field removes the note.
    pick(*clickToType, std::nullopt);
    EXPECT_TRUE(clickToType->warningLabel().isHidden());
    EXPECT_FALSE(preferences.value().shortcuts.combo(AppCommand::clickToType));

    // The switch writes at once; the button restores.
    view.fnTripleTap().click();
    EXPECT_TRUE(preferences.value().fnTripleTapToggles);
    EXPECT_EQ(view.restoreDefaults().toolTip().toStdString(), ShortcutsCopy::restoreDefaultsHelp());
    view.restoreDefaults().click();
    // Off by default: most keyboards never send fn to X, as the note beside the switch says, and as the
    // button's tooltip tells.
    EXPECT_FALSE(preferences.value().fnTripleTapToggles);
    EXPECT_FALSE(view.fnTripleTap().isChecked());
    EXPECT_TRUE(view.restoreDefaults().toolTip().contains("turns the fn triple tap off"));
    bool noted = false;
    for (QLabel* label : view.findChildren<QLabel*>())
        noted = noted || label->text().toStdString() == ShortcutsCopy::fnNotReported;
    EXPECT_TRUE(noted);
    EXPECT_EQ(clickToType->recorder().shortcut()->combo(), clickToTypeDefault);
}

TEST_F(ShortcutsPaneTest, WithoutThePresentationPanesTheSwitchStillFollowsShowOrHide) {
    make(false);
    ShortcutsPaneView view(*model);
    EXPECT_EQ(view.picker("spotlight"), nullptr);
    EXPECT_NE(view.picker(id(AppCommand::clickToType)), nullptr);
    EXPECT_FALSE(view.fnTripleTap().isChecked());
    std::vector<std::string> lines;
    for (QWidget* widget : view.findChildren<QWidget*>())
        if (auto* footer = dynamic_cast<SettingsFooter*>(widget))
            lines = footer->lines();
    EXPECT_EQ(lines, std::vector<std::string>{std::string(ShortcutsCopy::footer)});
}

}  // namespace
}  // namespace orvanta::testing
