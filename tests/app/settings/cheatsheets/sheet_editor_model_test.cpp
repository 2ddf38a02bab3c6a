#include "app/settings/cheatsheets/sheet_editor_model.h"

#include <gtest/gtest.h>

#include "support/fake_sheet_editor_book.h"

namespace orvanta::testing {
namespace {

const KeyModifiers cmd = KeyModifiers::command;
const KeyModifiers shiftCmd = KeyModifiers::command | KeyModifiers::shift;

Shortcut menu(KeyModifiers modifiers, KeyID key, std::string name, std::string group) {
    return {Combo(modifiers, key), std::nullopt, std::move(name), std::move(group), ShortcutSource::menu, {}};
}

class SheetEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.own["org.example.Writer"] = {
            menu(cmd, KeyID::keyN, "New", "File"),
            menu(cmd, KeyID::keyO, "Open", "File"),
            menu(cmd, KeyID::keyC, "Copy", "Edit"),
            menu(cmd, KeyID::keyV, "Paste", "Edit"),
        };
        book.own["org.example.Other"] = {menu(cmd, KeyID::keyK, "Link", "Insert")};
        editor = std::make_unique<SheetEditorModel>(
            book, writer, [] { return LegendSet{}; }, [this](const std::string&) { return running; });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& row : editor->rows())
            out.push_back(row.name + (row.isHidden ? " (hidden)" : ""));
        return out;
    }
    const SheetEditorModel::Row& rowNamed(const std::string& name) const {
        for (const auto& row : editor->rows())
            if (row.name == name || row.original == name)
                return row;
        throw std::runtime_error("no row " + name);
    }
    SheetOverrides& stored() { return book.sheets.at(writer.bundleID); }

    FakeSheetEditorBook book;
    AppCandidate writer{"org.example.Writer", "Writer", std::nullopt, std::nullopt};
    bool running = false;
    std::unique_ptr<SheetEditorModel> editor;
};

TEST_F(SheetEditorTest, HiddenShortcutsStayWithTheirGroupAndEditsKeepEveryRowInPlace) {
    editor->setHidden(rowNamed("Open").id, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"New", "Open (hidden)", "Copy", "Paste"}));
    // A fresh editor builds the same order: the hidden Open after File's visible rows.
    SheetEditorModel fresh(
        book, writer, [] { return LegendSet{}; }, [](const std::string&) { return false; });
    EXPECT_EQ(fresh.rows(), editor->rows());

    editor->rename(rowNamed("Copy").id, "Duplicate");
    editor->setHidden(rowNamed("New").id, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"New (hidden)", "Open (hidden)", "Duplicate", "Paste"}));
    EXPECT_EQ(rowNamed("Duplicate").original, "Copy");

    // A hidden shortcut whose group has nothing visible comes last.
    editor->select({"org.example.Other", "Other", {}, {}});
    editor->setHidden(rowNamed("Link").id, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Link (hidden)"}));
}

TEST_F(SheetEditorTest, KeysReadAsShortcutsAreWritten) {
    EXPECT_EQ(rowNamed("New").keysText(), "Super+N");
    book.own["org.example.Other"].push_back({Combo(shiftCmd, KeyID::keyK),
                                             Combo(cmd, KeyID::keyS),
                                             "Save All",
                                             "File",
                                             ShortcutSource::menu,
                                             {}});
    editor->select({"org.example.Other", "Other", {}, {}});
    EXPECT_EQ(rowNamed("Save All").keysText(), "Shift+Super+K Super+S");
}

TEST_F(SheetEditorTest, RenamingToTheOldNameOrToNothingClearsTheRename) {
    const std::string id = rowNamed("Copy").id;
    editor->rename(id, "Duplicate");
    EXPECT_EQ(stored().renamed.size(), 1u);
    for (const char* clearing : {"Copy", "", "   "}) {
        editor->rename(id, "Duplicate");
        editor->rename(id, clearing);
        EXPECT_TRUE(stored().renamed.empty()) << clearing;
        EXPECT_EQ(rowNamed("Copy").name, "Copy");
    }
    // A long name keeps its first 120 characters, without trailing blanks.
    editor->rename(id, std::string(119, 'a') + " " + std::string(80, 'b'));
    EXPECT_EQ(stored().renamed.begin()->second, std::string(119, 'a'));
}

TEST_F(SheetEditorTest, HidingTwiceKeepsOneKeyTextAndShowingRemovesIt) {
    const std::string id = rowNamed("Paste").id;
    editor->setHidden(id, true);
    editor->setHidden(id, true);
    EXPECT_EQ(stored().hidden.size(), 1u);
    stored().hidden.insert("cmd+[KeyV]");  // another spelling of the same keys
    editor->reload();
    editor->setHidden(id, false);
    EXPECT_TRUE(stored().hidden.empty());
}

