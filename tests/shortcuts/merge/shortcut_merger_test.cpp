#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/combos/key_spec.h"
#include "shortcuts/merge/shortcut_merger.h"

namespace orvanta {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers ctrl = KeyModifiers::control;

std::vector<KeySignature> keys(std::string_view text) {
    auto parsed = KeySpec::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(std::vector<KeySignature>{});
}

HarvestedItem item(std::string title, std::string_view spec, std::vector<std::string> path) {
    return HarvestedItem{std::move(title), keys(spec).front(), std::move(path)};
}

ShortcutTable table(std::vector<HarvestedItem> items) {
    return ShortcutTable("org.example.Editor", "Editor", std::move(items), 0, 0, false, 0, false);
}

PackEntry packEntry(std::string_view spec, std::string name,
                    std::optional<std::string> command = std::nullopt) {
    return PackEntry{keys(spec), std::move(name), std::move(command), false, {}};
}

Pack pack(std::vector<PackGroup> groups) {
    Pack result;
    result.app = "Editor";
    result.bundleIDs = {"org.example.Editor"};
    result.groups = std::move(groups);
    return result;
}

FileBinding binding(std::string_view spec, std::string command, std::string name = {}, bool removes = false) {
    return FileBinding{spec.empty() ? std::vector<KeySignature>{} : keys(spec), std::move(command),
                       std::move(name), removes};
}

struct Sources {
    std::optional<ShortcutTable> menu;
    std::optional<Pack> pack;
    std::vector<FileBinding> files;
    std::vector<SystemShortcut> system;
    std::optional<SheetOverrides> overrides;
    CommandKeyMap keyMap = CommandKeyMap::us();
};

AppShortcuts merged(const Sources& sources) {
    return ShortcutMerger::merge("org.example.Editor", "Editor", sources.menu ? &*sources.menu : nullptr,
                                 sources.pack ? &*sources.pack : nullptr, sources.files, sources.system,
                                 sources.overrides ? &*sources.overrides : nullptr, sources.keyMap,
                                 CommandKeyMap::us());
}

// "name@source" of every entry, in order.
std::vector<std::string> listed(const std::vector<Shortcut>& entries) {
    std::vector<std::string> result;
    for (const Shortcut& entry : entries)
        result.push_back(entry.name + "@" + std::string(caseName(entry.source)));
    return result;
}

TEST(ShortcutMerger, HigherSourceWinsOnEqualKeysAndTakesTheEnd) {
    Sources sources;
    sources.menu = table({
        item("Copy", "cmd+c", {"Edit", "Copy"}),
        item("Paste", "cmd+v", {"Edit", "Paste"}),
        item("Also Copy", "cmd+c", {"Edit", "Also Copy"}),
        item("Find", "cmd+f", {"Edit", "Find"}),
    });
    sources.pack = pack({{"Editing",
                          {packEntry("cmd+v", "Paste Text"), packEntry("cmd+d", "Duplicate", "dup"),
                           packEntry("cmd+d", "Second Duplicate"), packEntry("cmd+k cmd+s", "Save All")},
                          {}}});
    sources.files = {binding("cmd+d", "dup", "Dup Binding"), binding("cmd+f", "search.find", "Search Find"),
                     binding("cmd+f", "other", "Later Binding"), binding("cmd+k", "chord.first")};
    sources.system = {{1, "Switch", KeySignature(cmd, std::nullopt, "f"), true}};
    SheetOverrides sheet;
    sheet.bundleID = "org.example.Editor";
    ASSERT_TRUE(sheet.add(keys("cmd+f"), "Mine", "Mine"));
    sources.overrides = sheet;

    const AppShortcuts set = merged(sources);
    // Each winner takes the end: the pack's entry comes after every menu entry, not in Paste's place,
    // under the name the application's menu gives the command.
    EXPECT_EQ(listed(set.entries()), (std::vector<std::string>{
                                         "Copy@menu",
                                         "Paste@pack",
                                         "Save All@pack",
                                         "Duplicate@keybindingFile",  // the pack names the command
                                         "chord.first@keybindingFile",
                                         "Mine@user",
                                     }));
    EXPECT_EQ(set.dropped(), 0);
    const Shortcut* dup = set.shortcut(Combo(cmd, KeyID::keyD));
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->group, ShortcutMerger::keybindingsGroup);
    EXPECT_EQ(dup->command, "dup");
    // A chord and a single step with the same first keystroke both stay.
    EXPECT_NE(set.chord(Combo(cmd, KeyID::keyK), Combo(cmd, KeyID::keyS)), nullptr);
    EXPECT_EQ(set.shortcut(Combo(cmd, KeyID::keyK))->name, "chord.first");
}

