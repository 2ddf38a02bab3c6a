#include "app/settings/shortcuts/shortcuts_pane_model.h"

#include <gtest/gtest.h>

#include "app/presentation/presentation_copy.h"
#include "app/settings/shortcuts/shortcuts_copy.h"
#include "shortcuts_pane_fixture.h"

namespace orvanta::testing {
namespace {

using Kind = ShortcutVerdict::Kind;

std::vector<std::string> ids(const ShortcutsPaneModel::Group& group) {
    std::vector<std::string> found;
    for (const OrvantaShortcut& row : group.rows)
        found.push_back(row.id);
    return found;
}

TEST(ShortcutsCopy, Sentences) {
    EXPECT_EQ(ShortcutsCopy::menuWarning("Files", "Ctrl+Alt+L", "Downloads"),
              "Files uses Ctrl+Alt+L for Downloads. In Files this shortcut now does Orvanta's instead.");
    EXPECT_EQ(ShortcutsCopy::defaultInUse("Pause", ""), "Pause uses , the default.");
    EXPECT_EQ(ShortcutsCopy::title(AppCommand::settings), "Orvanta Settings");
    EXPECT_EQ(OrvantaShortcut::idFor(AppCommand::showHide), "command.showHide");
    const UUID profile = *UUID::parse("0A1B2C3D-0000-4000-8000-00000000000F");
    EXPECT_EQ(OrvantaShortcut::idFor(profile), "profile.0A1B2C3D-0000-4000-8000-00000000000F");
}

TEST_F(ShortcutsPaneTest, RowsInTwoSections) {
    auto groups = model->groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].title, "Overlay");
    EXPECT_EQ(ids(groups[0]),
              (std::vector<std::string>{"command.showHide", "command.clickToType", "spotlight", "pause"}));
    EXPECT_EQ(ids(groups[1]), (std::vector<std::string>{"command.cheatsheetList", "command.editCheatsheet",
                                                        "command.themeStudio", "command.settings"}));
    EXPECT_EQ(groups[0].rows[0].combo, showHideDefault);

    // Without the presentation panes' model, no Pointer Spotlight or Pause rows and no notes of theirs.
    PresentationSettings value;
    value.privacy.pauseShortcut = showHideDefault;
    presentationStore.setValue(value);
    make(false);
    groups = model->groups();
    EXPECT_EQ(ids(groups[0]), (std::vector<std::string>{"command.showHide", "command.clickToType"}));
    EXPECT_TRUE(model->notes().empty());
}

TEST_F(ShortcutsPaneTest, ARefusedRecordingShowsTheAttemptAndSaysWhichShortcutStays) {
    const auto verdict = model->record(RecordedShortcut{showHideDefault.modifiers, showHideDefault.key},
                                       id(AppCommand::clickToType));
    const std::string note =
        "Show or Hide Overlay already uses this shortcut. Pick another. Your shortcut stays " +
        written(clickToTypeDefault) + ".";
    EXPECT_EQ(verdict, ShortcutVerdict::refused(note));
    EXPECT_EQ(model->note(id(AppCommand::clickToType)), note);
    EXPECT_TRUE(model->isRefusal(id(AppCommand::clickToType)));
    EXPECT_EQ(model->field(id(AppCommand::clickToType))->combo(), showHideDefault);
    EXPECT_EQ(preferences.value().shortcuts.combo(AppCommand::clickToType), clickToTypeDefault);
    EXPECT_TRUE(registered(clickToTypeDefault));

    // Another client holds the next one: the desktop's refusal, and the old one still stays.
    const Combo held(ctrl | shift, KeyID::keyY);
    holdElsewhere(held);
    EXPECT_EQ(model->record(RecordedShortcut{held.modifiers, held.key}, id(AppCommand::clickToType)),
              ShortcutVerdict::refused(
                  "Another app already uses this shortcut. Pick another. Your shortcut stays " +
                  written(clickToTypeDefault) + "."));

    // A recording that goes through drops the attempt; the front application's menu item at the same
    // keys is a warning, not a refusal.
    const Combo chosen(ctrl | shift, KeyID::keyU);
    front =
        AppShortcuts("org.example.Files", "Files",
                     {Shortcut{chosen, std::nullopt, "Upload", "File", ShortcutSource::menu, std::nullopt}},
                     {}, CommandKeyMap::us());
    const std::string warning =
        "Files uses " + written(chosen) + " for Upload. In Files this shortcut now does Orvanta's instead.";
    EXPECT_EQ(model->record(RecordedShortcut{chosen.modifiers, chosen.key}, id(AppCommand::clickToType)),
              ShortcutVerdict::saved(warning));
    EXPECT_EQ(model->note(id(AppCommand::clickToType)), warning);
    EXPECT_FALSE(model->isRefusal(id(AppCommand::clickToType)));
    EXPECT_EQ(model->field(id(AppCommand::clickToType))->combo(), chosen);
    EXPECT_TRUE(registered(chosen));
    EXPECT_FALSE(registered(clickToTypeDefault));
    EXPECT_EQ(model->keysInUse(id(AppCommand::clickToType)), written(chosen));

    // Clearing drops the note and the hot key.
    EXPECT_EQ(model->record(std::nullopt, id(AppCommand::clickToType)), ShortcutVerdict::cleared());
    EXPECT_FALSE(model->note(id(AppCommand::clickToType)));
    EXPECT_FALSE(model->field(id(AppCommand::clickToType)));
    EXPECT_FALSE(registered(chosen));
    EXPECT_EQ(model->record(std::nullopt, "command.nothing"), ShortcutVerdict::cleared());
}

