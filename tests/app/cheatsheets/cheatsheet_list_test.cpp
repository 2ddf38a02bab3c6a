#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>
#include <deque>
#include <fstream>

#include "app/cheatsheets/cheatsheet_list.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/fake_cheatsheet_list_book.h"
#include "support/fake_cheatsheet_list_host.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

using testing::runEventsUntil;
constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;

Shortcut entry(KeyModifiers modifiers, KeyID key, std::string name) {
    return Shortcut{Combo(modifiers, key), std::nullopt, std::move(name), "File",
                    ShortcutSource::menu,  std::nullopt};
}

// A list over a fake book and host whose drawing the test finishes by hand.
struct Fixture {
    testing::FakeCheatsheetListBook book;
    std::shared_ptr<testing::FakeCheatsheetListHost> host =
        std::make_shared<testing::FakeCheatsheetListHost>();
    std::vector<std::optional<Combo>> previews;
    struct Drawing {
        CheatsheetExportFormat format;
        KeyModifiers set;
        std::function<void(CheatsheetList::Drawn)> done;
    };
    std::deque<Drawing> drawings;
    std::unique_ptr<CheatsheetList> list;

    Fixture() {
        book.shortcuts =
            AppShortcuts("org.example.Notes", "Notes",
                         {entry(cmd, KeyID::keyS, "Save"), entry(shift | cmd, KeyID::keyS, "Save As"),
                          entry(opt | cmd, KeyID::keyP, "Print Quickly")},
                         {}, CommandKeyMap::us());
        book.front = FrontApp{4242, "org.example.Notes", "Notes", ""};
        CheatsheetList::Overlay overlay;
        overlay.preview = [this](const std::optional<Combo>& combo) { previews.push_back(combo); };
        overlay.geometry = [] {
            return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
        };
        overlay.legends = [] { return LegendSet{}; };
        overlay.theme = [] { return Theme{}; };
        overlay.settings = [] { return CheatsheetSettings{}; };
        list = std::make_unique<CheatsheetList>(
            book, overlay, host,
            [this](const AppShortcuts&, CheatsheetExportFormat format, KeyModifiers set,
                   std::function<void(CheatsheetList::Drawn)> done) {
                drawings.push_back({format, set, std::move(done)});
            });
    }
    ~Fixture() {
        if (list->panel())
            list->panel()->hide();
    }
    void finish(CheatsheetList::Drawn drawn) {
        auto drawing = std::move(drawings.front());
        drawings.pop_front();
        drawing.done(std::move(drawn));
    }
};

TEST(CheatsheetList, OpeningMakesThePanelAndReopensTheModelOnlyWhenClosed) {
    Fixture f;
    EXPECT_FALSE(f.list->isOpen());
    EXPECT_EQ(f.list->panel(), nullptr);
    f.list->open();
    CheatsheetListPanel* panel = f.list->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(f.list->isOpen());
    EXPECT_EQ(f.host->presented, 1);
    f.list->model().setQuery("save");
    // Open again while open: presented again, the search kept.
    f.list->open();
    EXPECT_EQ(f.host->presented, 2);
    EXPECT_EQ(f.list->model().query(), "save");
    // Closed by the panel itself (its close button, Escape): the list knows.
    panel->closeList();
    EXPECT_FALSE(f.list->isOpen());
    f.list->close();  // closed already: nothing
    // Opened again before the closed panel was taken apart: the same panel.
    f.list->open();
    EXPECT_EQ(f.list->panel(), panel);
    EXPECT_EQ(f.list->model().query(), "");
    f.list->close();
    EXPECT_FALSE(f.list->isOpen());
}

TEST(CheatsheetList, TheMenuOffersPdfThenPngAndTheListOneFormatWithItsSetInTheName) {
    Fixture f;
    f.list->exportFromMenu();
    ASSERT_EQ(f.host->asked.size(), 1u);
    EXPECT_EQ(f.host->asked[0].formats, (std::vector<CheatsheetExportFormat>{CheatsheetExportFormat::pdf,
                                                                             CheatsheetExportFormat::png}));
    // Closed list: the PNG is of the command set; the PDF name names no set.
    EXPECT_EQ(f.host->asked[0].names[0], CheatsheetExporter::fileName("Notes", std::nullopt, "pdf"));
    EXPECT_EQ(f.host->asked[0].names[1], CheatsheetExporter::fileName("Notes", cmd, "png"));

    f.list->open();
    f.list->model().setQuery("print");
    ASSERT_TRUE(f.list->model().selected());
    f.list->exportAs(CheatsheetExportFormat::png);
    ASSERT_EQ(f.host->asked.size(), 2u);
    EXPECT_EQ(f.host->asked[1].formats, std::vector<CheatsheetExportFormat>{CheatsheetExportFormat::png});
    EXPECT_EQ(f.host->asked[1].names[0], CheatsheetExporter::fileName("Notes", opt | cmd, "png"));
    EXPECT_NE(f.host->asked[1].names[0], f.host->asked[0].names[1]);
}