TEST(ShortcutMerger, ASuspectMenuKeyYieldsToThePacksKeysForTheSameCommand) {
    const auto suspect = [](HarvestedItem made) {
        made.suspect = true;
        return made;
    };
    Sources sources;
    sources.menu = table({
        suspect(item("Thesaurus", "ctrl+t", {"Tools", "Thesaurus"})),
        suspect(item("Save", "ctrl+s", {"File", "Save"})),      // the pack does not name it otherwise
        suspect(item("Zoom In", "plus", {"View", "Zoom In"})),  // nor this one
        suspect(item("More Fields", "ctrl+p", {"Insert", "More Fields"})),
        item("Find", "ctrl+f", {"Edit", "Find"}),
    });
    sources.pack = pack({{"Tools",
                          {packEntry("ctrl+f7", "Thesaurus"), packEntry("ctrl+f", "Find Toolbar"),
                           packEntry("ctrl+p", "Print")},
                          {}}});
    const AppShortcuts set = merged(sources);
    EXPECT_EQ(set.shortcut(Combo(ctrl, KeyID::keyT)), nullptr);
    ASSERT_NE(set.shortcut(Combo(ctrl, KeyID::f7)), nullptr);
    EXPECT_EQ(set.shortcut(Combo(ctrl, KeyID::f7))->name, "Thesaurus");
    EXPECT_EQ(set.shortcut(Combo(ctrl, KeyID::keyS))->name, "Save");
    EXPECT_EQ(set.shortcut(Combo(shift, KeyID::equal))->name, "Zoom In");
    EXPECT_EQ(set.shortcut(Combo(ctrl, KeyID::keyF))->name, "Find");
    // A doubtful menu key lends its name to no pack entry on the same keys.
    EXPECT_EQ(set.shortcut(Combo(ctrl, KeyID::keyP))->name, "Print");
}

TEST(ShortcutMerger, FileBindingNamesComeFromThePackThenTheBindingThenTheCommand) {
    Sources sources;
    sources.pack = pack({{"G", {packEntry("cmd+1", "Pack Name", "cmd.one")}, {}}});
    sources.files = {binding("cmd+2", "cmd.one", "Own"), binding("cmd+3", "cmd.three", "Three"),
                     binding("cmd+4", "cmd.four", "")};
    const AppShortcuts set = merged(sources);
    EXPECT_EQ(set.shortcut(Combo(cmd, KeyID::digit2))->name, "Pack Name");
    EXPECT_EQ(set.shortcut(Combo(cmd, KeyID::digit3))->name, "Three");
    EXPECT_EQ(set.shortcut(Combo(cmd, KeyID::digit4))->name, "cmd.four");
}

TEST(ShortcutMerger, RemovalsTakePackEntriesAwayOnly) {
    Sources sources;
    sources.menu = table({item("Menu Copy", "cmd+c", {"Edit", "Menu Copy"})});
    sources.pack = pack({{"G",
                          {packEntry("cmd+1", "One", "run.one"), packEntry("cmd+2", "One Again", "run.one"),
                           packEntry("cmd+3", "Three"), packEntry("cmd+4", "Four")},
                          {}}});
    sources.files = {binding("", "run.one", "", true), binding("cmd+3", "", "", true),
                     binding("cmd+c", "", "", true), binding("cmd+s", "", "", true)};
    sources.system = {{1, "Save Screen", KeySignature(cmd, std::nullopt, "s"), true}};
    SheetOverrides sheet;
    sheet.bundleID = "org.example.Editor";
    ASSERT_TRUE(sheet.add(keys("cmd+3"), "Added Three"));
    sources.overrides = sheet;
    const AppShortcuts set = merged(sources);
    EXPECT_EQ(listed(set.entries()), (std::vector<std::string>{"Menu Copy@menu", "Four@pack",
                                                               "Save Screen@system", "Added Three@user"}));
    EXPECT_EQ(set.dropped(), 0);
}