TEST_F(ShortcutsPaneTest, PointerSpotlightAndPauseAreRecordedThroughThePresentationPanes) {
    const std::vector<SystemShortcut> desktop{
        {1, "Lock Screen", KeySignature(ctrl | alt, std::nullopt, "l"), true}};
    system = SystemShortcutIndex(desktop, CommandKeyMap::us());
    EXPECT_EQ(model->record(RecordedShortcut{ctrl | alt, KeyID::keyL}, "spotlight"),
              ShortcutVerdict::refused("The desktop uses this for Lock Screen. Pick another."));

    const Combo spotlight(ctrl | alt, KeyID::keyS);
    EXPECT_EQ(model->record(RecordedShortcut{spotlight.modifiers, spotlight.key}, "spotlight"),
              ShortcutVerdict::saved(std::nullopt));
    EXPECT_TRUE(registered(spotlight));
    EXPECT_EQ(presentationStore.value().mouse.spotlightShortcut, spotlight);
    EXPECT_EQ(model->keysInUse("spotlight"), written(spotlight));
    ASSERT_TRUE(platform->deliver(*hotKeyCombo(spotlight), {}));
    EXPECT_EQ(aids.journal.back(), "spotlight pressed");

    // A command may not take it now, nor Pause.
    EXPECT_EQ(model->record(RecordedShortcut{spotlight.modifiers, spotlight.key}, "pause").text,
              "Pointer Spotlight already uses this shortcut. Pick another.");
    EXPECT_EQ(
        model->record(RecordedShortcut{spotlight.modifiers, spotlight.key}, id(AppCommand::themeStudio)).kind,
        Kind::refused);
}

