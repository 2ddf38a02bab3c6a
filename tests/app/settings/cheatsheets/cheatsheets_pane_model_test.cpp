#include "app/settings/cheatsheets/cheatsheets_pane_model.h"

#include <gtest/gtest.h>

#include "core/shortcuts/sheet_codec.h"
#include "shortcuts/sheets/sheet_store.h"
#include "support/fake_settings_host.h"
#include "support/fake_sheet_editor_book.h"
#include "support/temporary_folder.h"

namespace orvanta::testing {
namespace {

const KeyModifiers cmd = KeyModifiers::command;

Shortcut menu(KeyModifiers modifiers, KeyID key, std::string name, std::string group) {
    return {Combo(modifiers, key), std::nullopt, std::move(name), std::move(group), ShortcutSource::menu, {}};
}

AppCandidate candidate(const std::string& id, const std::string& name) {
    return {id, name, std::nullopt, std::nullopt};
}

SheetOverrides sheetFor(const std::string& bundleID, const std::string& appName,
                        std::map<std::string, std::string> renamed) {
    SheetOverrides sheet;
    sheet.bundleID = bundleID;
    sheet.appName = appName;
    for (auto& [keys, name] : renamed)
        sheet.renamed[keys] = name;
    return sheet;
}

class CheatsheetsPaneModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.own["org.example.Writer"] = {menu(cmd, KeyID::keyN, "New", "File"),
                                          menu(cmd, KeyID::keyC, "Copy", "Edit")};
        book.own["org.example.Mail"] = {menu(cmd, KeyID::keyR, "Reply", "Message")};
        installed = InstalledApps::make(
            {}, "/nonexistent", [](std::function<void()> work) { work(); },
            [](std::function<void()> work) { work(); }, [] { return 0.0; }, "C");
        AppPickerModel::Parts pickerParts;
        pickerParts.running = [this] { return running; };
        pickerParts.installed = installed;
        pickerParts.book = &book;
        pickerParts.icons = [](const AppCandidate&) { return QImage(); };
        pickerParts.reading = {[](std::function<void()>) {}, [](std::function<void()> work) { work(); }};
        pickerParts.batching = [](std::function<void()> work) { work(); };
        pickerParts.includesSheets = true;
        CheatsheetsPaneModel::Parts parts;
        parts.book = &book;
        parts.picker = AppPickerModel::make(std::move(pickerParts));
        parts.host = &host;
        parts.legends = [] { return LegendSet{}; };
        parts.geometry = [this] { return geometry; };
        parts.defaultApp = [this] { return front; };
        parts.installedName = [this](const std::string& id) -> std::optional<std::string> {
            if (auto found = installedNames.find(id); found != installedNames.end())
                return found->second;
            return std::nullopt;
        };
        parts.isRunning = [](const std::string&) { return false; };
        pane = CheatsheetsPaneModel::make(std::move(parts));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& row : pane->editor()->rows())
            out.push_back(row.name);
        return out;
    }

    FakeSheetEditorBook book;
    FakeSettingsHost host;
    std::shared_ptr<InstalledApps> installed;
    std::vector<AppCandidate> running;
    std::optional<AppCandidate> front;
    std::map<std::string, std::string> installedNames{{"org.example.Mail", "Mail Reader"}};
    KeyboardGeometry geometry =
        KeyboardGeometry::make(KeyboardModel::magicKeyboardNumeric, PhysicalStandard::ansi);
    std::shared_ptr<CheatsheetsPaneModel> pane;
};

TEST_F(CheatsheetsPaneModelTest, TheEditedApplicationIsTheOneAskedForElseTheFrontOneElseTheFirstRunning) {
    pane->editDefaultIfNone();
    EXPECT_EQ(pane->editor(), nullptr);  // nothing to edit: no front and no running application

    running = {candidate("org.example.Mail", "Mail")};
    pane->picker().refresh();
    pane->editDefaultIfNone();
    ASSERT_NE(pane->editor(), nullptr);
    EXPECT_EQ(pane->editor()->app().bundleID, "org.example.Mail");

    // Once there is an editor it stays, and only an explicit choice switches it.
    SheetEditorModel* editor = pane->editor();
    front = candidate("org.example.Writer", "Writer");
    pane->editDefaultIfNone();
    EXPECT_EQ(pane->editor()->app().bundleID, "org.example.Mail");
    pane->edit(*front);
    EXPECT_EQ(pane->editor(), editor);
    EXPECT_EQ(names(), (std::vector<std::string>{"New", "Copy"}));
}

