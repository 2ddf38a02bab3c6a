#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/combos/key_spec.h"
#include "shortcuts/keybindings/wezterm_reader.h"

namespace orvanta {
namespace {

std::vector<std::string> summary(const std::vector<FileBinding>& bindings) {
    std::vector<std::string> out;
    for (const auto& b : bindings)
        out.push_back((b.removes ? "-" : "") + KeySpec::format(b.keys) + "=" + b.command);
    return out;
}

std::vector<std::string> read(const std::string& lua) {
    return summary(WezTermReader().read({{"/h/.config/wezterm/wezterm.lua", lua}}));
}

std::string entry(const std::string& fields) {
    return "local wezterm = require 'wezterm'\nlocal act = wezterm.action\nlocal config = {}\n"
           "config.keys = { { " +
           fields + " } }\nreturn config\n";
}

TEST(WezTermReader, KeyEntries) {
    const struct {
        std::string fields;
        std::string expected;  // "" when the entry gives nothing
    } cases[] = {
        {"key = 't', mods = 'CMD', action = act.SpawnTab 'CurrentPaneDomain'", "cmd+t=SpawnTab"},
        {"key = 't', mods = 'CTRL|SHIFT', action = act.X", "ctrl+shift+t=X"},
        {"key = 't', mods = ' ctrl | shift ', action = act.X", "ctrl+shift+t=X"},
        {"key = 't', mods = 'CTRL|HYPER', action = act.X", ""},
        {"key = 'A', action = act.X", "shift+a=X"},
        {"key = 'a', action = act.X", "a=X"},
        {"key = 'phys:a', action = act.X", "[KeyA]=X"},
        {"key = 'raw:36', action = act.X", ""},
        {"key = 'mapped:Tab', action = act.X", "tab=X"},
        {"key = 'x', action = act.Nop", "-x="},
        {"key = 'x', action = wezterm.action.DisableDefaultAssignment", "-x="},
        {"key = 'x', action = wezterm.action{ SendString = 'ls' }", "x=SendString"},
        {"key = 'x', action = wezterm.action({ SpawnTab = 'x' })", "x=SpawnTab"},
        {"key = 'x', action = wezterm.action_callback(function() end)", ""},
        {"key = 'x', action = 'ActivateTab'", "x=ActivateTab"},
        {"key = 'x', mods = 'LEADER', action = act.X", ""},
        {"key = [[x]], action = act.X", "x=X"},
        {"key = 'x'", ""},
    };
    for (const auto& c : cases) {
        const auto got = read(entry(c.fields));
        EXPECT_EQ(got, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected})
            << c.fields;
    }
}

TEST(WezTermReader, LeaderTablesAndFiles) {
    const std::string lua = R"(
        config.leader = { key = 'b', mods = 'CTRL' }
        config.leader = { key = 'a', mods = 'CTRL' }  -- the later one counts
        --[==[ a long comment with ]] inside ]==]
        config.keys = {
          { key = '|', mods = 'LEADER|SHIFT', action = act.SplitHorizontal { domain = 'CurrentPaneDomain' } },
          { key = 'c', mods = 'LEADER', action = wezterm.action.SpawnTab 'CurrentPaneDomain' },
          { key = 'q', mods = 'CMD', action = act.QuitApplication }:something(),
        }
    )";
    EXPECT_EQ(read(lua), (std::vector<std::string>{"ctrl+a shift+|=SplitHorizontal", "ctrl+a c=SpawnTab"}));
    WezTermReader reader;
    const std::vector<LoadedFile> both{{"/h/.wezterm.lua", "config.keys = {}"},
                                       {"/h/.config/wezterm/wezterm.lua", "config.keys = {"}};
    EXPECT_EQ(reader.filesUsed(both), std::vector<std::string>{both[1].path});
    // $WEZTERM_CONFIG_FILE names the one file, whatever lies in the usual places.
    HomeFolders named = HomeFolders::of("/h");
    named.weztermFile = "/h/dotfiles/term.lua";
    EXPECT_EQ(reader.candidateFiles(named), std::vector<std::string>{"/h/dotfiles/term.lua"});
    EXPECT_EQ(reader.candidateFiles(HomeFolders::of("/h")),
              (std::vector<std::string>{"/h/.wezterm.lua", "/h/.config/wezterm/wezterm.lua"}));
    EXPECT_FALSE(reader.parses(both[1]));
    EXPECT_TRUE(reader.parses(both[0]));
    EXPECT_TRUE(reader.parses({"/x", "-- only a comment"}));
    EXPECT_FALSE(reader.parses({"/x", "config.keys = {} }"}));
}

TEST(WezTermReader, BrokenFilesAreReadUpToTheBreak) {
    EXPECT_EQ(read("config.keys = { { key = 'a', action = act.A } }\nlocal s = [[ never closed"),
              std::vector<std::string>{"a=A"});
    for (const char* bad : {"x = '\\u{110000}'", "x = '\\256'", "x = 'open", "x = '\\x4'", "--[[ open"})
        EXPECT_FALSE(LuaTokens(bad).whole) << bad;
    const LuaTokens escapes("x = '\\65\\x42\\u{43}\\z   \\n'");
    ASSERT_TRUE(escapes.whole);
    EXPECT_EQ(escapes.tokens.back().text, "ABC\n");
}

TEST(WezTermReader, DeepNestingStaysBounded) {
    std::string lua;
    for (int i = 0; i < 100'000; ++i)
        lua += "keys={";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(read(lua).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
}  // namespace orvanta
