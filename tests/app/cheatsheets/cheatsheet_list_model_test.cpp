#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/cheatsheets/cheatsheet_list_model.h"
#include "support/fake_cheatsheet_list_book.h"

namespace orvanta {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers fn = KeyModifiers::function;

Shortcut entry(KeyModifiers modifiers, KeyID key, std::string name, std::string group = "Edit",
               ShortcutSource source = ShortcutSource::menu) {
    return Shortcut{Combo(modifiers, key), std::nullopt, std::move(name),
                    std::move(group),      source,       std::nullopt};
}

AppShortcuts app(std::string bundleID, std::vector<Shortcut> entries, std::string name = "Editor") {
    return AppShortcuts(std::move(bundleID), std::move(name), std::move(entries), {}, CommandKeyMap::us());
}

struct Fixture {
    testing::FakeCheatsheetListBook book;
    std::vector<std::optional<Combo>> previews;
    std::optional<CheatsheetListModel> model;

    explicit Fixture(std::vector<Shortcut> entries) {
        book.shortcuts = app("org.example.Editor", std::move(entries));
        model.emplace(
            book, [] { return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi); },
            [] { return LegendSet{}; }, [this](std::optional<Combo> combo) { previews.push_back(combo); });
    }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const Shortcut& row : model->rows())
            names.push_back(row.name);
        return names;
    }
};

std::vector<Shortcut> editorShortcuts() {
    return {
        entry(cmd, KeyID::keyC, "Copy"),
        entry(cmd, KeyID::keyV, "Paste"),
        entry(cmd, KeyID::keyS, "Save", "File"),
        entry(shift | cmd, KeyID::keyS, "Save As", "File"),
        entry(cmd, KeyID::keyF, "Find"),
        entry(cmd, KeyID::keyC, "Copy"),  // the same id twice shows once
    };
}

TEST(CheatsheetListModel, SectionsFollowTheRankingAndRowsAreUnique) {
    Fixture f(editorShortcuts());
    ASSERT_EQ(f.model->sections().size(), 2u);
    EXPECT_EQ(f.model->sections()[0].group, "Edit");
    EXPECT_EQ(f.rowNames(), (std::vector<std::string>{"Copy", "Paste", "Find", "Save", "Save As"}));
    EXPECT_EQ(f.model->countText(), "6 shortcuts");
    f.model->setQuery("save");
    EXPECT_EQ(f.model->sections().front().group, "File");
    EXPECT_EQ(f.rowNames(), (std::vector<std::string>{"Save", "Save As"}));
    EXPECT_EQ(f.model->countText(), "2 of 6");
    EXPECT_EQ(f.model->selection(), f.model->rows().front().id());
    EXPECT_EQ(f.previews, (std::vector<std::optional<Combo>>{Combo(cmd, KeyID::keyS)}));
}

// Most Linux applications hold nothing under Super: free keys and exports start from the first set that
// has shortcuts, so that an exported page is never blank for want of a choice.
TEST(CheatsheetListModel, FreeKeysAndExportsStartWithTheFirstSetThatHasShortcuts) {
    Fixture f({entry(ctrl, KeyID::keyC, "Copy"), entry(ctrl | shift, KeyID::keyS, "Save As", "File")});
    f.model->shortcutsChanged();
    EXPECT_EQ(f.model->freeKeysSet(), ctrl);
    f.model->setSelection(std::nullopt);
    EXPECT_EQ(f.model->exportSet(), ctrl);
    f.model->setShowFreeKeys(true);
    EXPECT_EQ(f.model->exportSet(), ctrl);

    Fixture bare(std::vector<Shortcut>{});
    bare.model->shortcutsChanged();
    EXPECT_EQ(bare.model->freeKeysSet(), cmd);
    EXPECT_EQ(bare.model->exportSet(), cmd);
}

TEST(CheatsheetListModel, BlankSearchSwitchesTabsButIsNoSearch) {
    Fixture f(editorShortcuts());
    f.model->setShowFreeKeys(true);
    f.model->setQuery("   ");
    EXPECT_FALSE(f.model->showFreeKeys());
    EXPECT_EQ(f.model->selection(), std::nullopt);
    EXPECT_EQ(f.model->rows().size(), 5u);
    EXPECT_EQ(f.model->countText(), "6 shortcuts");
    f.model->setQuery("zzz");
    EXPECT_EQ(f.model->countText(), "0 of 6");
    EXPECT_EQ(f.model->emptyText(), "No Editor shortcut matches “zzz”. Try a menu name or Ctrl.");
    // Escape clears the text first, and only then closes.
    EXPECT_TRUE(f.model->escapePressed());
    EXPECT_EQ(f.model->query(), "");
    EXPECT_FALSE(f.model->escapePressed());
}