TEST_F(ShortcutsPaneTest, RestoringTheDefaultsKeepsWhatAnotherShortcutHolds) {
    const Combo own(ctrl | shift, KeyID::keyJ);
    ASSERT_EQ(model->record(RecordedShortcut{own.modifiers, own.key}, id(AppCommand::showHide)).kind,
              Kind::saved);
    ASSERT_EQ(model->record(RecordedShortcut{showHideDefault.modifiers, showHideDefault.key}, "pause").kind,
              Kind::saved);
    ASSERT_EQ(model->record(RecordedShortcut{ctrl | shift, KeyID::keyL}, id(AppCommand::cheatsheetList)).kind,
              Kind::saved);
    ASSERT_EQ(model->record(std::nullopt, id(AppCommand::clickToType)).kind, Kind::cleared);
    model->setFnTripleTap(true);

    model->restoreDefaults();
    const CommandShortcuts& after = preferences.value().shortcuts;
    EXPECT_EQ(after.combo(AppCommand::showHide), own);
    EXPECT_EQ(model->note(id(AppCommand::showHide)), "Pause uses " + written(showHideDefault) +
                                                         ", the default. Your shortcut stays " +
                                                         written(own) + ".");
    EXPECT_TRUE(model->isRefusal(id(AppCommand::showHide)));
    EXPECT_EQ(after.combo(AppCommand::clickToType), clickToTypeDefault);
    EXPECT_TRUE(registered(clickToTypeDefault));
    EXPECT_FALSE(after.combo(AppCommand::cheatsheetList));
    EXPECT_FALSE(model->fnTripleTap());
    EXPECT_EQ(presentationStore.value().privacy.pauseShortcut, showHideDefault);

    // Showing the pane again forgets the restore's notes.
    model->paneAppeared();
    EXPECT_TRUE(model->notes().empty());
}

TEST_F(ShortcutsPaneTest, RestoringFollowsAChainOfHoldersAndNamesAnotherClient) {
    ASSERT_EQ(model->record(std::nullopt, id(AppCommand::clickToType)).kind, Kind::cleared);
    ASSERT_EQ(model
                  ->record(RecordedShortcut{clickToTypeDefault.modifiers, clickToTypeDefault.key},
                           id(AppCommand::showHide))
                  .kind,
              Kind::saved);
    ASSERT_EQ(model->record(RecordedShortcut{showHideDefault.modifiers, showHideDefault.key}, "pause").kind,
              Kind::saved);
    model->restoreDefaults();
    EXPECT_EQ(preferences.value().shortcuts.combo(AppCommand::showHide), clickToTypeDefault);
    EXPECT_FALSE(preferences.value().shortcuts.combo(AppCommand::clickToType));
    EXPECT_EQ(model->note(id(AppCommand::clickToType)),
              "Show or Hide Overlay uses " + written(clickToTypeDefault) +
                  ", the default. Record another to use this command.");

    // Pause gives ⌃⌥⌘K back, but another client holds Click to Type's default.
    ASSERT_EQ(model->record(std::nullopt, "pause").kind, Kind::cleared);
    ASSERT_EQ(model->record(std::nullopt, id(AppCommand::showHide)).kind, Kind::cleared);
    holdElsewhere(clickToTypeDefault);
    model->restoreDefaults();
    EXPECT_EQ(preferences.value().shortcuts.combo(AppCommand::showHide), showHideDefault);
    EXPECT_EQ(model->note(id(AppCommand::clickToType)),
              "Another app uses " + written(clickToTypeDefault) +
                  ", the default. Record another to use this command.");
}

TEST_F(ShortcutsPaneTest, NotesFromTheOwnersAtEachShowing) {
    // A stored Pause that collides with a command at launch, and a command another client holds.
    PresentationSettings value;
    value.privacy.pauseShortcut = showHideDefault;
    presentationStore.setValue(value);
    holdElsewhere(clickToTypeDefault);
    make(true);
    EXPECT_EQ(model->note("pause"), "Show or Hide Overlay already uses this shortcut. Pick another.");
    EXPECT_EQ(model->note(id(AppCommand::clickToType)),
              "Another app already uses this shortcut. Pick another.");
    EXPECT_TRUE(model->isRefusal(id(AppCommand::clickToType)));

    // A refusal that turns up later reaches the rows at once.
    int announced = 0;
    model->observe([&announced] { ++announced; });
    holdElsewhere(showHideDefault);
    hotKeys->suspend(true);
    hotKeys->suspend(false);
    EXPECT_EQ(model->note(id(AppCommand::showHide)), "Another app already uses this shortcut. Pick another.");
    EXPECT_GT(announced, 0);

    // The fn triple tap writes only a change.
    int saves = 0;
    preferences.onChange = [&saves] { ++saves; };
    model->setFnTripleTap(false);
    EXPECT_EQ(saves, 0);
    model->setFnTripleTap(true);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(preferences.value().fnTripleTapToggles);
}

}  // namespace
}  // namespace orvanta::testing