TEST_F(SheetEditorTest, AddingJudgesTheKeysAndTheNewRowComesLast) {
    book.system = {Shortcut{Combo(KeyModifiers::control | KeyModifiers::option, KeyID::keyT),
                            std::nullopt,
                            "Terminal",
                            std::string(SheetEditorBook::systemGroup),
                            ShortcutSource::system,
                            {}}};
    const struct {
        RecordedShortcut keys;
        SheetEditorModel::AddVerdict verdict;
    } cases[] = {
        {{cmd, KeyID::shiftLeft}, SheetEditorModel::AddVerdict::invalid},
        {{KeyModifiers::control | KeyModifiers::option, KeyID::keyT},
         SheetEditorModel::AddVerdict::systemTakesIt},
        {{cmd, KeyID::keyC}, SheetEditorModel::AddVerdict::replaces},
        {{shiftCmd, KeyID::keyK}, SheetEditorModel::AddVerdict::added},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor->check(c.keys).verdict, c.verdict);
    EXPECT_EQ(editor->note({cmd, KeyID::keyC}), "Replaces Copy (Menu)");
    EXPECT_EQ(editor->note({KeyModifiers::control | KeyModifiers::option, KeyID::keyT}),
              "The desktop uses this for Terminal, so Writer never sees it.");
    EXPECT_EQ(editor->note({shiftCmd, KeyID::keyK}), std::nullopt);

    EXPECT_EQ(editor->add({shiftCmd, KeyID::keyK}, "   ", "").verdict, SheetEditorModel::AddVerdict::invalid);
    EXPECT_EQ(book.saves, 0);
    editor->add({shiftCmd, KeyID::keyK}, "  Insert Link ", "");
    EXPECT_EQ(names().back(), "Insert Link");
    const auto& added = editor->rows().back();
    EXPECT_TRUE(added.isAdded);
    EXPECT_EQ(added.source, "Added");
    ASSERT_EQ(stored().added.size(), 1u);
    EXPECT_EQ(stored().added.front().group, "Added");
    EXPECT_EQ(editor->groups(), (std::vector<std::string>{"Added", "File", "Edit"}));

    // Adding on the same keys replaces the earlier entry; renaming it changes the entry's name.
    editor->add({shiftCmd, KeyID::keyK}, "Link", "Insert");
    ASSERT_EQ(stored().added.size(), 1u);
    EXPECT_EQ(stored().added.front().name, "Link");
    editor->rename(rowNamed("Link").id, "");
    EXPECT_EQ(stored().added.front().name, "Link");
    editor->removeAdded(rowNamed("Copy").id);  // not the person's: nothing happens
    editor->removeAdded(rowNamed("Link").id);
    EXPECT_TRUE(stored().added.empty());
}

TEST_F(SheetEditorTest, AFailedSaveIsToldAndTheRowsComeFromWhatTheStoreHolds) {
    int failures = 0;
    editor->onSaveFailed = [&] { ++failures; };
    book.refuseSaves = true;
    editor->rename(rowNamed("New").id, "Fresh");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(rowNamed("New").name, "New");
    editor->rename("no such row", "x");
    EXPECT_EQ(failures, 1);
}

TEST_F(SheetEditorTest, NotesSayWhatTheEditorCannotShow) {
    EXPECT_EQ(editor->menusNote(), "Open Writer once so Orvanta can read its menus.");
    running = true;
    EXPECT_EQ(editor->menusNote(), "Switch to Writer once so Orvanta can read its menus.");
    book.withMenus.insert(writer.bundleID);
    EXPECT_EQ(editor->menusNote(), std::nullopt);
    EXPECT_FALSE(editor->canReset());
    book.unreadable.insert(writer.bundleID);
    EXPECT_TRUE(editor->canReset());
    EXPECT_TRUE(editor->problemNote().has_value());
    editor->select({"org.example.None", "None", {}, {}});
    EXPECT_EQ(editor->emptyText(), "No shortcuts yet. Click + to add one.");
}

TEST_F(SheetEditorTest, ImportsMergeIntoTheStoredSheetAndCutTheirNames) {
    SheetOverrides mine;
    mine.bundleID = writer.bundleID;
    mine.appName = "Writer";
    mine.version = 2;
    mine.renamed["cmd+n"] = "Fresh";
    book.sheets[writer.bundleID] = mine;

    SheetOverrides imported;
    imported.bundleID = writer.bundleID;
    imported.appName = "Someone else's name";
    imported.version = 1;
    imported.renamed["cmd+[KeyN]"] = std::string(130, 'x');
    imported.hidden.insert("cmd+o");
    EXPECT_EQ(editor->importSheet(imported).kind, SheetEditorModel::ImportOutcome::Kind::applied);
    EXPECT_EQ(stored().version, 2);
    EXPECT_EQ(stored().appName, "Writer");
    ASSERT_EQ(stored().renamed.size(), 1u);  // the other spelling of the same keys was replaced
    EXPECT_EQ(stored().renamed.begin()->second, std::string(120, 'x'));
    EXPECT_EQ(names(), (std::vector<std::string>{std::string(120, 'x'), "Open (hidden)", "Copy", "Paste"}));

    SheetOverrides other = imported;
    other.bundleID = "org.example.Other";
    other.appName = std::string(200, 'o');
    const auto outcome = editor->importSheet(other);
    EXPECT_EQ(outcome.kind, SheetEditorModel::ImportOutcome::Kind::otherApp);
    EXPECT_EQ(outcome.bundleID, "org.example.Other");
    ASSERT_TRUE(editor->applyImported(other, std::nullopt));
    EXPECT_EQ(editor->app().bundleID, "org.example.Other");
    EXPECT_EQ(editor->app().name, std::string(120, 'o'));
    EXPECT_EQ(book.sheets.at("org.example.Other").appName, std::string(120, 'o'));

    EXPECT_EQ(editor->importSheet(std::filesystem::path("/nowhere.orvantasheet")).kind,
              SheetEditorModel::ImportOutcome::Kind::notASheet);
}

TEST_F(SheetEditorTest, ResetRemovesTheSheet) {
    editor->rename(rowNamed("New").id, "Fresh");
    EXPECT_TRUE(editor->canReset());
    ASSERT_TRUE(editor->resetApp());
    EXPECT_FALSE(editor->canReset());
    EXPECT_EQ(rowNamed("New").name, "New");
}

}  // namespace
}  // namespace orvanta::testing