TEST(CheatsheetListModel, MovingTheSelectionStopsAtTheEnds) {
    Fixture f(editorShortcuts());
    f.model->moveSelection(1);
    EXPECT_EQ(f.model->selected()->name, "Copy");
    f.model->moveSelection(-1);
    EXPECT_EQ(f.model->selected()->name, "Copy");
    f.model->moveSelection(10);
    EXPECT_EQ(f.model->selected()->name, "Save As");
    f.model->setSelection(std::nullopt);
    f.model->moveSelection(-1);
    EXPECT_EQ(f.model->selected()->name, "Save As");
    f.model->setShowFreeKeys(true);
    f.model->moveSelection(-1);
    EXPECT_EQ(f.model->selected()->name, "Save As");
    EXPECT_EQ(f.model->exportSet(), cmd);
    f.model->setShowFreeKeys(false);
    EXPECT_EQ(f.model->exportSet(), shift | cmd);
}

TEST(CheatsheetListModel, PreviewFollowsTheSelectionWhileActiveAndNotResting) {
    Fixture f({entry(cmd, KeyID::keyK, "Link"),
               Shortcut{Combo(cmd, KeyID::keyK), Combo(cmd, KeyID::keyS), "Save All", "Edit",
                        ShortcutSource::pack, std::nullopt},
               entry(cmd, KeyID::keyJ, "Jump")});
    f.model->moveSelection(1);
    f.model->moveSelection(1);  // the chord: the same first keystroke is not previewed again
    EXPECT_EQ(f.previews, (std::vector<std::optional<Combo>>{Combo(cmd, KeyID::keyK)}));
    f.model->previewEnded();
    f.model->moveSelection(1);
    EXPECT_EQ(f.previews.size(), 1u);
    f.model->panelBecameKey();
    EXPECT_EQ(f.previews.back(), Combo(cmd, KeyID::keyJ));
    f.model->setShowFreeKeys(true);
    EXPECT_EQ(f.previews.back(), std::nullopt);
    f.model->setShowFreeKeys(false);
    EXPECT_EQ(f.previews.back(), Combo(cmd, KeyID::keyJ));
    f.model->close();
    EXPECT_EQ(f.previews.back(), std::nullopt);
    const std::size_t count = f.previews.size();
    f.model->moveSelection(1);
    EXPECT_EQ(f.previews.size(), count);
}

TEST(CheatsheetListModel, BookChangesKeepOrMoveTheSelection) {
    Fixture f(editorShortcuts());
    f.model->setQuery("s");
    f.model->moveSelection(1);
    const auto kept = f.model->selection();
    f.model->setFreeKeysSet(ctrl);
    f.model->shortcutsChanged();
    EXPECT_EQ(f.model->selection(), kept);
    EXPECT_EQ(f.model->freeKeysSet(), ctrl);
    // Another application: the first row of the new results, and the free-keys set back to ⌘.
    f.book.shortcuts = app("org.example.Other", {entry(cmd, KeyID::keyS, "Send")}, "Other");
    f.model->shortcutsChanged();
    EXPECT_EQ(f.model->selected()->name, "Send");
    EXPECT_EQ(f.model->freeKeysSet(), cmd);
    f.model->reopen();
    EXPECT_EQ(f.model->query(), "");
    EXPECT_EQ(f.model->selection(), std::nullopt);
}

TEST(CheatsheetListModel, CountsEmptyTextsAndExports) {
    Fixture f({});
    EXPECT_EQ(f.model->countText(), "0 shortcuts");
    EXPECT_EQ(f.model->emptyText(),
              "Editor has no shortcuts Orvanta can read yet. Add your own with Edit Cheatsheet.");
    f.book.reading = true;
    EXPECT_EQ(f.model->emptyText(), "Reading Editor menus…");
    f.book.shortcuts = app("org.example.Editor", {entry(cmd, KeyID::keyC, "Copy")});
    f.model->shortcutsChanged();
    EXPECT_EQ(f.model->countText(), "1 shortcut");
    EXPECT_EQ(f.model->emptyText(), std::nullopt);
    // A pack alone, where the application's menus wait for a bridge the person can start it with.
    EXPECT_EQ(f.model->menusNote(), std::nullopt);
    f.book.bridgeless = true;
    EXPECT_EQ(
        f.model->menusNote(),
        "Editor shows its menus to Orvanta only through the GTK 2 accessibility bridge: install "
        "libatk-adaptor and start Editor with GTK_MODULES=gail:atk-bridge. Until then its shortcuts come "
        "from its pack alone.");
    f.model->exportStarted();
    f.model->exportStarted();
    f.model->exportFinished();
    EXPECT_TRUE(f.model->isExporting());
    EXPECT_EQ(f.model->exportStatus(), "Exporting…");
    f.model->exportFinished();
    f.model->exportFinished();
    EXPECT_FALSE(f.model->isExporting());
    f.model->exportStarted();
    EXPECT_TRUE(f.model->isExporting());
}

