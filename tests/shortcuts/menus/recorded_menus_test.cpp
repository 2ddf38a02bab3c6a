// The menus real applications put on the accessibility bus (recorded in tests/data/shortcuts/menus/),
// read and merged with their shipped packs as the program does, and what the book then names.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "core/combos/key_spec.h"
#include "core/legends/legend_set.h"
#include "core/pill/pill_classifier.h"
#include "shortcuts/harvest_service.h"
#include "shortcuts/live_menu_reader.h"
#include "shortcuts/menu_harvester.h"
#include "shortcuts/merge/shortcut_merger.h"
#include "shortcuts/packs/pack_library.h"
#include "support/recorded_menus.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers shift = KeyModifiers::shift;

const PackLibrary& shippedPacks() {
    static const PackLibrary library = PackLibrary::fromDirectory(std::filesystem::path(ORVANTA_TEST_DATA) /
                                                                  ".." / ".." / "resources" / "Packs");
    return library;
}

ShortcutTable read(std::string_view file, std::string_view part, const std::string& bundleID) {
    testing::FakeAXApplication app = testing::recordedMenus(file, part);
    return MenuHarvester::harvest(app, bundleID, bundleID, {}, 0, [] { return 0.0; });
}

AppShortcuts merged(const ShortcutTable* menu, const std::string& bundleID) {
    return ShortcutMerger::merge(bundleID, bundleID, menu, shippedPacks().pack(bundleID), {}, {}, nullptr,
                                 CommandKeyMap::us(), CommandKeyMap::us());
}

std::optional<std::string> nameAt(const AppShortcuts& set, KeyModifiers modifiers, KeyID key) {
    if (const Shortcut* found = set.shortcut(Combo(modifiers, key)))
        return found->name;
    return std::nullopt;
}

// What the pill shows for the key, in a text field or not, with nothing else to say about it.
std::optional<PillInput> chip(const AppShortcuts& set, KeyModifiers modifiers, KeyID key, std::string typed,
                              bool textField) {
    KeySet held{key};
    if (modifiers.contains(KeyModifiers::shift))
        held.insert(KeyID::shiftLeft);
    if (modifiers.contains(KeyModifiers::control))
        held.insert(KeyID::controlLeft);
    const auto lookup = [&](const Combo& combo) -> std::optional<std::string> {
        if (const Shortcut* found = set.shortcut(combo))
            return found->name;
        return std::nullopt;
    };
    const auto tool = [&](const Combo& combo) -> std::optional<std::string> {
        if (const Shortcut* found = set.tool(combo))
            return found->name;
        return std::nullopt;
    };
    const auto chord = [](const Combo&, const Combo&) -> std::optional<std::string> { return std::nullopt; };
    const auto focus = [&] { return textField; };
    const auto compose = [&](KeyID, KeyModifiers) -> std::optional<ComposedText> { return TypedText{typed}; };
    const auto keypad = [](KeyID, bool, bool) -> std::optional<KeypadLevel> { return std::nullopt; };
    const LegendSet legends;
    return PillClassifier::classify(KeyDown{.key = key}, held, false, legends, true, TopRowMode::functionKeys,
                                    lookup, tool, true, false, focus, std::nullopt, chord, compose, KeySet{},
                                    KeySet{}, keypad);
}

