#include "shortcuts/menu_harvester.h"

#include <gtest/gtest.h>

#include "core/keys/key_id.h"
#include "support/fake_ax_application.h"

namespace orvanta {
namespace {

using testing::FakeAXApplication;

// A clock that stands still unless a test moves it.
struct StillClock {
    double now = 0;
    MenuHarvester::Clock clock() {
        return [this] { return now; };
    }
};

ShortcutTable harvest(FakeAXApplication& app, MenuHarvester::Budget budget = {},
                      HarvestTrace* trace = nullptr) {
    StillClock still;
    return MenuHarvester::harvest(app, "org.example.Editor", "Editor", budget, 100, still.clock(), trace);
}

std::vector<std::vector<std::string>> paths(const ShortcutTable& table) {
    std::vector<std::vector<std::string>> found;
    for (const HarvestedItem& item : table.items())
        found.push_back(item.menuPath);
    return found;
}

TEST(MenuHarvester, KeyBindingsOfBothToolkits) {
    const KeyModifiers control = KeyModifiers::control;
    const KeyModifiers controlShift = control.inserting(KeyModifiers::shift);
    const struct {
        std::string_view binding, title;
        std::optional<KeySignature> expected;
    } cases[] = {
        {"s;<Alt>f:s;<Primary>s", "Save", KeySignature(control, std::nullopt, "s")},
        {"a;<Alt>f:a;<Primary><Shift>s", "Save As", KeySignature(controlShift, std::nullopt, "s")},
        {";;<Primary><Alt>r", "Clear",
         KeySignature(control.inserting(KeyModifiers::option), std::nullopt, "r")},
        {"<Alt>f;<Alt>f;", "File", std::nullopt},  // a top-level menu's mnemonic only
        {"f;<Alt>v:f;F11", "Fullscreen", KeySignature(KeyModifiers{}, macKeyCode(KeyID::f11))},
        {"l;<Alt>e:l;<Primary><Shift>Delete", "Delete Line",
         KeySignature(controlShift, macKeyCode(KeyID::forwardDelete))},
        {"u;<Alt>e:m:u;<Alt>Up", "Line Up", KeySignature(KeyModifiers::option, macKeyCode(KeyID::arrowUp))},
        {";;<Primary>plus", "Zoom In", KeySignature(control, std::nullopt, "+")},
        {";;<Super>space", "Search", KeySignature(KeyModifiers::command, std::nullopt, " ")},
        {";;<Primary>nonsense_key", "X", std::nullopt},
        {"Ctrl+S", "Save", KeySignature(control, std::nullopt, "s")},
        {"Ctrl+Shift+S", "Save As...", KeySignature(controlShift, std::nullopt, "s")},
        {"Ctrl++", "Zoom In", KeySignature(control, std::nullopt, "+")},
        {"Meta+Q", "Quit", KeySignature(KeyModifiers::command, std::nullopt, "q")},
        {"Alt+F4", "Close", KeySignature(KeyModifiers::option, macKeyCode(KeyID::f4))},
        {"Del", "Delete", KeySignature(KeyModifiers{}, macKeyCode(KeyID::forwardDelete))},
        // Qt's mnemonic of an item without a shortcut is no shortcut...
        {"Alt+R", "Open Recent", std::nullopt},
        {"Alt+o", "Format", std::nullopt},
        // ...but Alt with a letter the title does not show is one.
        {"Alt+X", "Open Recent", KeySignature(KeyModifiers::option, std::nullopt, "x")},
        {"Ctrl+K, Ctrl+C", "Comment", std::nullopt},
        {"", "Nothing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuHarvester::signature(c.binding, c.title), c.expected) << c.binding;
}

// File > Save, File > Open Recent > Clear, Format > Font > Bold, with a separator and a check item.
FakeAXApplication editor() {
    FakeAXApplication app;
    // No menu of the system's own comes first on this desktop: every top-level menu is the application's.
    const int application = app.menu(0, "Editor");
    app.item(application, "Preferences", "p;;<Primary>comma");
    const int file = app.menu(0, "File");
    app.item(file, "Save      ", "s;<Alt>f:s;<Primary>s");
    app.item(file, "", std::nullopt, AXRole::separator);
    app.item(file, "Line Numbers", "l;;<Primary>l", AXRole::checkMenuItem);
    app.item(file, "Reload");
    const int recent = app.menu(file, "Open Recent…");
    app.item(recent, "Clear List", ";;<Primary><Alt>r");
    const int format = app.menu(0, "Format");
    const int font = app.menu(format, "Font");
    app.item(font, "Bold", "b;;<Primary>b");
    return app;
}

TEST(MenuHarvester, WalksEveryMenu) {
    FakeAXApplication app = editor();
    const ShortcutTable table = harvest(app);
    EXPECT_EQ(paths(table), (std::vector<std::vector<std::string>>{{"Editor", "Preferences"},
                                                                   {"File", "Save"},
                                                                   {"File", "Line Numbers"},
                                                                   {"File", "Open Recent", "Clear List"},
                                                                   {"Format", "Font", "Bold"}}));
    EXPECT_FALSE(table.incomplete());
    EXPECT_EQ(table.structureHash(), MenuHarvester::fingerprint({"Editor", "File", "Format"}));
    const HarvestedItem* save = table.item(0, KeyModifiers::control, "S");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->title, "Save");
}

TEST(MenuHarvester, AnApplicationWithoutAMenuBarGivesACompleteEmptyTable) {
    FakeAXApplication none;
    none.hasMenuBar = false;
    const ShortcutTable empty = harvest(none);
    EXPECT_TRUE(empty.items().empty());
    EXPECT_FALSE(empty.incomplete());
    EXPECT_EQ(empty.structureHash(), 0);

    FakeAXApplication failing;
    failing.menuBarError = AXError::cannotComplete;
    HarvestTrace trace;
    const ShortcutTable failed = harvest(failing, {}, &trace);
    EXPECT_EQ(failed.axErrors(), 1);
    EXPECT_TRUE(failed.incomplete());
    EXPECT_EQ(trace.errorLines(),
              std::vector<std::string>{"AX error -25204 (cannot complete) at the menu bar: AXMenuBar"});
}

TEST(MenuHarvester, FailedReadsAreCountedAndTraced) {
    FakeAXApplication app = editor();
    app.node(4).attributesError = AXError::cannotComplete;        // File > Save
    app.node(6).attributesError = AXError::attributeUnsupported;  // File > Line Numbers: not counted
    HarvestTrace trace;
    const ShortcutTable table = harvest(app, {}, &trace);
    EXPECT_EQ(table.axErrors(), 1);
    EXPECT_TRUE(table.incomplete());
    EXPECT_EQ(table.items().size(), 3u);
    EXPECT_EQ(trace.errorLines(),
              std::vector<std::string>{"AX error -25204 (cannot complete) at File > item 1: AXRole, AXTitle, "
                                       "AXKeyBinding, AXIdentifier"});
    ASSERT_FALSE(trace.rawLines().empty());
    const std::string raw = trace.rawLines().at(1);
    EXPECT_TRUE(
        raw.starts_with("File > Open Recent > Clear List: binding \";;<Primary><Alt>r\" (U+003B U+003B"))
        << raw;
}

TEST(MenuHarvester, BudgetStopsTheWalk) {
    FakeAXApplication wide;
    wide.menu(0, "Empty");
    const int big = wide.menu(0, "Big");
    for (int i = 0; i < 4001; ++i)
        wide.item(big, "Item " + std::to_string(i), ";;<Primary>x");
    const ShortcutTable cut = harvest(wide);
    EXPECT_TRUE(cut.truncated());
    EXPECT_TRUE(cut.incomplete());
    EXPECT_EQ(cut.items().size(), 4000u);

    // Seven levels deep: the seventh is never read and nothing is cut short.
    FakeAXApplication deep;
    deep.menu(0, "Empty");
    int parent = deep.menu(0, "Level 1");
    for (int level = 2; level <= 7; ++level) {
        deep.item(parent, "Leaf " + std::to_string(level - 1), ";;<Primary>" + std::to_string(level - 1));
        parent = deep.menu(parent, "Level " + std::to_string(level));
    }
    deep.item(parent, "Leaf 7", ";;<Primary>7");
    const ShortcutTable shallow = harvest(deep);
    EXPECT_FALSE(shallow.truncated());
    EXPECT_EQ(shallow.items().size(), 6u);
}

TEST(MenuHarvester, WindowListsAreLeftOutByTitle) {
    FakeAXApplication app = editor();
    const int windows = app.menu(0, "Window");
    app.item(windows, "notes.txt", ";;<Primary>1");
    app.item(windows, "Minimize", ";;<Primary>m");
    app.windows = {"notes.txt"};
    const ShortcutTable table = harvest(app);
    EXPECT_EQ(table.items().back().title, "Minimize");
    for (const HarvestedItem& item : table.items())
        EXPECT_NE(item.title, "notes.txt");
}

// A window named like a command ("Preferences", "Find") takes nothing from the menus that are no
// window list; a list recognised by a window command's identifier loses the window's entry.
TEST(MenuHarvester, OnlyWindowListsLoseItemsNamedLikeAWindow) {
    FakeAXApplication app = editor();
    const int tools = app.menu(0, "Tools");
    app.item(tools, "Preferences", ";;<Primary>comma");
    const int list = app.menu(0, "Open Files");
    app.item(list, "Preferences", ";;<Primary>2");
    const int arrange = app.item(list, "Bring All to Front", ";;<Primary><Shift>f");
    app.nodes[std::size_t(arrange)].identifier = "arrangeInFront:";
    app.windows = {"Preferences"};
    const ShortcutTable table = harvest(app);
    std::vector<std::vector<std::string>> paths;
    for (const HarvestedItem& item : table.items())
        if (item.title == "Preferences")
            paths.push_back(item.menuPath);
    EXPECT_EQ(paths,
              (std::vector<std::vector<std::string>>{{"Editor", "Preferences"}, {"Tools", "Preferences"}}));
}

TEST(MenuHarvester, Fingerprint) {
    EXPECT_EQ(MenuHarvester::fingerprint({}), static_cast<int64_t>(0xcbf29ce484222325ULL));
    EXPECT_NE(MenuHarvester::fingerprint({"a"}), MenuHarvester::fingerprint({"a", ""}));
}

ShortcutTable table(std::vector<std::string> titles, bool incomplete = false) {
    std::vector<HarvestedItem> items;
    for (const std::string& title : titles)
        items.push_back(
            HarvestedItem{title, KeySignature(KeyModifiers::control, std::nullopt, title), {"M", title}});
    return ShortcutTable("org.example.Editor", "Editor", std::move(items), 0, 1, false, 0, incomplete);
}

TEST(MenuHarvester, SettleLoop) {
    struct Run {
        std::vector<ShortcutTable> reads;
        std::size_t expectedReads;
        std::size_t expectedItems;
        bool expectedIncomplete;
    };
    const Run runs[] = {
        // Two agreeing reads settle after one pause.
        {{table({"a"}), table({"a"}), table({"b"})}, 2, 1, false},
        // Five disagreeing reads: the fullest, the later of equal size, marked incomplete.
        {{table({"a"}), table({"b", "c"}), table({"d"}), table({"e", "f"}), table({"g"})}, 5, 2, true},
        // A complete empty read is the application's answer at once.
        {{table({}), table({"a"})}, 1, 0, false},
        // ...but not after a read that found items: the tree was changing under the reads.
        {{table({"a"}), table({}), table({"a"}), table({"a"})}, 4, 1, false},
        // Empty reads that are themselves incomplete never settle.
        {{table({}, true), table({}, true), table({}, true), table({}, true), table({}, true)}, 5, 0, true},
    };
    for (const Run& run : runs) {
        double now = 0;
        std::size_t reads = 0;
        int sleeps = 0;
        const ShortcutTable answer = MenuHarvester::harvestSettled(
            "org.example.Editor", "Editor", [&](double) { return run.reads.at(reads++); }, 5, 0.125, 2.0,
            [&] { return now; },
            [&](double pause) {
                ++sleeps;
                now += pause;
            },
            7);
        EXPECT_EQ(reads, run.expectedReads);
        EXPECT_EQ(answer.items().size(), run.expectedItems);
        EXPECT_EQ(answer.incomplete(), run.expectedIncomplete);
        EXPECT_EQ(sleeps, static_cast<int>(run.expectedReads) - 1);
    }
    // Out of time before the first read: an empty table marked incomplete.
    double late = 5;
    const ShortcutTable none = MenuHarvester::harvestSettled(
        "org.example.Editor", "Editor", [](double) { return table({"a"}); }, 5, 0.125, 2.0,
        [&] { return late += 2.5; }, [](double) {}, 7);
    EXPECT_TRUE(none.items().empty());
    EXPECT_TRUE(none.incomplete());
}

}  // namespace
}  // namespace orvanta