TEST_F(CheatsheetsPaneModelTest, ImportsAskBeforeTouchingAnotherApplicationsSheet) {
    book.files["/in/mail.orvantasheet"] = sheetFor("org.example.Mail", "Mail", {{"cmd+r", "Answer"}});
    book.files["/in/writer.orvantasheet"] = sheetFor("org.example.Writer", "Writer", {{"cmd+n", "Blank"}});
    pane->edit(candidate("org.example.Writer", "Writer"));

    // The person's own application: applied without a question.
    host.importPaths = {"/in/writer.orvantasheet"};
    pane->importSheet();
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"Blank", "Copy"}));
    ASSERT_EQ(host.importTypes.size(), 1u);
    EXPECT_EQ(host.importTypes[0], (std::vector<BrandFileType>{Brand::sheet, LegacyNames::sheet}));

    // Another application's sheet: asked by its installed name; cancelling changes nothing.
    host.importPaths = {"/in/mail.orvantasheet"};
    host.answers = {false};
    pane->importSheet();
    EXPECT_EQ(host.questions,
              (std::vector<SettingsQuestion>{SettingsQuestion::applyOtherApp("Mail Reader")}));
    EXPECT_EQ(pane->editor()->app().bundleID, "org.example.Writer");
    EXPECT_FALSE(book.sheets.contains("org.example.Mail"));

    // Confirming merges it into that application's sheet and switches the editor there.
    host.importPaths = {"/in/mail.orvantasheet"};
    host.answers = {true};
    pane->importSheet();
    EXPECT_EQ(pane->editor()->app().bundleID, "org.example.Mail");
    EXPECT_EQ(pane->editor()->app().name, "Mail Reader");
    EXPECT_EQ(names(), (std::vector<std::string>{"Answer"}));

    // A file that is no sheet, and a cancelled panel.
    host.importPaths = {"/in/photo.png", std::nullopt};
    pane->importSheet();
    pane->importSheet();
    EXPECT_EQ(host.notices, (std::vector<SettingsNotice>{SettingsNotice::notASheet()}));
}

TEST_F(CheatsheetsPaneModelTest, AnOpenedDocumentNamesItsApplicationEvenWithoutAnEditor) {
    const struct {
        std::string bundleID, appName, asked;
    } cases[] = {
        {"org.example.Mail", "Mail", "Mail Reader"},
        // Not installed: the question shows the bare identifier.
        {"org.example.Gone", "Gone Editor", "org.example.Gone"},
    };
    for (const auto& c : cases) {
        SetUp();
        host = FakeSettingsHost{};
        host.answers = {true};
        pane->importSheet(sheetFor(c.bundleID, c.appName, {{"cmd+r", "Answer"}}), true);
        ASSERT_NE(pane->editor(), nullptr) << c.bundleID;
        EXPECT_EQ(host.questions, (std::vector<SettingsQuestion>{SettingsQuestion::applyOtherApp(c.asked)}));
        EXPECT_EQ(pane->editor()->app().bundleID, c.bundleID);
        EXPECT_TRUE(book.sheets.contains(c.bundleID)) << c.bundleID;
        EXPECT_TRUE(host.notices.empty());
    }

    // An unreadable document arrives as no sheet.
    SetUp();
    host = FakeSettingsHost{};
    pane->importSheet(std::nullopt, true);
    EXPECT_EQ(pane->editor(), nullptr);
    EXPECT_EQ(host.notices, (std::vector<SettingsNotice>{SettingsNotice::notASheet()}));
}

