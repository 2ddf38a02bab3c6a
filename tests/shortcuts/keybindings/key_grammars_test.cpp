#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/combos/key_spec.h"
#include "core/keys/key_id.h"
#include "shortcuts/keybindings/key_grammars.h"

namespace orvanta {
namespace {

std::string written(const std::optional<std::vector<KeySignature>>& steps) {
    return steps ? KeySpec::format(*steps) : "none";
}

TEST(KeyGrammars, VSCodeKeys) {
    const struct {
        const char* key;
        std::string expected;
    } cases[] = {
        {"ctrl+k ctrl+s", "ctrl+k ctrl+s"},
        {"CTRL+K", "ctrl+k"},
        {"cmd+[KeyA]", "cmd+[KeyA]"},
        {"cmd+[keya]", "cmd+[KeyA]"},
        {"cmd+[nokey]", "none"},
        {"[]", "none"},
        {"meta+win+k", "cmd+k"},
        {"ctrl+", "none"},
        {"+", "plus"},
        {"ctrl++", "ctrl+plus"},
        {"ctrl+foo+k", "none"},
        {"a b c", "none"},
        {"shift+insert", "shift+[Help]"},
        {"alt+delete", "opt+forwarddelete"},
        {"numpad5", "[Numpad5]"},
        {"\t", "none"},
        {"xy", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(KeyGrammars::vsCode(c.key)), c.expected) << c.key;
}

TEST(KeyGrammars, ZedKeystrokes) {
    const struct {
        const char* key;
        std::string expected;
    } cases[] = {
        {"cmd-shift-p", "shift+cmd+p"},
        {"cmd-P", "shift+cmd+p"},
        {"ctrl--", "ctrl+-"},
        {"-", "-"},
        {"a-", "none"},
        {"ctrl--x", "none"},
        {"secondary-s", "cmd+s"},
        {"ctrl-k ctrl-c", "ctrl+k ctrl+c"},
        {"hyper-a", "none"},
        {"-a", "none"},
        {"fn-left", "fn+left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(KeyGrammars::zed(c.key)), c.expected) << c.key;
}

TEST(KeyGrammars, SublimeKeyLists) {
    const struct {
        std::vector<std::string> keys;
        std::string expected;
    } cases[] = {
        {{"super+shift+k"}, "shift+cmd+k"},
        {{"super+K"}, "shift+cmd+k"},
        {{"ctrl+keypad_plus"}, "ctrl+[NumpadAdd]"},
        {{"alt+plus"}, "opt+plus"},
        {{"ctrl+k", "ctrl+b"}, "ctrl+k ctrl+b"},
        {{}, "none"},
        {{"a", "b", "c"}, "none"},
        {{"primary+ "}, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(KeyGrammars::sublime(c.keys)), c.expected) << c.expected;
}

TEST(CommandName, ReadableNames) {
    const struct {
        const char* identifier;
        const char* name;
    } cases[] = {
        {"workbench.action.files.save", "Save"},
        {"editor.action.formatDocument", "Format Document"},
        {"workbench.action.openJSONSettings", "Open JSON Settings"},
        {"editor::SelectAllMatches", "Select All Matches"},
        {"copy_to_clipboard", "Copy To Clipboard"},
        {"show_url", "Show URL"},
        {"HTMLParser", "HTML Parser"},
        {"x2y", "X 2 Y"},
        {"goto_tab:1", "Goto Tab 1"},
        {"version10b", "Version 10 B"},
        {"...", ""},
        {"", ""},
        {"---", ""},
        {"save.", "Save"},
        {"one_two_three_four_five_six_seven_eight_nine", "One Two Three Four Five Six Seven Eight"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandName::humanize(c.identifier), c.name) << c.identifier;
    EXPECT_EQ(CommandName::humanize(std::string(50, 'a')), "A" + std::string(39, 'a'));
}

TEST(CommandName, ArgumentsInNames) {
    const struct {
        std::vector<std::string> arguments;
        const char* name;
    } cases[] = {
        {{"3", "x"}, "Goto Tab 3 X"}, {{"-1"}, "Goto Tab -1"},           {{"next_tab"}, "Goto Tab Next Tab"},
        {{"a b", "3"}, "Goto Tab"},   {{"a", "b", "c"}, "Goto Tab A B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandName::humanize("goto_tab", c.arguments), c.name) << c.name;
}

TEST(ArgumentNames, NumbersAndWords) {
    for (const char* yes : {"5", "-1", "+0.5", "*2", "12.75"})
        EXPECT_TRUE(ArgumentNames::isNumber(yes)) << yes;
    for (const char* no : {"", "+", ".5", "1.", "1.2.3", "1e3", "\xd9\xa3"})
        EXPECT_FALSE(ArgumentNames::isNumber(no)) << no;
    const std::vector<std::string> mixed{"1", "2", "left"};
    EXPECT_EQ(ArgumentNames::numbersOnly().allowed(mixed), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(ArgumentNames::none().allowed(mixed).empty());
    EXPECT_EQ((ArgumentNames{false, {"left"}}.allowed({"LEFT", "3"})), (std::vector<std::string>{"LEFT"}));
    EXPECT_EQ((ArgumentNames{true, {"left"}}.allowed({"LEFT", "3"})),
              (std::vector<std::string>{"LEFT", "3"}));
}

}  // namespace
}  // namespace orvanta