// Every road by which the book can hold a command on a printable key alone, or with Shift alone: in a
// text field the key types whatever the entry says; elsewhere the entry names it.
TEST(RecordedMenus, APrintableKeyInATextFieldIsTextByEveryRoad) {
    const std::string bundleID = "org.example.Editor";
    const auto signature = [](std::string_view spec) { return KeySpec::parse(spec)->front(); };
    const struct {
        std::string_view road;
        std::function<AppShortcuts(std::string_view spec)> merged;
    } roads[] = {
        {"menu",
         [&](std::string_view spec) {
             // A key that is no mnemonic of its item: the menu keeps it.
             testing::FakeAXApplication app;
             const int view = app.menu(0, "View");
             app.item(view, "Vertical Guide", std::string(";;") + (spec == "v" ? "v" : "<Shift>v"));
             const ShortcutTable table =
                 MenuHarvester::harvest(app, bundleID, "Editor", {}, 0, [] { return 0.0; });
             return ShortcutMerger::merge(bundleID, "Editor", &table, nullptr, {}, {}, nullptr,
                                          CommandKeyMap::us(), CommandKeyMap::us());
         }},
        {"pack",
         [&](std::string_view spec) {
             Pack pack;
             pack.app = "Editor";
             pack.bundleIDs = {bundleID};
             pack.groups = {
                 {"Tools", {PackEntry{{signature(spec)}, "Vertical Guide", std::nullopt, false, {}}}, {}}};
             return ShortcutMerger::merge(bundleID, "Editor", nullptr, &pack, {}, {}, nullptr,
                                          CommandKeyMap::us(), CommandKeyMap::us());
         }},
        {"keybinding file",
         [&](std::string_view spec) {
             const std::vector<FileBinding> files{
                 {{signature(spec)}, "guide.vertical", "Vertical Guide", false}};
             return ShortcutMerger::merge(bundleID, "Editor", nullptr, nullptr, files, {}, nullptr,
                                          CommandKeyMap::us(), CommandKeyMap::us());
         }},
        {"sheet",
         [&](std::string_view spec) {
             SheetOverrides sheet;
             sheet.bundleID = bundleID;
             const std::vector<KeySignature> keys{signature(spec)};
             EXPECT_TRUE(sheet.add(keys, "Vertical Guide", "Mine"));
             return ShortcutMerger::merge(bundleID, "Editor", nullptr, nullptr, {}, {}, &sheet,
                                          CommandKeyMap::us(), CommandKeyMap::us());
         }},
        {"desktop",
         [&](std::string_view spec) {
             const std::vector<SystemShortcut> system{{1, "Vertical Guide", signature(spec), true}};
             return ShortcutMerger::merge(bundleID, "Editor", nullptr, nullptr, {}, system, nullptr,
                                          CommandKeyMap::us(), CommandKeyMap::us());
         }},
    };
    for (const auto& road : roads) {
        for (const auto& [spec, modifiers, typed] :
             {std::tuple{"v", none, "v"}, std::tuple{"shift+v", shift, "V"}}) {
            SCOPED_TRACE(std::string(road.road) + " " + spec);
            const AppShortcuts set = road.merged(spec);
            ASSERT_NE(set.tool(Combo(modifiers, KeyID::keyV)), nullptr);
            EXPECT_EQ(chip(set, modifiers, KeyID::keyV, typed, true), PillInput::typed(typed));
            EXPECT_EQ(chip(set, modifiers, KeyID::keyV, typed, false),
                      PillInput::shortcut(Combo(modifiers, KeyID::keyV).keycaps(LegendSet{}),
                                          "Vertical Guide", false));
        }
    }
}

TEST(RecordedMenus, WritersPlainLettersAreTextAndItsFunctionKeysComeFromItsPack) {
    const ShortcutTable table = read("libreoffice-writer.json", "tree", "libreoffice-writer");
    EXPECT_FALSE(table.incomplete());
    const AppShortcuts set = merged(&table, "libreoffice-writer");

    // Writer names each item's own underlined letter where its key is a function key: none is a command,
    // and typing them shows the typed text, in the document or not.
    const struct {
        KeyModifiers modifiers;
        KeyID key;
        std::string typed;
    } letters[] = {{none, KeyID::keyR, "r"},  {none, KeyID::keyS, "s"},  {none, KeyID::keyV, "v"},
                   {none, KeyID::keyY, "y"},  {none, KeyID::keyH, "h"},  {none, KeyID::keyF, "f"},
                   {shift, KeyID::keyS, "S"}, {shift, KeyID::keyH, "H"}, {shift, KeyID::keyF, "F"},
                   {shift, KeyID::keyO, "O"}, {shift, KeyID::keyP, "P"}};
    for (const auto& letter : letters) {
        SCOPED_TRACE(letter.typed);
        EXPECT_EQ(set.tool(Combo(letter.modifiers, letter.key)), nullptr);
        for (bool textField : {true, false})
            EXPECT_EQ(chip(set, letter.modifiers, letter.key, letter.typed, textField),
                      PillInput::typed(letter.typed));
    }

    const struct {
        KeyModifiers modifiers;
        KeyID key;
        std::optional<std::string> name;
    } keys[] = {
        {ctrl, KeyID::keyT, std::nullopt},  // Writer says Insert Table and Thesaurus; it honours neither
        {ctrl, KeyID::f12, "Insert Table"},
        {ctrl, KeyID::f7, "Thesaurus"},
        {none, KeyID::f5, "Navigator"},
        {none, KeyID::f11, "Styles"},
        {none, KeyID::f7, "Spelling"},
        {ctrl, KeyID::enter, "Page Break"},
        {ctrl, KeyID::f9, "Field Names"},
        {ctrl, KeyID::keyP, "Print"},       // not Page Break, which Writer also puts there
        {ctrl, KeyID::keyA, "Select All"},  // its letters are right where a letter is the key
        {ctrl, KeyID::keyZ, "Undo"},        // whatever the last edit was
        {ctrl, KeyID::keyX, "Cut"},
        {ctrl, KeyID::keyM, "Clear Direct Formatting"},     // not More Fields, which Writer says is there
        {KeyModifiers::option, KeyID::keyO, std::nullopt},  // Options is said to be there: its mnemonic
    };
    for (const auto& key : keys)
        EXPECT_EQ(nameAt(set, key.modifiers, key.key), key.name) << rawValue(key.key);
    EXPECT_TRUE(set.toolKeys().empty());
    EXPECT_FALSE(set.search("Thesaurus").empty());
}

