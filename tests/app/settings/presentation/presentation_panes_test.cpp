#include "app/settings/presentation/presentation_panes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include "app/presentation/sounds_copy.h"
#include "app/settings/frame/settings_footer.h"
#include "app/settings/pickers/app_list_editor.h"
#include "app/settings/pickers/app_picker_model.h"
#include "support/app_test_support.h"
#include "support/fake_hot_key_platform.h"
#include "support/fake_presentation_aids.h"
#include "support/memory_user_defaults.h"

namespace orvanta::testing {
namespace {

// The widgets of a kind inside a view; the panes' own classes carry no meta-object to find them by.
template <class Widget>
std::vector<Widget*> all(QWidget& view) {
    std::vector<Widget*> found;
    for (QWidget* widget : view.findChildren<QWidget*>())
        if (auto* cast = dynamic_cast<Widget*>(widget))
            found.push_back(cast);
    return found;
}

class PanesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        shortcuts = std::make_unique<PresentationShortcuts>(
            [this](const HotKeyCombo& combo, std::function<void()> action) -> std::shared_ptr<void> {
                return std::shared_ptr<void>(HotKey::make(*platform, combo, std::move(action)));
            },
            [this](const HotKeyCombo& combo, std::function<void()> press,
                   std::function<void()> release) -> std::shared_ptr<void> {
                return std::shared_ptr<void>(
                    HoldHotKey::make(*platform, combo, std::move(press), std::move(release)));
            });
        AppPickerModel::Parts pickerParts;
        pickerParts.running = [] {
            return std::vector<AppCandidate>{
                {"org.gnome.TextEditor", "Text Editor", std::nullopt, std::nullopt},
                {"xterm", "XTerm", std::nullopt, std::nullopt}};
        };
        picker = AppPickerModel::make(std::move(pickerParts));
        picker->refresh();
        PresentationPanesModel::Parts parts;
        parts.store = &store;
        parts.apps = picker;
        parts.shortcuts = shortcuts.get();
        parts.aids = &aids;
        model = std::make_shared<PresentationPanesModel>(std::move(parts));
    }

    template <class Widget>
    Widget* find(QWidget& view, const QString& name) {
        for (Widget* widget : view.findChildren<Widget*>())
            if (widget->accessibleName() == name || widget->objectName() == name)
                return widget;
        return nullptr;
    }

    MemoryUserDefaults defaults;
    PresentationStore store{defaults};
    std::shared_ptr<FakeHotKeyPlatform> platform = std::make_shared<FakeHotKeyPlatform>();
    std::unique_ptr<PresentationShortcuts> shortcuts;
    FakePresentationAids aids;
    std::shared_ptr<AppPickerModel> picker;
    std::shared_ptr<PresentationPanesModel> model;
};

TEST_F(PanesViewTest, SoundsPaneTurnsSoundsOnAndKeepsTheVolume) {
    auto view = PresentationPane::view(SettingsPane::sounds, *model);
    auto* pack = find<QComboBox>(*view, "Sound");
    auto* volume = find<QSlider>(*view, "Volume");
    ASSERT_TRUE(pack && volume);
    EXPECT_EQ(pack->count(), 7);
    EXPECT_EQ(pack->currentText(), "Off");
    EXPECT_FALSE(volume->isEnabled());
    EXPECT_EQ(volume->value(), 50);
    EXPECT_EQ(all<SettingsFooter>(*view).front()->lines(),
              std::vector<std::string>{std::string(PresentationCopy::Sounds::offNote)});

    pack->setCurrentIndex(3);
    Q_EMIT pack->activated(3);
    EXPECT_EQ(store.value().sounds.pack, SoundPack::clicky);
    EXPECT_TRUE(volume->isEnabled());
    volume->setValue(33);
    EXPECT_NEAR(store.value().sounds.volume(), 0.35, 1e-9);
    EXPECT_EQ(volume->value(), 35);

    // A start problem shows once, as the warning line, and not again in the footer.
    aids.problem = true;
    aids.note = "Sounds could not start.";
    model->announce();
    EXPECT_EQ(find<QLabel>(*view, "soundProblem")->text(), "⚠ Sounds could not start.");
    EXPECT_TRUE(all<SettingsFooter>(*view).front()->lines().empty());
}