TEST(ShortcutMerger, CountsWhatCannotBePlacedAndSkipsWhatIsNotShown) {
    Sources sources;
    sources.menu = table({
        HarvestedItem{"Nowhere", KeySignature(cmd, std::nullopt, "☃"), {"Edit", "Nowhere"}},
        HarvestedItem{"Copy", KeySignature(cmd, std::nullopt, "c"), {"Edit", "Copy"}},
        HarvestedItem{"Second Copy", KeySignature(cmd, std::nullopt, "c"), {"Edit", "Second Copy"}},
        HarvestedItem{"“Notes”", KeySignature(cmd, std::nullopt, "n"), {"Edit", "“Notes”"}},
    });
    PackEntry threeSteps = packEntry("cmd+a", "Three Steps");
    threeSteps.keys = {KeySignature(cmd, std::nullopt, "a"), KeySignature(cmd, std::nullopt, "b"),
                       KeySignature(cmd, std::nullopt, "c")};
    sources.pack = pack({{"G", {threeSteps, packEntry("cmd+[KeyQ]", "Quit")}, {}}});
    sources.files = {FileBinding{{KeySignature(cmd, std::nullopt, "☃")}, "snow", "Snow", false}};
    sources.system = {{1, "Off", KeySignature(cmd, std::nullopt, "☃"), false},
                      {2, "On", KeySignature(cmd, std::nullopt, "☃"), true}};
    const AppShortcuts set = merged(sources);
    // The snowman of the menu, the three steps, the file binding and the enabled system shortcut.
    EXPECT_EQ(set.dropped(), 4);
    EXPECT_EQ(listed(set.entries()), (std::vector<std::string>{"Copy@menu", "Quit@pack"}));
}

TEST(ShortcutMerger, MenuItemsInSubmenusCarryTheSubmenuName) {
    const struct {
        std::vector<std::string> path;
        std::string expected;
    } cases[] = {
        {{"Format", "Font", "Bold"}, "Font Bold"},
        {{"Format", "Font", "Show Fonts"}, "Show Fonts"},
        {{"Format", "Font", "Font Bold"}, "Font Bold"},
        {{"Format", "Bold"}, "Bold"},
        {{"View", "Text Size", "Bigger"}, "Text Size Bigger"},
        {{"View", "Text Size", "Sizeable"}, "Sizeable"},
        {{"View", "“Doc”", "Bold"}, "Bold"},
    };
    for (const auto& c : cases) {
        ShortcutMerger::Submenus submenus;
        const HarvestedItem menuItem{c.path.back(), KeySignature(cmd, std::nullopt, "b"), c.path};
        EXPECT_EQ(ShortcutMerger::menuName(menuItem, submenus), c.expected) << c.path.back();
    }
}

TEST(ShortcutMerger, GroupsAreTopMenusOrTheApplication) {
    Sources sources;
    sources.menu = table({item("Copy", "cmd+c", {"Edit", "Copy"}), item("Quit", "cmd+q", {"", "Quit"}),
                          item("About", "cmd+i", {})});
    const AppShortcuts set = merged(sources);
    EXPECT_EQ(set.shortcut(Combo(cmd, KeyID::keyC))->group, "Edit");
    EXPECT_EQ(set.shortcut(Combo(cmd, KeyID::keyQ))->group, "Editor");
    EXPECT_EQ(set.shortcut(Combo(cmd, KeyID::keyI))->group, "Editor");
}

