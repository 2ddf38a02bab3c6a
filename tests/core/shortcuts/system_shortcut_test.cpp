#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/shortcuts/system_shortcut.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

using testing::parsedJSON;

constexpr KeyModifiers cmd = KeyModifiers::command;

// A desktop's named hot keys, its defaults in the stored three-number form and its fixed list: the
// tables of a desktop whose shortcuts live in such a dictionary.
const std::map<int64_t, std::string> names{
    {7, "Move Focus to Menu Bar"},
    {28, "Screenshot"},
    {60, "Previous Input Source"},
    {64, "Spotlight"},
};

std::vector<SystemShortcut> defaults() {
    const struct {
        int64_t id, ascii, keyCode, flags;
    } rows[] = {
        {7, 65535, 120, 0x840000}, {28, 51, 20, 0x120000}, {60, 32, 49, 0x40000}, {64, 32, 49, 0x100000}};
    std::vector<SystemShortcut> list;
    for (const auto& row : rows)
        list.push_back(
            {row.id, names.at(row.id), *SymbolicHotkeys::signature(row.ascii, row.keyCode, row.flags), true});
    return list;
}

const std::vector<SystemShortcut> fixed{
    {-1, "App Switcher", KeySignature(cmd, 48), true},
    {-4, "Lock Screen", KeySignature(cmd | KeyModifiers::control, std::nullopt, "q"), true},
};

std::vector<SystemShortcut> current(std::string_view stored) {
    const JSONValue plist = parsedJSON(stored);
    const JSONObject& object = *plist.asObject();
    return SystemShortcuts::merge(SymbolicHotkeys::parse(object, names),
                                  SymbolicHotkeys::enabledFlags(object), defaults(), fixed);
}

const SystemShortcut* withID(const std::vector<SystemShortcut>& list, int64_t id) {
    const auto found = std::ranges::find(list, id, &SystemShortcut::id);
    return found == list.end() ? nullptr : &*found;
}

TEST(SymbolicHotkeys, SignatureFromTheThreeNumbers) {
    const auto spotlight = SymbolicHotkeys::signature(32, 49, 0x100000);
    ASSERT_TRUE(spotlight);
    EXPECT_EQ(*spotlight, KeySignature(cmd, 49, " "));
    const auto noCharacter = SymbolicHotkeys::signature(65535, 120, 0x840000);
    ASSERT_TRUE(noCharacter);
    EXPECT_EQ(noCharacter->character, std::nullopt);
    EXPECT_EQ(noCharacter->modifiers, KeyModifiers::control | KeyModifiers::function);
    EXPECT_EQ(SymbolicHotkeys::signature(0xD800, 12, 0)->character, std::nullopt);
    EXPECT_EQ(SymbolicHotkeys::signature(-5, 12, 0)->character, std::nullopt);
    EXPECT_EQ(SymbolicHotkeys::signature(65535, 65535, 0)->keyCode, 65535);
    EXPECT_FALSE(SymbolicHotkeys::signature(97, 70000, 0));
    EXPECT_FALSE(SymbolicHotkeys::signature(97, -1, 0));
    EXPECT_FALSE(SymbolicHotkeys::signature(97, 0, -1));
}

TEST(SystemShortcuts, NothingStoredGivesTheDefaultsThenTheFixedList) {
    const auto list = current("{}");
    std::vector<int64_t> ids;
    for (const SystemShortcut& shortcut : list) {
        ids.push_back(shortcut.id);
        EXPECT_TRUE(shortcut.enabled);
    }
    EXPECT_EQ(ids, (std::vector<int64_t>{7, 28, 60, 64, -1, -4}));
}

TEST(SystemShortcuts, StoredEntriesAndFlagsOverTheDefaults) {
    const struct {
        std::string_view stored;
        bool listed;
        bool enabled;
    } cases[] = {
        {R"({"64": {"enabled": false, "value": {"parameters": [32, 49, 1048576]}}})", true, false},
        {R"({"64": {"enabled": true, "value": {"parameters": [65535, 65535, 0]}}})", false, false},
        {R"({"64": {"value": {"parameters": [32, 49, 1048576]}}})", true, false},
        // Unreadable parameters keep the default, with the stored flag.
        {R"({"64": {"enabled": true, "value": {"parameters": [32, 49]}}})", true, true},
        {R"({"64": {"enabled": false, "value": {"parameters": [32, "49", 0]}}})", true, false},
        {R"({"+64": {"enabled": true, "value": {"parameters": [32, 49, 1048576]}}})", true, true},
        {R"({"64": "not a dictionary", "x": {"enabled": false}})", true, true},
    };
    for (const auto& c : cases) {
        const auto list = current(c.stored);
        const SystemShortcut* spotlight = withID(list, 64);
        EXPECT_EQ(spotlight != nullptr, c.listed) << c.stored;
        if (spotlight != nullptr) {
            EXPECT_EQ(spotlight->enabled, c.enabled) << c.stored;
        }
    }
    // An id without a name is read for its flag only, and nothing of it is listed.
    const auto unnamed = current(R"({"118": {"enabled": true, "value": {"parameters": [97, 0, 0]}}})");
    EXPECT_EQ(withID(unnamed, 118), nullptr);
    EXPECT_EQ(SymbolicHotkeys::enabledFlags(*parsedJSON(R"({"118": {"enabled": true}})").asObject()),
              (std::map<int64_t, bool>{{118, true}}));
    // A stored entry replaces the default's keys.
    const auto moved = current(R"({"64": {"enabled": true, "value": {"parameters": [107, 40, 1179648]}}})");
    EXPECT_EQ(withID(moved, 64)->signature, KeySignature(cmd | KeyModifiers::shift, 40, "k"));
}

TEST(SystemShortcutIndex, EnabledReachableAndFirstOfACombination) {
    const std::vector<SystemShortcut> list{
        {1, "First", KeySignature(cmd, 49), true},
        {2, "Second", KeySignature(cmd, std::nullopt, " "), true},
        {3, "Off", KeySignature(cmd, std::nullopt, "k"), false},
        {4, "Snow", KeySignature(cmd, std::nullopt, "☃"), true},
        {5, "Quit", KeySignature(cmd, std::nullopt, "q"), true},
    };
    const SystemShortcutIndex index(list, CommandKeyMap::us());
    ASSERT_EQ(index.entries().size(), 2u);
    const Shortcut* space = index.shortcut(Combo(cmd, KeyID::space));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->name, "First");
    EXPECT_EQ(space->group, SystemShortcutIndex::group);
    EXPECT_EQ(space->source, ShortcutSource::system);
    EXPECT_EQ(index.shortcut(Combo(cmd, KeyID::keyK)), nullptr);

    // A layout that types no q on any key leaves the q shortcut out.
    std::map<KeyID, std::string> plain;
    for (const auto& [key, character] : CommandKeyMap::us().plain())
        if (character != "q")
            plain[key] = character;
    const SystemShortcutIndex withoutQ(list, CommandKeyMap(plain, {}));
    EXPECT_EQ(withoutQ.shortcut(Combo(cmd, KeyID::keyQ)), nullptr);
    EXPECT_EQ(withoutQ.entries().size(), 1u);
}

}  // namespace
}  // namespace orvanta