// An opened sheet is stored at once for the application it names, under the name the file gives it,
// whichever application is in front or in the editor, and nothing is asked or told: its opener answers.
TEST_F(CheatsheetsPaneModelTest, AnOpenedSheetIsStoredAtOnceForItsOwnApplication) {
    front = candidate("org.example.Writer", "Writer");
    pane->editDefaultIfNone();
    ASSERT_EQ(pane->editor()->app().bundleID, "org.example.Writer");
    EXPECT_TRUE(pane->storeImported(sheetFor("org.example.Mail", "Text Mail", {{"cmd+r", "Answer"}})));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(host.notices.empty());
    ASSERT_TRUE(book.sheets.contains("org.example.Mail"));
    EXPECT_EQ(book.sheets.at("org.example.Mail").appName, "Text Mail");
    EXPECT_EQ(pane->editor()->app().bundleID, "org.example.Mail");
    // Its write failing is the answer, again without a word of the pane's.
    book.refuseSaves = true;
    EXPECT_FALSE(pane->storeImported(sheetFor("org.example.Notes", "Notes", {{"cmd+k", "Link"}})));
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(CheatsheetsPaneModelTest, FailedWritesAreToldWithTheApplicationsName) {
    pane->edit(candidate("org.example.Writer", "Writer"));
    book.refuseSaves = true;

    pane->editor()->rename(pane->editor()->rows()[0].id, "Blank");
    pane->importSheet(sheetFor("org.example.Writer", "Writer", {{"cmd+n", "Blank"}}), false);
    host.answers = {true};
    pane->importSheet(sheetFor("org.example.Mail", "Mail", {{"cmd+r", "Answer"}}), false);
    EXPECT_EQ(host.notices, (std::vector<SettingsNotice>{SettingsNotice::couldNotSave("Writer"),
                                                         SettingsNotice::couldNotSave("Writer"),
                                                         SettingsNotice::couldNotSave("Mail Reader")}));
    EXPECT_EQ(pane->editor()->app().bundleID, "org.example.Writer");

    host.notices.clear();
    host.answers = {false, true};
    pane->resetApp();
    pane->resetApp();
    EXPECT_EQ(host.questions.back(), SettingsQuestion::reset("Writer"));
    EXPECT_EQ(host.notices, (std::vector<SettingsNotice>{SettingsNotice::couldNotReset("Writer")}));
}

TEST_F(CheatsheetsPaneModelTest, ResetAsksAndThenForgetsTheEdits) {
    book.sheets["org.example.Writer"] = sheetFor("org.example.Writer", "Writer", {{"cmd+n", "Blank"}});
    pane->exportSheet();
    pane->resetApp();
    EXPECT_TRUE(host.questions.empty());  // nothing to do without an editor

    pane->edit(candidate("org.example.Writer", "Writer"));
    host.answers = {false};
    pane->resetApp();
    EXPECT_EQ(names(), (std::vector<std::string>{"Blank", "Copy"}));
    host.answers = {true};
    pane->resetApp();
    EXPECT_EQ(names(), (std::vector<std::string>{"New", "Copy"}));
    EXPECT_FALSE(book.sheets.contains("org.example.Writer"));
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(CheatsheetsPaneModelTest, ExportWritesTheSheetUnderASafeName) {
    EXPECT_EQ(CheatsheetsPaneModel::exportName("a/b:c"), "a-b-c.orvantasheet");
    EXPECT_EQ(CheatsheetsPaneModel::exportName(""), "Cheatsheet.orvantasheet");

    TemporaryFolder folder;
    book.sheets["org.example.Writer"] = sheetFor("org.example.Writer", "Writer", {{"cmd+n", "Blank"}});
    pane->edit(candidate("org.example.Writer", "Writer"));
    // The second place lies under a plain file, where nothing can be written.
    writeFile(folder / "plain", "x");
    host.exportPaths = {folder / "out.orvantasheet", folder / "plain/out.orvantasheet"};
    pane->exportSheet();
    pane->exportSheet();
    EXPECT_EQ(host.suggestedNames, (std::vector<std::string>{"Writer.orvantasheet", "Writer.orvantasheet"}));
    auto written = loadSheetFile(folder / "out.orvantasheet");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->bundleID, "org.example.Writer");
    EXPECT_EQ(written->renamed.at("cmd+n"), "Blank");
    EXPECT_EQ(host.notices,
              (std::vector<SettingsNotice>{SettingsNotice::couldNotExport("out.orvantasheet")}));
}

TEST_F(CheatsheetsPaneModelTest, OnlyChangesOfTheEditedApplicationReloadIt) {
    pane->edit(candidate("org.example.Writer", "Writer"));
    const int before = book.merges;
    pane->otherAppsChanged({"org.example.Mail"});
    EXPECT_EQ(book.merges, before);
    book.own["org.example.Writer"].push_back(menu(cmd, KeyID::keyS, "Save", "File"));
    pane->otherAppsChanged({"org.example.Mail", "org.example.Writer"});
    EXPECT_EQ(names(), (std::vector<std::string>{"New", "Copy", "Save"}));
}

TEST_F(CheatsheetsPaneModelTest, BoardKeysAreTheRecordableCapsOnceEachInBoardOrder) {
    const auto keys = pane->boardKeys();
    std::set<KeyID> seen;
    for (const auto& key : keys) {
        EXPECT_TRUE(seen.insert(key.key).second) << rawValue(key.key);
        EXPECT_NE(kind(key.key), KeyKind::modifier) << rawValue(key.key);
        EXPECT_NE(kind(key.key), KeyKind::inert) << rawValue(key.key);
        EXPECT_TRUE(macKeyCode(key.key)) << rawValue(key.key);
        EXPECT_EQ(isKeypad(key.key), key.title.starts_with("Keypad ")) << key.title;
    }
    auto at = [&](KeyID id) {
        return std::ranges::find_if(keys, [&](const auto& key) { return key.key == id; }) - keys.begin();
    };
    EXPECT_LT(at(KeyID::escape), at(KeyID::keyQ));
    EXPECT_LT(at(KeyID::keyQ), at(KeyID::keyA));
    ASSERT_LT(at(KeyID::numpad1), static_cast<std::ptrdiff_t>(keys.size()));
    EXPECT_EQ(keys[at(KeyID::numpad1)].title, "Keypad 1");
}

}  // namespace
}  // namespace orvanta::testing