TEST(ShortcutMerger, SheetRenamesAndHides) {
    Sources sources;
    sources.menu = table({item("Copy", "cmd+c", {"Edit", "Copy"}), item("Paste", "cmd+v", {"Edit", "Paste"}),
                          item("Cut", "cmd+x", {"Edit", "Cut"})});
    SheetOverrides sheet;
    sheet.bundleID = "org.example.Editor";
    // Two texts reach cmd+c: the one that sorts first names it.
    sheet.renamed = {{"cmd+c", "Duplicate"},
                     {"cmd+[KeyC]", "Bracketed"},
                     {"cmd+v", ""},
                     {"cmd+z", "Nothing Here"},
                     {"not keys!", "X"}};
    sheet.hidden = {"cmd+c", "cmd+q", "???"};
    sources.overrides = sheet;
    const AppShortcuts set = merged(sources);
    EXPECT_EQ(listed(set.entries()), (std::vector<std::string>{"Paste@menu", "Cut@menu"}));
    ASSERT_EQ(set.hiddenEntries().size(), 1u);
    const Shortcut& hidden = set.hiddenEntries().front();
    EXPECT_EQ(hidden.name, "Bracketed");
    EXPECT_EQ(set.originalName(hidden.id()), "Copy");
    EXPECT_EQ(set.originalNames().size(), 1u);
    EXPECT_EQ(set.shortcut(Combo(cmd, KeyID::keyC)), nullptr);
}

TEST(ShortcutMerger, ALayoutWithoutLatinLettersUsesTheASCIIMap) {
    std::map<KeyID, std::string> plain, shifted;
    const char* cyrillic[] = {"ф", "и", "с", "в", "у", "а", "п", "р", "ш", "о", "л", "д", "ь",
                              "т", "щ", "з", "й", "к", "ы", "е", "г", "м", "ц", "ч", "н", "я"};
    for (int i = 0; i < 26; ++i)
        plain[static_cast<KeyID>(static_cast<int>(KeyID::keyA) + i)] = cyrillic[i];
    const CommandKeyMap russian(plain, shifted);
    ASSERT_FALSE(russian.hasLatinLetters());
    Sources sources;
    sources.keyMap = russian;
    sources.menu = table({item("Copy", "cmd+c", {"Edit", "Copy"})});
    const AppShortcuts set = merged(sources);
    ASSERT_NE(set.shortcut(Combo(cmd, KeyID::keyC)), nullptr);
    EXPECT_EQ(set.keyMap(), CommandKeyMap::us());
}

TEST(ShortcutMerger, NoApplicationHoldsTheEnabledSystemShortcutsOnly) {
    const std::vector<SystemShortcut> system{
        {1, "Overview", KeySignature(cmd, std::nullopt, "s"), true},
        {2, "Off", KeySignature(ctrl, std::nullopt, "s"), false},
        {3, "Terminal", KeySignature(ctrl | shift, std::nullopt, "t"), true},
    };
    const AppShortcuts set =
        ShortcutMerger::merge(std::nullopt, SystemShortcutIndex::group, nullptr, nullptr, {}, system, nullptr,
                              CommandKeyMap::us(), CommandKeyMap::us());
    EXPECT_EQ(set.bundleID(), std::nullopt);
    EXPECT_EQ(listed(set.entries()), (std::vector<std::string>{"Overview@system", "Terminal@system"}));
    EXPECT_EQ(set.entries().front().group, SystemShortcutIndex::group);
    EXPECT_EQ(set.dropped(), 0);
}

TEST(ShortcutMerger, ImpliedFnOnFunctionAndNavigationKeysIsDropped) {
    // The desktop reports control+fn+F2; the board's keystroke is control+F2.
    Sources sources;
    sources.system = {
        {7, "Focus Bar", KeySignature(ctrl | KeyModifiers::function, macKeyCode(KeyID::f2)), true},
        {8, "Up", KeySignature(ctrl | KeyModifiers::function, macKeyCode(KeyID::arrowUp)), true}};
    const AppShortcuts set = merged(sources);
    EXPECT_NE(set.shortcut(Combo(ctrl, KeyID::f2)), nullptr);
    EXPECT_NE(set.shortcut(Combo(ctrl, KeyID::arrowUp)), nullptr);
    EXPECT_EQ(set.shortcut(Combo(ctrl, KeyID::f2))->combo.modifiers, ctrl);
    EXPECT_EQ(Combo(ctrl | KeyModifiers::function, KeyID::numpadClear).modifiers, ctrl);
    EXPECT_EQ(Combo(ctrl | KeyModifiers::function, KeyID::keyA).modifiers, ctrl | KeyModifiers::function);
    (void)none;
}

}  // namespace
}  // namespace orvanta
