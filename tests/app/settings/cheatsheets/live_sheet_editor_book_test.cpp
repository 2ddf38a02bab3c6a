#include "app/settings/cheatsheets/live_sheet_editor_book.h"

#include <gtest/gtest.h>

#include "app/cheatsheets/cheatsheet_list_model.h"
#include "app/settings/cheatsheets/cheatsheets_pane_model.h"
#include "support/fake_settings_host.h"
#include "support/temporary_folder.h"

namespace orvanta::testing {
namespace {

// The cheatsheet list reads the front application's set straight from the book.
class BookList final : public CheatsheetListBook {
public:
    explicit BookList(const ShortcutBook& book) : book_(book) {}
    AppShortcuts current() const override { return book_.current(); }
    std::optional<FrontApp> frontApp() const override { return book_.frontApp(); }
    bool isReadingMenus() const override { return book_.isReadingMenus(); }
    const SystemShortcutIndex& system() const override { return book_.system(); }

private:
    const ShortcutBook& book_;
};

// The pane, its editor and the cheatsheets the board and the list show, all over one real shortcut book
// with the bundled gedit pack and a sheet store in a temporary folder.
class LiveSheetEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheets = std::make_shared<SheetStore>(
            folder / "Sheets", [](const std::filesystem::path& file) -> std::expected<void, FileError> {
                std::filesystem::remove(file);
                return {};
            });
        packs = std::make_shared<const PackLibrary>(
            PackLibrary::fromDirectory(std::filesystem::path(ORVANTA_TEST_DATA) / "../../resources/Packs"));
        ShortcutBook::Parts parts;
        parts.packs = packs;
        parts.sheets = sheets;
        book = ShortcutBook::make(parts, CommandKeyMap::us(), CommandKeyMap::us());
        book->onChange = [this] { ++changes; };
        book->frontAppChanged(FrontApp{4242, "org.gnome.gedit", "gedit", ""});
        editorBook = std::make_unique<LiveSheetEditorBook>(LiveSheetEditorBook::Parts{book, sheets, {}});
        CheatsheetsPaneModel::Parts paneParts;
        paneParts.book = editorBook.get();
        paneParts.picker = AppPickerModel::make({});
        paneParts.host = &host;
        paneParts.legends = [] { return LegendSet{}; };
        paneParts.defaultApp = [] {
            return AppCandidate{"org.gnome.gedit", "gedit", std::nullopt, std::nullopt};
        };
        paneParts.isRunning = [](const std::string&) { return true; };
        pane = CheatsheetsPaneModel::make(std::move(paneParts));
        pane->editDefaultIfNone();
        ASSERT_NE(pane->editor(), nullptr);
    }
    const SheetEditorModel::Row& row(const std::string& name) const {
        for (const auto& each : pane->editor()->rows())
            if (each.name == name || each.original == name)
                return each;
        throw std::runtime_error("no row " + name);
    }
    const Shortcut* front(const std::string& name) const {
        for (const Shortcut& shortcut : book->current().entries())
            if (shortcut.name == name)
                return &shortcut;
        return nullptr;
    }
    std::optional<CapFace> capOf(const Shortcut& shortcut) const {
        const auto labels = book->labels(BoardFace::cheatsheet(shortcut.combo.modifiers, false), nullptr,
                                         KeySet{}, CheatsheetSettings{});
        if (!labels || !labels->caps.contains(shortcut.combo.key))
            return std::nullopt;
        return labels->caps.at(shortcut.combo.key);
    }

    TemporaryFolder folder;
    std::shared_ptr<SheetStore> sheets;
    std::shared_ptr<const PackLibrary> packs;
    std::shared_ptr<ShortcutBook> book;
    std::unique_ptr<LiveSheetEditorBook> editorBook;
    FakeSettingsHost host;
    std::shared_ptr<CheatsheetsPaneModel> pane;
    int changes = 0;
};

TEST_F(LiveSheetEditingTest, ARenameInThePaneShowsOnTheBoardAndInTheList) {
    const Shortcut* save = front("Save");
    ASSERT_NE(save, nullptr);
    const Combo combo = save->combo;
    EXPECT_EQ(capOf(*save), CapFace::label("Save"));

    pane->editor()->rename(row("Save").id, "Keep Safe");
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "Sheets" / SheetStore::fileName("org.gnome.gedit")));
    const Shortcut* kept = book->current().shortcut(combo);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->name, "Keep Safe");
    EXPECT_EQ(capOf(*kept), CapFace::label("Keep Safe"));
    EXPECT_EQ(book->name(combo), "Keep Safe");
    EXPECT_EQ(row("Save").name, "Keep Safe");

    BookList listBook(*book);
    CheatsheetListModel list(
        listBook, [] { return KeyboardGeometry::make(KeyboardModel::tenkeyless, PhysicalStandard::ansi); },
        [] { return LegendSet{}; }, [](std::optional<Combo>) {});
    list.setQuery("keep");
    ASSERT_FALSE(list.rows().empty());
    EXPECT_EQ(list.rows().front().name, "Keep Safe");

    // Hidden, it leaves the board and the list but stays in the editor; reset brings everything back.
    pane->editor()->setHidden(row("Save").id, true);
    EXPECT_EQ(book->current().shortcut(combo), nullptr);
    EXPECT_TRUE(row("Save").isHidden);
    list.shortcutsChanged();
    EXPECT_TRUE(list.rows().empty());
    host.answers = {true};
    pane->resetApp();
    EXPECT_EQ(book->name(combo), "Save");
    EXPECT_FALSE(row("Save").isHidden);
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(LiveSheetEditingTest, AnImportedSheetIsReadThroughTheStoreAndItsNamesCut) {
    const Shortcut* save = front("Save");
    ASSERT_NE(save, nullptr);
    const Combo combo = save->combo;
    SheetOverrides sheet;
    sheet.bundleID = "org.gnome.gedit";
    sheet.appName = "gedit";
    sheet.renamed["ctrl+s"] = std::string(300, 'x');  // the keys as the pack writes them
    const auto file = folder / "in.orvantasheet";
    ASSERT_TRUE(sheets->exportSheet(sheet, file));
    pane->importSheet(file, false);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_EQ(book->name(combo), std::string(120, 'x'));

    // A file that is no sheet is refused and changes nothing.
    writeFile(folder / "photo.orvantasheet", "\x89PNG");
    pane->importSheet(folder / "photo.orvantasheet", false);
    EXPECT_EQ(host.notices, (std::vector<SettingsNotice>{SettingsNotice::notASheet()}));
    EXPECT_EQ(book->name(combo), std::string(120, 'x'));
}

}  // namespace
}  // namespace orvanta::testing