TEST_F(PanesViewTest, PrivacyPaneListsAnAppAndShowsARefusal) {
    auto view = PresentationPane::view(SettingsPane::privacy, *model);
    auto* editor = all<AppListEditor>(*view).front();
    ASSERT_NE(editor, nullptr);
    const int before = editor->list().count();
    ASSERT_NE(editor->addButton(), nullptr);
    editor->addButton()->choose("xterm");
    EXPECT_EQ(store.value().privacy.hiddenApps.back(), (AppRef{"xterm", "XTerm"}));
    EXPECT_EQ(editor->list().count(), before + 1);
    // Listed applications are checked and cannot be added twice.
    bool checked = false;
    for (QAction* action : editor->addButton()->menu().actions())
        if (action->data().toString() == "xterm")
            checked = action->isChecked() && !action->isEnabled();
    EXPECT_TRUE(checked);

    editor->list().item(editor->list().count() - 1)->setSelected(true);
    ASSERT_TRUE(editor->removeButton().isEnabled());
    editor->removeButton().click();
    EXPECT_EQ(editor->list().count(), before);
    EXPECT_FALSE(editor->removeButton().isEnabled());

    // A refused Pause shortcut shows its sentence under the field.
    model->setPauseShortcut(RecordedShortcut{KeyModifiers::option, KeyID::keyP});
    auto* field = all<ShortcutField>(*view).front();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->note().text().contains("This would catch normal typing."));
    EXPECT_EQ(field->recorder().shortcut(), (RecordedShortcut{KeyModifiers::option, KeyID::keyP}));
}

TEST_F(PanesViewTest, MousePaneAndItsPreview) {
    auto view = PresentationPane::view(SettingsPane::mouse, *model);
    view->resize(600, 900);
    auto* size = find<QComboBox>(*view, "Size");
    auto* dim = find<QComboBox>(*view, "Dim");
    ASSERT_TRUE(size && dim);
    EXPECT_EQ(size->currentText(), "Medium");
    EXPECT_EQ(dim->currentText(), "Strong");
    auto* halo = find<QCheckBox>(*view, "Cursor halo");
    ASSERT_NE(halo, nullptr);
    halo->click();
    EXPECT_TRUE(store.value().mouse.halo);

    MousePreview preview;
    preview.resize(500, MousePreview::previewHeight);
    preview.show({true, true, MouseColours::canvas()});
    EXPECT_EQ(preview.draws(), 1);
    EXPECT_FALSE(preview.image().isNull());
    preview.show({true, true, MouseColours::canvas()});
    EXPECT_EQ(preview.draws(), 1);
    preview.show({false, false, MouseColours::canvas()});
    EXPECT_EQ(preview.draws(), 2);
}

TEST_F(PanesViewTest, RecordingPaneFollowsTheAutoShowRule) {
    aids.available = false;
    auto view = PresentationPane::view(SettingsPane::recording, *model);
    auto* toggle = find<QCheckBox>(*view, "Show when a screen recording starts");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(all<AppListEditor>(*view).size(), 2u);
    // The toggle says what is watched: an open recorder counts, and nothing claims that sharing does.
    QStringList texts;
    for (const QLabel* label : all<QLabel>(*view))
        texts << label->text();
    for (const SettingsFooter* footer : all<SettingsFooter>(*view))
        for (const std::string& line : footer->lines())
            texts << QString::fromStdString(line);
    EXPECT_TRUE(texts.join('\n').contains("Also while a screen recorder is open"))
        << texts.join('\n').toStdString();
    EXPECT_FALSE(texts.join('\n').contains("shar", Qt::CaseInsensitive)) << texts.join('\n').toStdString();
    EXPECT_TRUE(PresentationPane::view(SettingsPane::general, *model)->children().isEmpty());
}

TEST(AppListEditor, TheListGrowsToSixRows) {
    EXPECT_EQ(AppListEditor::listHeight(0), 108);
    EXPECT_EQ(AppListEditor::listHeight(4), 142);
    EXPECT_EQ(AppListEditor::listHeight(5), 176);
    EXPECT_EQ(AppListEditor::listHeight(9), 210);
}

}  // namespace
}  // namespace orvanta::testing