TEST(CheatsheetListModel, KeycapsAndSpokenKeys) {
    Fixture f({});
    const Shortcut arrow = entry(ctrl | opt, KeyID::arrowRight, "Next");
    EXPECT_EQ(f.model->spokenKeys(arrow), "Ctrl Alt ArrowRight");
    const Shortcut chord{Combo(cmd, KeyID::arrowLeft),
                         Combo(cmd, KeyID::arrowRight),
                         "Both",
                         "Edit",
                         ShortcutSource::pack,
                         std::nullopt};
    EXPECT_EQ(f.model->spokenKeys(chord), "Super ArrowLeft, then Super ArrowRight");
    EXPECT_EQ(f.model->keycapText(chord), "Super+← Super+→");
    EXPECT_EQ(f.model->spokenKeys(entry(none, KeyID::keyK, "Knife")), "K");
}

TEST(CheatsheetListModelFreeKeys, SetsTitlesAndRows) {
    Fixture f({entry(cmd, KeyID::keyK, "Link"),
               entry(cmd, KeyID::space, "Search", "Linux", ShortcutSource::system),
               entry(opt | shift | cmd, KeyID::keyA, "A"), entry(ctrl | opt | shift | cmd, KeyID::keyB, "B"),
               entry(fn | ctrl, KeyID::keyC, "C")});
    const std::vector<KeyModifiers> expected{cmd,          shift | cmd,       opt | cmd,
                                             ctrl | cmd,   opt | shift | cmd, ctrl,
                                             ctrl | shift, ctrl | opt,        ctrl | opt | shift | cmd,
                                             fn | ctrl};
    EXPECT_EQ(f.model->freeKeysSets(), expected);
    EXPECT_EQ(CheatsheetListModel::setTitle(fn | ctrl), "fn+Ctrl");
    EXPECT_EQ(CheatsheetListModel::setMenuTitle(shift | cmd), "Shift+Super");
    EXPECT_EQ(CheatsheetListModel::setMenuTitle(ctrl | opt), "Ctrl+Alt");

    const std::vector<SystemShortcut> system{{1, "Search", KeySignature(cmd, macKeyCode(KeyID::space)), true},
                                             {2, "Lock", KeySignature(cmd, std::nullopt, "l"), true}};
    f.book.systemIndex = SystemShortcutIndex(system, CommandKeyMap::us());
    const auto collisions = f.model->systemCollisions();
    ASSERT_EQ(collisions.size(), 2u);
    EXPECT_EQ(collisions[0].key, KeyID::keyL);
    EXPECT_EQ(collisions[1].key, KeyID::space);
    const auto rows = f.model->freeKeyRows();
    std::size_t total = 0;
    for (const auto& row : rows)
        total += row.size();
    EXPECT_EQ(f.model->freeKeysHeader(), std::to_string(total - 2) + " keys free in Editor");
    // The bottom letter row holds Z to /, left to right, and no taken K.
    const auto letters =
        std::ranges::find_if(rows, [](const auto& row) { return row.front() == KeyID::keyZ; });
    ASSERT_NE(letters, rows.end());
    EXPECT_EQ(letters->back(), KeyID::slash);
    for (const auto& row : rows) {
        EXPECT_EQ(std::ranges::find(row, KeyID::keyK), row.end());
        EXPECT_EQ(std::ranges::find(row, KeyID::tab), row.end());
    }
    // The half-height arrows below the Up arrow form a row of their own, not part of the Space row.
    const auto spaceRow = std::ranges::find_if(
        rows, [](const auto& row) { return std::ranges::find(row, KeyID::space) != row.end(); });
    ASSERT_NE(spaceRow, rows.end());
    for (KeyID arrow : {KeyID::arrowLeft, KeyID::arrowDown, KeyID::arrowRight})
        EXPECT_EQ(std::ranges::find(*spaceRow, arrow), spaceRow->end()) << rawValue(arrow);
    EXPECT_EQ(f.model->freeKeysEmptyText(), std::nullopt);
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// A book that merges afresh on every read, as one over the front application's tracker does: nothing
// the model reads may outlive the set it came from.
class MergingBook final : public CheatsheetListBook {
public:
    AppShortcuts current() const override {
        return app("org.example.Editor",
                   {entry(ctrl | opt, KeyID::keyR, "Run"), entry(cmd, KeyID::keyC, "Copy")});
    }
    std::optional<FrontApp> frontApp() const override { return std::nullopt; }
    bool isReadingMenus() const override { return false; }
    const SystemShortcutIndex& system() const override { return system_; }

private:
    SystemShortcutIndex system_;
};

TEST(CheatsheetListModelFreeKeys, ABookThatMergesOnEveryReadOffersItsSets) {
    MergingBook book;
    CheatsheetListModel model(
        book, [] { return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi); },
        [] { return LegendSet{}; }, [](std::optional<Combo>) {});
    model.shortcutsChanged();
    const auto sets = model.freeKeysSets();
    EXPECT_NE(std::ranges::find(sets, ctrl | opt), sets.end());
    EXPECT_NE(std::ranges::find(sets, cmd), sets.end());
}

}  // namespace
}  // namespace orvanta