// From the menu the dialog belongs to no window and the keyboard goes back to the front application;
// from the open list it belongs to the list's panel, which has the keyboard back once it closes.
TEST(CheatsheetList, CancellingWritesNothingAndGivesTheKeyboardBack) {
    Fixture f;
    f.list->exportFromMenu();
    EXPECT_EQ(f.host->calls, (std::vector<std::string>{"activate", "destination", "returnFocus 4242"}));
    EXPECT_EQ(f.host->asked.back().owner, nullptr);
    EXPECT_TRUE(f.drawings.empty());
    EXPECT_FALSE(f.list->model().isExporting());

    f.list->open();
    f.host->calls.clear();
    f.list->exportAs(CheatsheetExportFormat::png);
    EXPECT_EQ(f.host->calls, (std::vector<std::string>{"activate", "destination"}));
    EXPECT_EQ(f.host->asked.back().owner, f.list->panel());
    EXPECT_TRUE(f.drawings.empty());
}

TEST(CheatsheetList, ExportsWriteTheirFilesAndReportFailures) {
    testing::TemporaryFolder folder;
    Fixture f;
    // Two exports at once: both are written, and the list shows it is exporting until the last ends.
    f.host->answer = CheatsheetListHost::Destination{folder / "one.pdf", CheatsheetExportFormat::pdf};
    f.list->exportFromMenu();
    f.host->answer = CheatsheetListHost::Destination{folder / "two.png", CheatsheetExportFormat::png};
    f.list->exportFromMenu();
    ASSERT_EQ(f.drawings.size(), 2u);
    EXPECT_EQ(f.drawings[0].format, CheatsheetExportFormat::pdf);
    EXPECT_EQ(f.drawings[1].set, cmd);
    EXPECT_TRUE(f.list->model().isExporting());
    f.finish(QByteArray("%PDF one"));
    EXPECT_TRUE(f.list->model().isExporting());
    f.finish(QByteArray("PNG two"));
    EXPECT_FALSE(f.list->model().isExporting());
    EXPECT_EQ(testing::fileContents(folder / "one.pdf"), "%PDF one");
    EXPECT_EQ(testing::fileContents(folder / "two.png"), "PNG two");
    EXPECT_TRUE(f.host->failures.empty());

    // Drawing failures and empty bytes are "could not draw"; nothing is written.
    f.host->answer = CheatsheetListHost::Destination{folder / "empty.png", CheatsheetExportFormat::png};
    f.list->exportFromMenu();
    f.list->exportFromMenu();
    f.host->calls.clear();
    f.finish(QByteArray());
    f.finish(std::unexpected(CheatsheetExportError::couldNotDraw));
    ASSERT_EQ(f.host->failures.size(), 2u);
    for (const auto& failed : f.host->failures) {
        EXPECT_EQ(failed.failure, CheatsheetSaveFailure(CheatsheetExportError::couldNotDraw));
        EXPECT_EQ(failed.path, folder / "empty.png");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
    EXPECT_EQ(f.host->calls, (std::vector<std::string>{"activate", "saveFailed", "returnFocus 4242",
                                                       "activate", "saveFailed", "returnFocus 4242"}));
    EXPECT_FALSE(f.list->model().isExporting());

    // With the list open the alert belongs to its panel, which keeps the keyboard.
    f.list->open();
    f.list->exportAs(CheatsheetExportFormat::png);
    f.host->calls.clear();
    f.finish(QByteArray());
    EXPECT_EQ(f.host->calls, (std::vector<std::string>{"activate", "saveFailed"}));
    EXPECT_EQ(f.host->failures.back().owner, f.list->panel());
}

TEST(CheatsheetList, AFolderThatCannotBeWrittenIsCouldNotSave) {
    if (::geteuid() == 0)
        ORVANTA_PERMISSIONS_DO_NOT_BIND("the superuser writes anywhere");
    testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "locked");
    ::chmod((folder / "locked").c_str(), 0555);
    Fixture f;
    f.host->answer =
        CheatsheetListHost::Destination{folder / "locked" / "Notes.pdf", CheatsheetExportFormat::pdf};
    f.list->exportFromMenu();
    f.finish(QByteArray("%PDF"));
    ::chmod((folder / "locked").c_str(), 0755);
    ASSERT_EQ(f.host->failures.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<FileError>(f.host->failures[0].failure));
    EXPECT_EQ(LiveCheatsheetListHost::alertText(f.host->failures[0].failure, f.host->failures[0].path).first,
              "Orvanta could not save “Notes.pdf”.");
}

TEST(CheatsheetList, AClickOnThePreviewEndsItAndSendsOnlyOnceTheKeyboardIsBack) {
    Fixture f;
    f.list->open();
    f.list->model().panelBecameKey();
    f.list->model().setQuery("save as");
    ASSERT_FALSE(f.previews.empty());
    EXPECT_EQ(f.previews.back(), Combo(shift | cmd, KeyID::keyS));
    bool sent = false;
    f.host->calls.clear();
    f.list->previewClicked([&] { sent = true; });
    EXPECT_EQ(f.previews.back(), std::nullopt);
    EXPECT_EQ(f.host->calls, std::vector<std::string>{"returnKeyboard 4242"});
    EXPECT_FALSE(sent);  // never before previewClicked has returned
    EXPECT_TRUE(runEventsUntil([&] { return sent; }));
    // Resting: moving the selection previews nothing until the panel has the keyboard again.
    const std::size_t previews = f.previews.size();
    f.list->model().moveSelection(1);
    EXPECT_EQ(f.previews.size(), previews);

    // No preview and no front application: the keys still go.
    f.book.front.reset();
    sent = false;
    f.list->previewClicked([&] { sent = true; });
    EXPECT_EQ(f.host->calls.back(), "returnKeyboard none");
    EXPECT_TRUE(runEventsUntil([&] { return sent; }));
}

}  // namespace
}  // namespace orvanta
