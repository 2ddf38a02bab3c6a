#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/settings/frame/settings_footer.h"
#include "app/settings/frame/settings_window_controller.h"
#include "app/settings/layers/key_inspector_section.h"
#include "app/settings/layers/layer_editor_sections.h"
#include "app/settings/layers/layer_keys_section.h"
#include "app/settings/layers/layer_review_section.h"
#include "app/settings/layers/layer_settings_section.h"
#include "app/settings/layers/layers_pane_fixture.h"
#include "app/settings/pickers/mini_board_view.h"
#include "app/settings/pickers/symbol_picker.h"
#include "app/settings/recorder/shortcut_picker.h"
#include "core/layers/layers_copy.h"
#include "core/text/unicode.h"
#include "render/board/keyboard_renderer.h"

namespace orvanta::testing {
namespace {

using Part = LayerEditorSections::Part;
using Kind = Part::Kind;

TriggerPart part(TriggerModifier modifier, TriggerPart::Side side) {
    return TriggerPart(modifier, side);
}

TEST(LayerEditorSections, PartsFollowTheReviewMarkAndTheSelectedKey) {
    Layer custom = sampleLayer("Work");
    Layer apps(UUID::random(), "Apps", true, LayerKind::apps, rightCommand());
    Layer imported = sampleLayer("From a file");
    imported.needsReview = true;
    const struct {
        const Layer* layer;
        std::optional<KeyID> key;
        std::vector<Part> parts;
    } cases[] = {
        {&imported, std::nullopt, {{Kind::review}, {Kind::settings}, {Kind::keys}, {Kind::chooseKey}}},
        {&custom, KeyID::keyK, {{Kind::settings}, {Kind::keys}, {Kind::inspector, KeyID::keyK}}},
        {&apps, std::nullopt, {{Kind::settings}, {Kind::keys}, {Kind::chooseKey}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerEditorSections::parts(*c.layer, c.key), c.parts) << c.layer->name;
    EXPECT_NE((Part{Kind::inspector, KeyID::keyK}), (Part{Kind::inspector, KeyID::keyJ}));
}

TEST(TriggerRows, SidesFnAndHyperMakeTheTriggerThePickersShow) {
    const LayerTrigger leftControl({part(TriggerModifier::control, TriggerPart::Side::left)});
    EXPECT_EQ(TriggerRows::side(leftControl, TriggerModifier::control), TriggerPart::Side::left);
    EXPECT_EQ(TriggerRows::side(leftControl, TriggerModifier::option), std::nullopt);
    EXPECT_FALSE(TriggerRows::hasFn(leftControl));
    EXPECT_TRUE(TriggerRows::withSide(leftControl, TriggerModifier::control, std::nullopt).parts().empty());
    EXPECT_EQ(TriggerRows::withSide(leftControl, TriggerModifier::option, TriggerPart::Side::right),
              LayerTrigger({part(TriggerModifier::control, TriggerPart::Side::left),
                            part(TriggerModifier::option, TriggerPart::Side::right)}));
    const LayerTrigger withFn = TriggerRows::withFn(leftControl, true);
    EXPECT_TRUE(TriggerRows::hasFn(withFn));
    EXPECT_EQ(TriggerRows::side(withFn, TriggerModifier::fn), TriggerPart::Side::either);
    EXPECT_EQ(TriggerRows::withFn(withFn, false), leftControl);
}

TEST(LayerSettingsSection, ADelaySetElsewhereIsOfferedInOrder) {
    EXPECT_EQ(LayerSettingsSection::delayChoices(0.4), (std::vector<double>{0, 0.2, 0.4, 0.6}));
    EXPECT_EQ(LayerSettingsSection::delayChoices(1.5), (std::vector<double>{0, 0.2, 0.4, 0.6, 1.5}));
    EXPECT_EQ(LayersCopy::delay(0), "Instant");
    EXPECT_EQ(LayersCopy::delay(1.5), "1.5 seconds");
}

TEST_F(LayersPaneTest, TheNameIsCleanedOnceWhenALayerComesNotOnEveryRedraw) {
    Layer messy = sampleLayer("  Work  ");
    const Layer& shown = start({messy});
    LayerSettingsSection section(*model, picker);
    section.show(shown);
    EXPECT_EQ(section.nameField().text(), QStringLiteral("  Work  "));
    EXPECT_EQ(model->layer()->name, "Work");
    // Renamed elsewhere while the section stays: redraws keep what the person sees and store nothing.
    model->rename("Play");
    section.show(*model->layer());
    section.show(*model->layer());
    EXPECT_EQ(section.nameField().text(), QStringLiteral("  Work  "));
    EXPECT_EQ(model->layer()->name, "Play");
    // Typing renames at once.
    section.nameField().setText("Games");
    Q_EMIT section.nameField().textEdited("Games");
    EXPECT_EQ(model->layer()->name, "Games");
    // Another layer reloads the field.
    Layer other = sampleLayer("Other", rightCommand());
    model->put(other);
    model->setSelectedLayer(other.id);
    section.show(*model->layer());
    EXPECT_EQ(section.nameField().text(), QStringLiteral("Other"));
}

// The layer's settings fit the pane of a settings window at its usual width (less its sidebar, the
// pane's margins and a scroll bar): nothing is cut off behind a sideways scroll bar.
TEST_F(LayersPaneTest, TheLayerSettingsFitThePaneWidth) {
    const Layer& shown = start({sampleLayer("Apps", rightCommand())});
    LayerSettingsSection section(*model, picker);
    section.show(shown);
    std::printf("layer settings need %d px\n", section.minimumSizeHint().width());
    EXPECT_LE(section.minimumSizeHint().width(), SettingsWindowController::defaultWidth - 190 - 60);
}

TEST_F(LayersPaneTest, ARefusedTriggerLeavesThePickersAndSaysWhyInRed) {
    Layer layer =
        sampleLayer("Work", LayerTrigger({part(TriggerModifier::control, TriggerPart::Side::left)}));
    layer.setEnabled(false);

    start({layer});
    LayerSettingsSection section(*model, picker);
    section.show(*model->layer());
    EXPECT_EQ(section.sidePickers()[0]->currentText(), QStringLiteral("Left"));
    EXPECT_EQ(section.sidePickers()[1]->currentText(), QStringLiteral("Off"));
    EXPECT_FALSE(section.fnBox().isChecked());
    EXPECT_TRUE(section.messageLabel().isHidden() || section.messageLabel().text().isEmpty());
    ASSERT_NE(section.footer(), nullptr);
    EXPECT_EQ(section.footer()->lines(),
              std::vector<std::string>{LayersCopy::triggerHint(model->layer()->trigger.title())});

    section.sidePickers()[0]->setCurrentIndex(0);
    Q_EMIT section.sidePickers()[0]->activated(0);
    section.show(*model->layer());
    EXPECT_EQ(section.sidePickers()[0]->currentText(), QStringLiteral("Left"));
    EXPECT_TRUE(section.messageIsProblem());
    EXPECT_EQ(section.messageLabel().text().toStdString(), LayersCopy::emptyTrigger);

    section.hyperButton().click();
    section.show(*model->layer());
    EXPECT_EQ(model->layer()->trigger, LayerTrigger::hyper());
    for (QComboBox* picker : section.sidePickers())
        EXPECT_EQ(picker->currentText(), QStringLiteral("Either"));
    EXPECT_FALSE(section.messageIsProblem());
}

TEST_F(LayersPaneTest, AnOffLayerSharingAnOnLayersTriggerGetsANote) {
    Layer on = sampleLayer("Work");
    Layer off = sampleLayer("Play");
    off.setEnabled(false);
    start({off, on});
    LayerSettingsSection section(*model, picker);
    section.show(*model->layer());
    EXPECT_FALSE(section.messageIsProblem());
    EXPECT_EQ(section.messageLabel().text().toStdString(),
              LayersCopy::alsoUsedBy("Work", off.trigger.title()));
}

TEST_F(LayersPaneTest, AMissingScopeShowsByItsIdentifierAndAllAppsClearsIt) {
    Layer scoped = sampleLayer("Work", rightCommand(), {}, std::string("org.example.gone"));
    start({scoped});
    LayerSettingsSection section(*model, picker);
    section.show(*model->layer());
    EXPECT_EQ(section.scopePicker().currentText(), QStringLiteral("org.example.gone"));
    Q_EMIT section.scopePicker().activated(0);
    EXPECT_EQ(model->layer()->appScope, std::nullopt);
}

TEST_F(LayersPaneTest, TheReviewTellsWhatChangedAndTurnsTheLayerOn) {
    Layer imported =
        sampleLayer("From a file", rightCommand(), {{KeyID::keyT, LayerKey(LayerAction::typeText("hello"))}});
    imported.setEnabled(false);
    imported.needsReview = true;
    imported.removedCharacters = 3;
    imported.leftOutKeys = 1;
    start({imported});
    LayerReviewSection section(*model);
    section.show(*model->layer());
    const QStringList lines = section.lines();
    EXPECT_TRUE(lines.contains(LayerSection::text(LayersCopy::reviewIntro)));
    EXPECT_TRUE(lines.contains(LayerSection::text(*LayersCopy::removedCharacters(3))));
    EXPECT_TRUE(lines.contains(LayerSection::text(*LayersCopy::leftOutKeys(1))));
    EXPECT_FALSE(lines.contains(LayerSection::text(LayersCopy::reviewEmpty)));
    section.turnOnButton().click();
    EXPECT_TRUE(model->layer()->enabled());
    EXPECT_FALSE(model->layer()->needsReview);
}

TEST_F(LayersPaneTest, TheKeysSectionShowsTheLayerOnTheBoardAndAClickSelectsAKey) {
    Layer layer = sampleLayer("Work", rightCommand(), {{KeyID::keyT, LayerKey(LayerAction::typeText("hi"))}});
    start({layer});
    LayerKeysSection section(*settings, *model, picker);
    section.show(*model->layer());
    EXPECT_EQ(section.header(), QStringLiteral("Work"));
    EXPECT_TRUE(section.refreshButton().isHidden());
    EXPECT_EQ(section.fillPicker().currentText().toStdString(), LayersCopy::useCheatsheetSetting);
    EXPECT_EQ(LayerKeysSection::triggerKeys(LayerTrigger::hyper()).size(), 8u);
    EXPECT_TRUE(section.board().renderer().isLit(KeyID::metaRight));
    EXPECT_FALSE(section.board().renderer().isLit(KeyID::metaLeft));

    Q_EMIT section.fillPicker().activated(2);
    EXPECT_EQ(model->layer()->fill(), FillMode::dimmed);

    section.board().onSelect(KeyID::keyT);
    EXPECT_EQ(model->selectedKey(), KeyID::keyT);
    section.show(*model->layer());
    EXPECT_TRUE(section.board().ringFrame().has_value());
}

TEST_F(LayersPaneTest, TheKeyChooserSelectsByName) {
    start({sampleLayer("Work")});
    KeyChooserSection section(*model);
    section.show(*model->layer());
    EXPECT_EQ(section.picker().currentText().toStdString(), LayersCopy::chooseKey);
    const int k = section.picker().findData(QStringLiteral("KeyK"));
    ASSERT_GT(k, 0);
    Q_EMIT section.picker().activated(k);
    EXPECT_EQ(model->selectedKey(), KeyID::keyK);
}

// The key inspector's edits.

class KeyInspectorTest : public LayersPaneTest {
protected:
    const Layer& withKey(LayerKey key) {
        start({sampleLayer("Work", rightCommand(), {{KeyID::keyK, std::move(key)}})});
        model->setSelectedKey(KeyID::keyK);
        return *model->layer();
    }
    const LayerKey& stored() const { return model->layer()->keys.at(KeyID::keyK); }
};

TEST_F(KeyInspectorTest, ViewingAKeyKeepsItsLookWhole) {
    // A text look as long as the file allows: showing it must not cut it, nor store anything.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWX";
    withKey(LayerKey(LayerAction::typeText("hi"), CapFace::text(letters)));
    const std::vector<Layer> before = model->layers();
    KeyInspectorSection section(*model, picker, KeyID::keyK);
    section.show(*model->layer());
    section.show(*model->layer());
    EXPECT_EQ(section.keyTextField().text().toStdString(), letters);
    EXPECT_EQ(model->layers(), before);
    // Typing stores up to the same limit, trimmed.
    Q_EMIT section.keyTextField().textEdited(QString::fromStdString("  " + letters + "YZ  "));
    EXPECT_EQ(stored().display, CapFace::text(letters));
    Q_EMIT section.keyTextField().textEdited(QStringLiteral("   "));
    EXPECT_EQ(stored().display, std::nullopt);
}

TEST_F(KeyInspectorTest, TextsLoadedForOneKeyNeverLandOnAnother) {
    const Layer& layer = withKey(LayerKey(LayerAction::typeText("hello")));
    KeyInspectorEdits edits(*model, KeyID::keyK);
    edits.snippetChanged(layer, "not loaded yet");
    EXPECT_EQ(stored().action, LayerAction::typeText("hello"));
    edits.load(layer);
    EXPECT_EQ(edits.snippet, "hello");
    Layer other = sampleLayer("Other", rightCommand());
    edits.snippetChanged(other, "meant for another layer");
    EXPECT_EQ(stored().action, LayerAction::typeText("hello"));
    edits.snippetChanged(layer, "hello there");
    EXPECT_EQ(stored().action, LayerAction::typeText("hello there"));
    edits.snippetChanged(*model->layer(), "");
    EXPECT_FALSE(model->layer()->keys.contains(KeyID::keyK));
}

TEST_F(KeyInspectorTest, AKindWaitsForItsParameterAndNoneClearsAtOnce) {
    start({sampleLayer("Work")});
    model->setSelectedKey(KeyID::keyJ);
    KeyInspectorSection section(*model, picker, KeyID::keyJ);
    section.show(*model->layer());
    EXPECT_EQ(section.actionPicker().currentText(), QStringLiteral("None"));
    EXPECT_TRUE(section.lookRows().isHidden());
    Q_EMIT section.actionPicker().activated(2);  // Type Text
    section.show(*model->layer());
    EXPECT_FALSE(section.snippetField().isHidden());
    EXPECT_FALSE(model->layer()->keys.contains(KeyID::keyJ));
    section.snippetField().setPlainText("typed");
    EXPECT_EQ(model->layer()->keys.at(KeyID::keyJ).action, LayerAction::typeText("typed"));
    Q_EMIT section.actionPicker().activated(0);
    EXPECT_FALSE(model->layer()->keys.contains(KeyID::keyJ));

    // A kind chosen for one key is forgotten when another key is selected.
    Q_EMIT section.actionPicker().activated(3);
    model->setSelectedKey(KeyID::keyL);
    EXPECT_EQ(model->actionKind(), LayerEditorModel::ActionKind::none);
    EXPECT_TRUE(model->layer()->keys.empty());
}

TEST_F(KeyInspectorTest, ACaptionTypedBeforeASymbolGoesWithTheFirstPick) {
    start({sampleLayer("Work")});
    model->setSelectedKey(KeyID::keyK);
    KeyInspectorSection section(*model, picker, KeyID::keyK);
    section.show(*model->layer());
    Q_EMIT section.actionPicker().activated(4);  // Show Symbol
    section.show(*model->layer());
    Q_EMIT section.captionField().textEdited(QStringLiteral("Coffee"));
    EXPECT_TRUE(model->layer()->keys.empty());
    section.symbolPicker().onPick("cup.and.saucer");
    EXPECT_EQ(stored().action, LayerAction::showSymbol("cup.and.saucer", "Coffee"));
    section.show(*model->layer());
    EXPECT_TRUE(section.lookRows().isHidden());
}

TEST_F(KeyInspectorTest, TheTextLookStartsFromThePillWords) {
    const Layer& layer = withKey(LayerKey(LayerAction::typeText("greetings")));
    KeyInspectorEdits edits(*model, KeyID::keyK);
    edits.load(layer);
    const std::string automatic = edits.automaticWords(stored());
    edits.chooseDisplay(LayerEditorModel::DisplayKind::text, stored());
    EXPECT_EQ(stored().display, CapFace::text(unicode::prefixGraphemes(automatic, 6)));
    EXPECT_EQ(edits.keyText, unicode::prefixGraphemes(automatic, 6));
    edits.chooseDisplay(LayerEditorModel::DisplayKind::icon, stored());
    EXPECT_EQ(LayerEditorModel::kindOf(stored().display), LayerEditorModel::DisplayKind::text);
    EXPECT_EQ(KeyInspectorEdits::displayChoices(stored()).size(), 3u);
    EXPECT_EQ(
        KeyInspectorEdits::displayChoices(LayerKey(LayerAction::openApp("a.b", "A"), CapFace::appIcon("a.b")))
            .size(),
        4u);

    edits.pillWordsChanged(*model->layer(), "Hi there");
    EXPECT_EQ(stored().caption, "Hi there");
    EXPECT_EQ(LayerEditorModel::kindOf(stored().display), LayerEditorModel::DisplayKind::text);
}

TEST_F(KeyInspectorTest, AShortcutIsPutTogetherInThePicker) {
    withKey(LayerKey(LayerAction::sendShortcut(Combo(KeyModifiers::shift, KeyID::keyK))));
    KeyInspectorSection section(*model, picker, KeyID::keyK);
    section.show(*model->layer());
    EXPECT_FALSE(section.shortcutPicker().isHidden());
    section.shortcutPicker().toggleButtons()[3]->click();  // Command
    EXPECT_EQ(stored().action,
              LayerAction::sendShortcut(Combo(KeyModifiers::shift | KeyModifiers::command, KeyID::keyK)));
}

}  // namespace
}  // namespace orvanta::testing
