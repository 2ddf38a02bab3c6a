#include "layer_editor_fixture.h"

#include "core/layers/layer_codec.h"
#include "core/layers/layers_copy.h"

namespace orvanta {
namespace {

using testing::LayerEditorTest;
using testing::rightCommand;
using testing::rightShiftCommand;
using testing::sampleLayer;
using Kind = LayerEditorModel::TriggerCheck::Kind;

TEST_F(LayerEditorTest, NewLayersFillTheFirstFreeNumberAndASecondOneWithTheSameTriggerStaysOff) {
    const UUID first = model->newLayer();
    EXPECT_EQ(model->layer(first)->name, "Layer 1");
    EXPECT_TRUE(model->layer(first)->enabled());
    EXPECT_FALSE(model->triggerProblem());
    // No keys yet, but the layer is live.
    ASSERT_EQ(controller->routes().size(), 1u);
    EXPECT_TRUE(controller->routes()[0].keyCodes.empty());

    const UUID second = model->newLayer();
    EXPECT_EQ(model->layer(second)->name, "Layer 2");
    EXPECT_FALSE(model->layer(second)->enabled());
    EXPECT_EQ(model->selectedLayer(), second);
    EXPECT_EQ(*model->triggerProblem(), LayersCopy::usedBy("Layer 1", "Right Shift+Right Super"));

    model->setSelectedLayer(first);
    model->rename("Layer 3");
    EXPECT_EQ(model->layer(model->newLayer())->name, "Layer 1");
    EXPECT_EQ(onDisk().size(), 3u);
}

TEST_F(LayerEditorTest, SelectingAnotherLayerClearsKeyKindAndNotes) {
    const UUID a = model->newLayer();
    const UUID b = model->newLayer();  // off, with a trigger problem
    ASSERT_TRUE(model->triggerProblem());
    model->setSelectedKey(KeyID::keyA);
    model->setEditingKind(LayerEditorModel::ActionKind::typeText);
    model->setSelectedLayer(b);  // the same layer: nothing cleared
    EXPECT_TRUE(model->triggerProblem());
    EXPECT_EQ(model->actionKind(), LayerEditorModel::ActionKind::typeText);
    model->setSelectedKey(KeyID::keyA);
    EXPECT_TRUE(model->editingKind());
    model->setSelectedKey(KeyID::keyB);
    EXPECT_FALSE(model->editingKind());
    EXPECT_EQ(model->actionKind(), LayerEditorModel::ActionKind::none);
    model->setSelectedLayer(a);
    EXPECT_FALSE(model->triggerProblem());
    EXPECT_FALSE(model->selectedKey());
}

TEST_F(LayerEditorTest, TheTriggerCheckGuardsTurningOnAndChangingTriggersAndScopes) {
    model->newLayer();
    const UUID other = model->newLayer();
    EXPECT_EQ(model->setEnabled(other, true).kind, Kind::usedBy);
    EXPECT_FALSE(model->layer(other)->enabled());

    model->setSelectedLayer(other);
    EXPECT_EQ(model->setTrigger(LayerTrigger()).kind, Kind::empty);
    EXPECT_EQ(*model->triggerProblem(), "Pick at least one key to hold.");
    EXPECT_EQ(
        model->setTrigger(LayerTrigger({TriggerPart(TriggerModifier::shift, TriggerPart::Side::left)})).kind,
        Kind::catchesTyping);
    EXPECT_EQ(model->layer(other)->trigger, rightShiftCommand());
    // An off layer takes a trigger another holds; the conflict is found when it is turned on.
    EXPECT_TRUE(model->setTrigger(rightShiftCommand()).isOK());
    // A layer for one application and one for all can share a trigger.
    EXPECT_TRUE(model->setScope("org.example.Editor").isOK());
    EXPECT_TRUE(model->setEnabled(other, true).isOK());
    EXPECT_EQ(model->setScope("").kind, Kind::usedBy);
    EXPECT_EQ(model->layer(other)->appScope, "org.example.Editor");

    model->setDelay(7);
    EXPECT_EQ(model->layer(other)->holdDelay(), 5);
    model->setDelay(-1);
    EXPECT_EQ(model->layer(other)->holdDelay(), 0);
    model->setDelay(std::nan(""));
    EXPECT_EQ(model->layer(other)->holdDelay(), 0);
}

TEST_F(LayerEditorTest, ReviewedLayersTurnOnOnlyThroughTheirReview) {
    Layer imported = sampleLayer("From a file", rightCommand());
    imported.setEnabled(false);
    imported.needsReview = true;
    imported.removedCharacters = 2;
    ASSERT_TRUE(model->put(imported));
    EXPECT_EQ(model->setEnabled(imported.id, true).kind, Kind::needsReview);
    EXPECT_EQ(model->selectedLayer(), imported.id);
    EXPECT_FALSE(model->menuToggle(imported.id));
    EXPECT_TRUE(model->confirmReview(imported.id).isOK());
    const Layer* on = model->layer(imported.id);
    EXPECT_TRUE(on->enabled());
    EXPECT_FALSE(on->needsReview);
    EXPECT_EQ(on->removedCharacters, 0);
    EXPECT_TRUE(model->menuToggle(imported.id));
    EXPECT_FALSE(model->layer(imported.id)->enabled());
}

TEST_F(LayerEditorTest, RenameTrimsCutsAndIgnoresEmptyNames) {
    model->newLayer();
    model->rename("   ");
    EXPECT_EQ(model->layer()->name, "Layer 1");
    model->rename("  " + std::string(60, 'x') + "     yyyy");
    EXPECT_EQ(model->layer()->name, std::string(60, 'x'));
    EXPECT_EQ(LayerEditorModel::uniqueName("Apps", {"Apps", "Apps 2"}), "Apps 3");
    EXPECT_EQ(LayerEditorModel::uniqueName("Apps", {"Other"}), "Apps");
    EXPECT_EQ(LayerEditorModel::uniqueName(std::string(64, 'n'), {std::string(64, 'n')}),
              std::string(62, 'n') + " 2");
}

TEST_F(LayerEditorTest, KeyActionsAreCleanedAndKeepTheirLookWithinAKind) {
    installed = {"org.example.A", "org.example.B"};
    model->newLayer();
    model->setAction(LayerAction::openApp("org.example.A", "A"), KeyID::keyA);
    model->setDisplay(CapFace::appIcon("org.example.A"), "  launch  ", KeyID::keyA);
    model->setAction(LayerAction::openApp("org.example.B", "B"), KeyID::keyA);
    const LayerKey& app = model->layer()->keys.at(KeyID::keyA);
    EXPECT_FALSE(app.display);  // the icon showed the former application
    EXPECT_EQ(app.caption, "launch");

    model->setAction(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)), KeyID::keyA);
    EXPECT_FALSE(model->layer()->keys.at(KeyID::keyA).caption);

