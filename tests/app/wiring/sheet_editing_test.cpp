#include "app/wiring/sheet_editing.h"

#include <gtest/gtest.h>

#include "support/temporary_folder.h"
#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

// The wiring with a real shortcut book over the bundled packs and a sheet store in a temporary folder.
class SheetEditingTest : public WiringTest {
protected:
    AppWiring::Parts withBook(bool editing) {
        AppWiring::Parts made = parts();
        ShortcutBook::Parts shortcuts;
        shortcuts.packs = std::make_shared<const PackLibrary>(
            PackLibrary::fromDirectory(std::filesystem::path(ORVANTA_TEST_DATA) / "../../resources/Packs"));
        shortcuts.sheets = std::make_shared<SheetStore>(folder / "Sheets");
        made.shortcuts = shortcuts;
        made.commandKeyMaps = [] { return std::pair{CommandKeyMap::us(), CommandKeyMap::us()}; };
        if (editing) {
            SheetEditingParts sheetEditing;
            sheetEditing.installedApps = InstalledApps::make(
                {}, folder.path(), [](std::function<void()> work) { work(); },
                [](std::function<void()> work) { work(); }, [] { return 0.0; }, "C");
            sheetEditing.batching = [](std::function<void()> work) { work(); };
            made.sheetEditing = sheetEditing;
        }
        return made;
    }
    const SheetEditorModel::Row& row(const std::string& name) const {
        for (const auto& each : pane().editor()->rows())
            if (each.name == name || each.original == name)
                return each;
        throw std::runtime_error("no row " + name);
    }
    CheatsheetsPaneModel& pane() const { return *wiring->sheetEditing()->pane(); }
    std::optional<Combo> saveKeys() const {
        for (const Shortcut& shortcut : wiring->shortcutBook()->current().entries())
            if (shortcut.name == "Save")
                return shortcut.combo;
        return std::nullopt;
    }

    TemporaryFolder folder;
    const AppCandidate gedit{"org.gnome.gedit", "gedit", std::nullopt, std::nullopt};
};

TEST_F(SheetEditingTest, TheCheatsheetsPaneExistsWithTheBookAndItsPartsOnly) {
    wiring = std::make_unique<AppWiring>(parts());
    EXPECT_EQ(wiring->sheetEditing(), nullptr);
    wiring = std::make_unique<AppWiring>(withBook(false));
    EXPECT_EQ(wiring->sheetEditing(), nullptr);
    EXPECT_EQ(wiring->settingsModel().model(SettingsPane::cheatsheets), nullptr);
    wiring = std::make_unique<AppWiring>(withBook(true));
    ASSERT_NE(wiring->sheetEditing(), nullptr);
    EXPECT_NE(wiring->settingsModel().model(SettingsPane::cheatsheets), nullptr);
}

TEST_F(SheetEditingTest, ARenameInThePaneReachesTheBoardAndTheEditorFollowsTheBook) {
    wiring = std::make_unique<AppWiring>(withBook(true));
    wiring->shortcutBook()->frontAppChanged(FrontApp{4242, gedit.bundleID, gedit.name, ""});
    const auto combo = saveKeys();
    ASSERT_TRUE(combo);
    wiring->settingsWindow().show(SettingsPane::cheatsheets, gedit);
    ASSERT_NE(pane().editor(), nullptr);
    EXPECT_EQ(pane().editor()->app(), gedit);

    pane().editor()->rename(row("Save").id, "Keep Safe");
    EXPECT_EQ(wiring->shortcutBook()->name(*combo), "Keep Safe");

    // An edit made elsewhere (another window's import) shows in the open editor.
    SheetOverrides sheet = *wiring->sheetEditing()->book().overrides(gedit.bundleID);
    sheet.renamed.begin()->second = "Store";
    ASSERT_TRUE(wiring->shortcutBook()->saveOverrides(sheet));
    EXPECT_EQ(row("Save").name, "Store");
}

}  // namespace
}  // namespace orvanta::testing