TEST(RecordedMenus, FirefoxsMenusAreReadAgainOnceTheyOpenAndAnEmptyReadKeepsThem) {
    const ShortcutTable before = read("firefox-esr.json", "before", "firefox-esr");
    const ShortcutTable after = read("firefox-esr.json", "after", "firefox-esr");
    // Top menus without items are no complete read, and reading again before one opens finds the same.
    EXPECT_TRUE(before.items().empty());
    EXPECT_TRUE(before.incomplete());
    EXPECT_TRUE(before.awaitsOpening());
    EXPECT_FALSE(after.incomplete());

    // The harvest service as the book drives it: the first activation reads the empty bar, a menu's
    // opening reads again, and a later empty read (a new window's bar) keeps the full one.
    std::deque<std::function<void()>> queued;
    std::deque<ShortcutTable> answers{before, after, before};
    double now = 100;
    HarvestService service(
        [&](const FrontApp&) {
            ShortcutTable next = answers.front();
            answers.pop_front();
            return next;
        },
        [&](std::function<void()> work) { queued.push_back(std::move(work)); },
        [&](std::function<void()> work) { queued.push_back(std::move(work)); }, [&] { return now; });
    const FrontApp firefox{7, "firefox-esr", "Firefox ESR", "153"};
    const auto refresh = [&](HarvestReason reason) {
        service.refresh(firefox, reason, {});
        while (!queued.empty()) {
            auto work = std::move(queued.front());
            queued.pop_front();
            work();
        }
        return service.cached(firefox)->items().size();
    };
    EXPECT_EQ(refresh(HarvestReason::activated), 0u);
    now += 5;
    const std::size_t full = refresh(HarvestReason::windowsChanged);
    EXPECT_EQ(full, after.items().size());
    now += 5;
    EXPECT_EQ(refresh(HarvestReason::windowsChanged), full);

    const ShortcutTable cached = *service.cached(firefox);
    const AppShortcuts set = merged(&cached, "firefox-esr");
    const struct {
        KeyID key;
        std::string name;
    } menus[] = {{KeyID::keyO, "Open File"},  {KeyID::keyQ, "Quit"},        {KeyID::keyZ, "Undo"},
                 {KeyID::keyX, "Cut"},        {KeyID::keyC, "Copy"},        {KeyID::keyV, "Paste"},
                 {KeyID::keyA, "Select All"}, {KeyID::keyF, "Find in Page"}};
    for (const auto& menu : menus)
        EXPECT_EQ(nameAt(set, ctrl, menu.key), menu.name) << menu.name;
}

TEST(RecordedMenus, AQtEditorsShortcutsAreItsMenusAndItsMnemonicsAreNone) {
    const ShortcutTable table = read("featherpad.json", "tree", "featherpad");
    EXPECT_FALSE(table.incomplete());
    const AppShortcuts set = merged(&table, "featherpad");
    EXPECT_EQ(nameAt(set, ctrl, KeyID::keyI), "Auto-Indentation");
    EXPECT_EQ(nameAt(set, ctrl, KeyID::keyM), "Save/Restore Session");
    EXPECT_EQ(nameAt(set, ctrl, KeyID::keyS), "Save");
    EXPECT_EQ(nameAt(set, ctrl.inserting(shift), KeyID::keyS), "Save As");
    // "Save with Encoding" is reported as Alt+E, its underlined letter.
    EXPECT_EQ(nameAt(set, KeyModifiers::option, KeyID::keyE), std::nullopt);
    EXPECT_TRUE(set.toolKeys().empty());
}

// GIMP 2.10 on GTK 2 is not on the accessibility bus unless it was started with the toolkit's bridge; the
// libraries it mapped say which it is.
TEST(RecordedMenus, AGtk2ProgramWithoutItsBridgeIsKnownByItsLibraries) {
    testing::TemporaryFolder proc;
    const std::string gtk2 =
        "7f0000000000-7f0000001000 r-xp 00000000 08:01 1 "
        "/usr/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0.2400.33\n";
    const std::string bridge =
        "7f0000002000-7f0000003000 r-xp 00000000 08:01 2 "
        "/usr/lib/x86_64-linux-gnu/gtk-2.0/modules/libatk-bridge.so\n";
    const std::string gtk3 =
        "7f0000004000-7f0000005000 r-xp 00000000 08:01 3 /usr/lib/x86_64-linux-gnu/libgtk-3.so.0\n";
    const struct {
        int32_t pid;
        std::optional<std::string> maps;
        bool lacks;
    } cases[] = {
        {101, gtk2, true}, {102, gtk2 + bridge, false}, {103, gtk3, false}, {104, std::nullopt, false}};
    for (const auto& c : cases) {
        if (c.maps) {
            std::filesystem::create_directories(proc.path() / std::to_string(c.pid));
            std::ofstream(proc.path() / std::to_string(c.pid) / "maps") << *c.maps;
        }
        EXPECT_EQ(LiveMenuReader::lacksGtk2Bridge(c.pid, proc.path().string()), c.lacks) << c.pid;
    }
}

}  // namespace
}  // namespace orvanta