    model->setAction(LayerAction::typeText(std::string(2500, 'a')), KeyID::keyT);
    EXPECT_EQ(std::get<LayerAction::TypeText>(model->layer()->keys.at(KeyID::keyT).action.value).text.size(),
              2000u);
    model->setAction(LayerAction::typeText(""), KeyID::keyT);
    EXPECT_FALSE(model->layer()->keys.contains(KeyID::keyT));
    model->setAction(LayerAction::showSymbol("globe", "   "), KeyID::keyG);
    EXPECT_FALSE(
        std::get<LayerAction::ShowSymbol>(model->layer()->keys.at(KeyID::keyG).action.value).caption);

    model->setDisplay(CapFace::text(std::string(26, 'z')), "   ", KeyID::keyG);
    const LayerKey& symbol = model->layer()->keys.at(KeyID::keyG);
    EXPECT_EQ(std::get<CapFace::Text>(symbol.display->value).text, std::string(24, 'z'));
    EXPECT_FALSE(symbol.caption);
    model->setDisplay(CapFace::text("x"), std::nullopt, KeyID::keyQ);  // no action there: nothing
    EXPECT_FALSE(model->layer()->keys.contains(KeyID::keyQ));
    // Modifiers take no action; the function keys print their names alone (X reports F1 as F1), so
    // they take one whatever the Fn setting.
    model->setAction(LayerAction::typeText("no"), KeyID::shiftLeft);
    EXPECT_FALSE(model->layer()->keys.contains(KeyID::shiftLeft));
    model->setAction(LayerAction::typeText("yes"), KeyID::f1);
    EXPECT_TRUE(model->layer()->keys.contains(KeyID::f1));
}

