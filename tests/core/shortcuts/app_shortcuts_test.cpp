#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/geometry/keyboard_geometry.h"
#include "core/shortcuts/app_shortcuts.h"

namespace orvanta {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers fn = KeyModifiers::function;

Shortcut entry(KeyModifiers modifiers, KeyID key, std::string name,
               ShortcutSource source = ShortcutSource::menu, std::string group = "Edit") {
    return Shortcut{Combo(modifiers, key), std::nullopt, std::move(name),
                    std::move(group),      source,       std::nullopt};
}

Shortcut chordEntry(Combo first, Combo second, std::string name) {
    return Shortcut{first, second, std::move(name), "Edit", ShortcutSource::pack, std::nullopt};
}

AppShortcuts set(std::vector<Shortcut> entries) {
    return AppShortcuts("org.example.App", "Example", std::move(entries), {}, CommandKeyMap::us());
}

std::vector<std::string> names(const std::vector<const Shortcut*>& found) {
    std::vector<std::string> result;
    for (const Shortcut* shortcut : found)
        result.push_back(shortcut->name);
    return result;
}

TEST(AppShortcuts, EmptySetAnswersNothing) {
    const AppShortcuts empty = set({});
    EXPECT_TRUE(empty.byCombo().empty());
    EXPECT_TRUE(empty.chords().empty());
    EXPECT_TRUE(empty.toolKeys().empty());
    EXPECT_TRUE(empty.modifierSets().empty());
    EXPECT_EQ(empty.shortcut(Combo(cmd, KeyID::keyK)), nullptr);
    EXPECT_EQ(empty.chord(Combo(cmd, KeyID::keyK), Combo(cmd, KeyID::keyS)), nullptr);
    EXPECT_TRUE(empty.sheet(cmd).empty());
    EXPECT_EQ(AppShortcuts(), AppShortcuts());
}

TEST(AppShortcuts, FirstOfACombinationOrChordKeepsItAndBothStayListed) {
    const Combo k(cmd, KeyID::keyK);
    const AppShortcuts shortcuts = set({
        entry(cmd, KeyID::keyK, "Link"),
        entry(cmd, KeyID::keyK, "Later"),
        chordEntry(k, Combo(cmd, KeyID::keyS), "Save All"),
        chordEntry(k, Combo(cmd, KeyID::keyS), "Save None"),
        chordEntry(k, Combo(none, KeyID::keyW), "Close Group"),
    });
    EXPECT_EQ(shortcuts.entries().size(), 5u);
    ASSERT_NE(shortcuts.shortcut(k), nullptr);
    EXPECT_EQ(shortcuts.shortcut(k)->name, "Link");
    EXPECT_EQ(shortcuts.sheet(cmd).at(KeyID::keyK)->name, "Link");
    EXPECT_EQ(shortcuts.chord(k, Combo(cmd, KeyID::keyS))->name, "Save All");
    EXPECT_EQ(shortcuts.chord(k, Combo(none, KeyID::keyW))->name, "Close Group");
    EXPECT_EQ(shortcuts.chord(k, Combo(cmd, KeyID::keyQ)), nullptr);
    EXPECT_EQ(shortcuts.chord(Combo(cmd, KeyID::keyJ), Combo(cmd, KeyID::keyS)), nullptr);
    // Chords enter no page and no one-step lookup.
    EXPECT_EQ(shortcuts.sheet(cmd).size(), 1u);
    EXPECT_EQ(shortcuts.byCombo().size(), 1u);
    // A copy answers the same shortcuts, which stay valid when the original is gone.
    AppShortcuts copy = shortcuts;
    { const AppShortcuts gone = std::move(copy); }
    EXPECT_EQ(shortcuts.shortcut(k)->name, "Link");
}

TEST(AppShortcuts, ToolKeysTakeTheFnPageOverThePlainOne) {
    const AppShortcuts shortcuts = set({
        entry(none, KeyID::keyK, "Knife"),
        entry(fn, KeyID::keyK, "Keyframe"),
        entry(none, KeyID::keyB, "Brush"),
        entry(shift, KeyID::keyM, "Marquee"),
        entry(none, KeyID::space, "Pan"),
        entry(none, KeyID::arrowLeft, "Nudge"),
        entry(cmd, KeyID::keyC, "Copy"),
    });
    EXPECT_EQ(shortcuts.toolKeys().at(KeyID::keyK)->name, "Keyframe");
    EXPECT_EQ(shortcuts.toolKeys().at(KeyID::keyB)->name, "Brush");
    EXPECT_FALSE(shortcuts.toolKeys().contains(KeyID::keyM));
    EXPECT_FALSE(shortcuts.toolKeys().contains(KeyID::space));
    EXPECT_FALSE(shortcuts.toolKeys().contains(KeyID::arrowLeft));
    // tool() reads the one-step lookup as it is.
    EXPECT_EQ(shortcuts.tool(Combo(none, KeyID::keyK))->name, "Knife");
    EXPECT_EQ(shortcuts.tool(Combo(shift, KeyID::keyM))->name, "Marquee");
    EXPECT_EQ(shortcuts.tool(Combo(cmd, KeyID::keyC)), nullptr);
    EXPECT_NE(shortcuts.shortcut(Combo(cmd, KeyID::keyC)), nullptr);
    EXPECT_EQ(shortcuts.tool(Combo(none, KeyID::space)), nullptr);
}

TEST(AppShortcuts, PagesComeInThePreferredOrderThenByRawValue) {
    const AppShortcuts shortcuts = set({
        entry(shift, KeyID::keyA, "A"),
        entry(cmd, KeyID::keyB, "B"),
        entry(ctrl | opt, KeyID::keyC, "C"),
        entry(fn | cmd, KeyID::keyD, "D"),
        entry(ctrl | shift, KeyID::keyE, "E"),
        entry(none, KeyID::keyF, "F"),
        entry(fn, KeyID::keyG, "G"),
    });
    const std::vector<KeyModifiers> expected{cmd, ctrl | shift, ctrl | opt, shift, fn | cmd};
    EXPECT_EQ(shortcuts.modifierSets(), expected);
    EXPECT_EQ(AppShortcuts::setOrder().size(), 12u);
}

TEST(AppShortcuts, EqualityComparesTheStoredFields) {
    const auto make = [](std::string name) { return set({entry(cmd, KeyID::keyK, std::move(name))}); };
    EXPECT_EQ(make("Link"), make("Link"));
    EXPECT_NE(make("Link"), make("Other"));
    const AppShortcuts renamed("org.example.App", "Example", {entry(cmd, KeyID::keyK, "Link")}, {}, 0,
                               CommandKeyMap::us(), {{"cmd+[KeyK]@menu", "Hyperlink"}});
    EXPECT_NE(renamed, make("Link"));
    EXPECT_EQ(renamed.originalName("cmd+[KeyK]@menu"), "Hyperlink");
    EXPECT_EQ(renamed.originalName("cmd+[KeyJ]@menu"), std::nullopt);
}

TEST(AppShortcutsFreeKeys, CandidatesThatTheApplicationLeavesFree) {
    const AppShortcuts shortcuts = set({
        entry(cmd, KeyID::keyK, "Link"),
        entry(cmd, KeyID::space, "Spotlight", ShortcutSource::system, "Linux"),
    });
    const std::vector<SystemShortcut> system{
        {1, "Search", KeySignature(cmd, macKeyCode(KeyID::space)), true},
        {2, "Lock", KeySignature(cmd, std::nullopt, "l"), true},
    };
    const SystemShortcutIndex index(system, CommandKeyMap::us());
    const KeyboardGeometry geometry =
        KeyboardGeometry::make(KeyboardModel::magicKeyboardNumeric, PhysicalStandard::ansi);
    const FreeKeys free = shortcuts.freeKeys(cmd, geometry, index);
    const auto has = [&](KeyID key) { return std::ranges::find(free.free, key) != free.free.end(); };
    EXPECT_FALSE(has(KeyID::keyK));
    for (KeyID key : {KeyID::space, KeyID::keyL, KeyID::f5, KeyID::escape, KeyID::enter, KeyID::arrowUp,
                      KeyID::forwardDelete})
        EXPECT_TRUE(has(key)) << rawValue(key);
    for (KeyID key : {KeyID::tab, KeyID::backspace, KeyID::shiftLeft, KeyID::capsLock, KeyID::numpad5,
                      KeyID::numpadEnter, KeyID::fn})
        EXPECT_FALSE(has(key)) << rawValue(key);
    EXPECT_EQ(free.system.size(), 2u);
    EXPECT_EQ(free.system.at(KeyID::space).name, "Search");
    EXPECT_EQ(free.system.at(KeyID::keyL).name, "Lock");
    // In the order of the board's caps.
    std::vector<KeyID> capOrder;
    for (const KeyCap& cap : geometry.caps)
        if (has(cap.id))
            capOrder.push_back(cap.id);
    EXPECT_EQ(free.free, capOrder);
}

TEST(AppShortcutsSearch, NameTiersThenShorterNamesFirst) {
    const AppShortcuts shortcuts = set({
        entry(cmd, KeyID::keyA, "Stable"),
        entry(cmd, KeyID::keyB, "Tabs"),
        entry(cmd, KeyID::keyC, "New Tab"),
        entry(cmd, KeyID::keyD, "Tab"),
        entry(cmd, KeyID::keyE, "Reopen Closed Tab"),
        entry(cmd, KeyID::keyF, "Redo"),
        entry(cmd, KeyID::keyG, "Café au lait"),
        entry(cmd, KeyID::keyH, "ＷＩＤＥ Ｔｅｘｔ"),
        entry(cmd, KeyID::keyI, "Portable Tablet"),
    });
    const struct {
        std::string_view query;
        std::vector<std::string> expected;
    } cases[] = {
        {"tab", {"Tab", "New Tab", "Reopen Closed Tab", "Tabs", "Portable Tablet", "Stable"}},
        {"  TAB\n", {"Tab", "New Tab", "Reopen Closed Tab", "Tabs", "Portable Tablet", "Stable"}},
        {"re", {"Redo", "Reopen Closed Tab"}},
        {"cafe", {"Café au lait"}},
        {"CAFÉ", {"Café au lait"}},
        {"wide", {"ＷＩＤＥ Ｔｅｘｔ"}},
        {"ｔｅｘｔ", {"ＷＩＤＥ Ｔｅｘｔ"}},
        {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(shortcuts.search(c.query)), c.expected) << c.query;
    EXPECT_EQ(shortcuts.search("").size(), 9u);
    EXPECT_EQ(names(shortcuts.search(" \t")), names(shortcuts.search("")));
}

TEST(AppShortcutsSearch, KeysAndGroupsMatchAfterNames) {
    const AppShortcuts shortcuts = set({
        entry(cmd | shift, KeyID::keyK, "Delete Line"),
        entry(cmd, KeyID::keyK, "Cut Line"),
        entry(ctrl | opt | cmd, KeyID::keyJ, "Join", ShortcutSource::menu, "Format"),
        entry(none, KeyID::keyX, "Cmd Palette"),
        entry(cmd, KeyID::equal, "Zoom In"),
        Shortcut{Combo(cmd, KeyID::keyK), Combo(cmd, KeyID::keyS), "Save All", "File", ShortcutSource::pack,
                 std::nullopt},
    });
    const struct {
        std::string_view query;
        std::vector<std::string> expected;
    } cases[] = {
        {"cmd+shift+k", {"Delete Line"}},
        {"⌘⇧K", {"Delete Line"}},
        // The names the program shows read back: "Shift+Super+K" and "Ctrl+Alt+Super+J".
        {"Shift+Super+K", {"Delete Line"}},
        {"ctrl+alt+super+j", {"Join"}},
        // The chord's second step answers too; a name match comes first.
        {"cmd+s", {"Save All"}},
        {"cmd", {"Cmd Palette", "Delete Line", "Cut Line", "Join", "Zoom In", "Save All"}},
        {"⌘", {"Delete Line", "Cut Line", "Join", "Zoom In", "Save All"}},
        {"⌃", {"Join"}},
        // A trailing "+" is the plus key, not a modifier-only query: nothing sits on it.
        {"cmd+", {}},
        {"ctrl+", {}},
        {"cmd k j", {}},
        {"k", {}},
        {"format", {"Join"}},
        {"line", {"Cut Line", "Delete Line"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(shortcuts.search(c.query)), c.expected) << c.query;
}

}  // namespace
}  // namespace orvanta