TEST_F(LayerEditorTest, EveryCommitIsRefusedWhenTheFileWouldOutgrowTheLimit) {
    model->newLayer();
    model->setAction(LayerAction::typeText("short"), KeyID::keyA);
    const auto before = model->layers();
    store->maxSavedBytes = LayerCodec::encode(store->loaded())->size() + 10;
    model->setAction(LayerAction::typeText(std::string(500, 'x')), KeyID::keyB);
    EXPECT_EQ(model->layers(), before);
    EXPECT_EQ(model->importNote(), LayersCopy::importWouldOverfill());
    EXPECT_FALSE(
        model->put(sampleLayer("Too much", rightCommand(),
                               {{KeyID::keyC, LayerKey(LayerAction::typeText(std::string(500, 'y')))}})));
    EXPECT_EQ(onDisk(), before);
}

TEST_F(LayerEditorTest, DeletingTrashesADocumentAndATrashFailureKeepsTheLayerQuietlyWithoutAWindow) {
    const UUID a = model->newLayer();
    model->rename("Work: mail");
    trashWorks = false;
    model->remove(a);
    EXPECT_TRUE(model->layer(a));
    trashWorks = true;
    testing::RecordingEditorHost host;
    model->host = &host;
    model->askToDelete();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].info,
              "It goes to the Trash as \u201CWork- mail.orvantalayer\u201D. To use it again, import that "
              "file here.");
    EXPECT_FALSE(model->layer(a));
    EXPECT_FALSE(model->selectedLayer());
    EXPECT_EQ(trashed, std::vector<std::string>{"Work- mail.orvantalayer"});
}

TEST_F(LayerEditorTest, ImportedLayersArriveOffMarkedRenamedAndSelected) {
    model->newLayer();
    Layer one = sampleLayer("Layer 1", rightCommand());
    Layer two = sampleLayer("Layer 1", rightCommand());
    const auto bytes = LayerCodec::encode(std::vector<Layer>{one, two});
    testing::writeFile(folder / "in.orvantalayer", *bytes);
    auto added = model->importLayers(folder / "in.orvantalayer");
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, 2);
    const auto& layers = model->layers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[1].name, "Layer 1 2");
    EXPECT_EQ(layers[2].name, "Layer 1 3");
    EXPECT_NE(layers[1].id, one.id);
    EXPECT_FALSE(layers[1].enabled());
    EXPECT_TRUE(layers[1].needsReview);
    EXPECT_EQ(model->selectedLayer(), layers[1].id);
    EXPECT_EQ(model->importNote(), LayersCopy::importNote(2, 0, 0));

    testing::RecordingEditorHost host;
    model->host = &host;
    testing::writeFile(folder / "bad.orvantalayer", "nope");
    host.source = folder / "bad.orvantalayer";
    model->importFromPanel();
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].message, "This file is not an Orvanta layers file.");
}

// An import whose write was refused stays, to be written later; the same file imported next finds it and
// adds nothing, also when a later change wrote it meanwhile. A second import of a file whose first was
// written adds a copy, as ever.
TEST_F(LayerEditorTest, AnImportThatCouldNotBeWrittenIsFoundWhenImportedAgain) {
    const auto file = LayerCodec::decodeFile(*LayerCodec::encode(std::vector<Layer>{sampleLayer("Carried")}));
    ASSERT_TRUE(file);
    const auto names = [this] {
        std::vector<std::string> all;
        for (const Layer& layer : model->layers())
            all.push_back(layer.name);
        return all;
    };
    // A folder where the layers file goes: no write reaches it.
    std::filesystem::create_directory(folder / "Layers.json");
    EXPECT_EQ(model->importLayers(*file), 1);
    EXPECT_FALSE(model->saveNow());
    EXPECT_EQ(model->importLayers(*file), 1);
    EXPECT_FALSE(model->saveNow());
    EXPECT_EQ(names(), std::vector<std::string>{"Carried"});
    EXPECT_EQ(model->importNote(), LayersCopy::importNote(1, 0, 0));

    std::filesystem::remove(folder / "Layers.json");
    model->newLayer();  // written, and the import with it
    EXPECT_EQ(model->importLayers(*file), 1);
    EXPECT_TRUE(model->saveNow());
    EXPECT_EQ(names(), (std::vector<std::string>{"Carried", "Layer 1"}));
    EXPECT_EQ(onDisk().size(), 2u);
    EXPECT_EQ(model->importLayers(*file), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Carried", "Layer 1", "Carried 2"}));
}

TEST_F(LayerEditorTest, ExportWritesTheChosenLayersInListOrder) {
    const UUID a = model->newLayer();
    const UUID b = model->newLayer();
    ASSERT_TRUE(model->exportLayers({b, a}, folder / "out.orvantalayer"));
    auto read = LayerCodec::decodeFile(testing::fileContents(folder / "out.orvantalayer"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->layers.size(), 2u);
    EXPECT_EQ(read->layers[0].id, a);

    testing::RecordingEditorHost host;
    model->host = &host;
    host.destination = folder / "missing-folder" / "x" / ".." / "y.orvantalayer";
    model->setSelectedLayer(std::nullopt);
    model->exportFromPanel(false);  // nothing selected: nothing asked
    EXPECT_TRUE(host.suggested.empty());
    model->exportFromPanel(true);
    EXPECT_EQ(host.suggested, std::vector<std::string>{"Layers.orvantalayer"});
}

TEST_F(LayerEditorTest, AppsLayerPlacesFavouritesAndRunningAppsButNeverItselfOrTheUninstalled) {
    installed = {"org.example.Files", "org.example.Mail", "com.brindlewick.orvanta", "org.example.Fonts"};
    dock = {{"org.example.Files", "Files", std::nullopt, std::nullopt},
            {"org.example.Gone", "Gone", std::nullopt, std::nullopt},
            {"com.brindlewick.orvanta", "Orvanta", std::nullopt, std::nullopt}};
    running = {{"org.example.Mail", "Mail", std::nullopt, std::nullopt},
               {"org.example.Fonts", "F", std::nullopt, std::nullopt}};
    const auto [id, unplaced] = model->addAppsLayer();
    const Layer* apps = model->layer(id);
    ASSERT_TRUE(apps);
    EXPECT_EQ(apps->name, "Apps");
    EXPECT_TRUE(apps->enabled());
    EXPECT_EQ(apps->keys.size(), 2u);  // Files on F, Mail on M; the second "F" finds F taken
    EXPECT_EQ(unplaced, std::vector<std::string>{"F"});
    EXPECT_EQ(model->appsNote()->hint, "Hold Right Super and press a letter to switch apps.");
    EXPECT_EQ(model->appsNote()->unplaced, "No free key for: F.");

    // A second Apps layer is named anew and stays off behind the first.
    const auto second = model->addAppsLayer();
    EXPECT_EQ(model->layer(second.first)->name, "Apps 2");
    EXPECT_FALSE(model->layer(second.first)->enabled());
    EXPECT_EQ(model->triggerProblem(), LayersCopy::usedBy("Apps", "Right Super"));

    // A refresh keeps other actions in place and an unmoved application's chosen look.
    model->setSelectedLayer(id);
    model->setAction(LayerAction::typeText("t"), KeyID::keyI);
    model->setDisplay(CapFace::text("F!"), std::nullopt, KeyID::keyF);
    model->refreshAppsLayer(id);
    const Layer* refreshed = model->layer(id);
    EXPECT_TRUE(refreshed->keys.at(KeyID::keyF).display);
    EXPECT_TRUE(std::holds_alternative<LayerAction::TypeText>(refreshed->keys.at(KeyID::keyI).action.value));

    // The note names the trigger the layer has now, also after it changed and after the file was read
    // again.
    ASSERT_TRUE(model->appsNote());
    EXPECT_TRUE(model->setTrigger(rightShiftCommand()).isOK());
    EXPECT_EQ(model->appsNote()->hint, "Hold Right Shift+Right Super and press a letter to switch apps.");
    EXPECT_EQ(model->appsNote()->unplaced, "No free key for: F.");
    model->reload();
    EXPECT_EQ(model->appsNote()->hint, "Hold Right Shift+Right Super and press a letter to switch apps.");
}

TEST_F(LayerEditorTest, SummariesLooksAndReviewRowsSayWhatKeysReallyDo) {
    installed = {"org.example.Editor"};
    apps.names["org.example.Editor"] = "Editor";
    const UUID id = model->newLayer();
    model->setAction(LayerAction::typeText("Hi\r\nthere\t!"), KeyID::keyT);
    model->setAction(LayerAction::openApp("org.example.Editor", "Ed"), KeyID::keyE);
    model->setAction(LayerAction::openApp("org.example.Gone", "Gone"), KeyID::keyG);
    model->setAction(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)), KeyID::keyN);
    const auto rows = model->review(*model->layer(id));
    ASSERT_EQ(rows.size(), 4u);
    // In board order: T before E? No: the top letter row runs Q W E R T, so E comes first.
    EXPECT_EQ(rows[0].id, KeyID::keyE);
    EXPECT_EQ(rows[0].action, "Opens Editor (org.example.Editor)");
    EXPECT_EQ(rows[0].detail, "org.example.Editor at /usr/share/applications/org.example.Editor.desktop");
    EXPECT_EQ(rows[1].action, "Types \u201CHi↩there⇥!\u201D");
    EXPECT_EQ(rows[2].action, "Opens org.example.Gone, which is not on this computer");
    EXPECT_FALSE(rows[2].detail);
    EXPECT_EQ(rows[2].look, "Shows a question mark and \u201CGone\u201D · the pill says \u201CGone\u201D");
    EXPECT_EQ(rows[3].action, "Sends Super+N");
    EXPECT_EQ(rows[3].look.substr(rows[3].look.find(" · ")), " · the pill names it as the app in front does");

    EXPECT_EQ(LayerEditorModel::title(KeyID::numpad5, LegendSet{}).substr(0, 7), "Keypad ");
    const auto choices = model->keyChoices(*model->layer(id));
    const auto t =
        std::find_if(choices.begin(), choices.end(), [](const auto& c) { return c.key == KeyID::keyY; });
    ASSERT_NE(t, choices.end());
    EXPECT_EQ(t->spoken, t->title + ", no action");
}

TEST_F(LayerEditorTest, ReloadKeepsASelectionThatStillExistsElsePicksALayerToReview) {
    const UUID a = model->newLayer();
    Layer review = sampleLayer("Review me", rightCommand());
    review.setEnabled(false);
    review.needsReview = true;
    model->put(review);
    model->setSelectedLayer(a);
    model->reload();
    EXPECT_EQ(model->selectedLayer(), a);
    // Removed elsewhere, as automation does.
    std::vector<Layer> rest{model->layers()[1]};
    store->setLayers(rest);
    model->reload();
    EXPECT_EQ(model->selectedLayer(), review.id);
    EXPECT_EQ(apps.refreshes, 2);
}

}  // namespace
}  // namespace orvanta
