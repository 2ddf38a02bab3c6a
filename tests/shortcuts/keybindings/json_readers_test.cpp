#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/combos/key_spec.h"
#include "shortcuts/keybindings/json_readers.h"
#include "shortcuts/keybindings/jsonc.h"

namespace orvanta {
namespace {

// "keys=command" per binding, "-keys=command" per removal.
std::vector<std::string> summary(const std::vector<FileBinding>& bindings) {
    std::vector<std::string> out;
    for (const auto& b : bindings)
        out.push_back((b.removes ? "-" : "") + KeySpec::format(b.keys) + "=" + b.command);
    return out;
}

TEST(JSONC, StripsCommentsAndTrailingCommasOnly) {
    const struct {
        std::string input;
        std::optional<std::string> plain;  // compared after reading both as JSON
    } cases[] = {
        {"[1, 2, // two\n /* three */ 3,]", "[1,2,3]"},
        {"{\"a\": [1,], \"b\": {\"c\": 1,},}", R"({"a":[1],"b":{"c":1}})"},
        {"\xEF\xBB\xBF[1]", "[1]"},
        {"[\"//not a comment\", \"/* nor this */\"] // \" in a comment",
         R"(["//not a comment","/* nor this */"])"},
        {"[,1]", std::nullopt},
        {"[1,,]", std::nullopt},
        {"[1] /* open", std::nullopt},
        {"[1] /*", std::nullopt},
        {"[\"\xff\"]", std::nullopt},
        {std::string(64, '[') + std::string(64, ']'), std::string(64, '[') + std::string(64, ']')},
        {std::string(65, '[') + std::string(65, ']'), std::nullopt},
        {"", std::nullopt},
        {"\"text\"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto value = JSONC::parse(c.input);
        if (!c.plain) {
            EXPECT_FALSE(value) << c.input;
            continue;
        }
        ASSERT_TRUE(value) << c.input;
        EXPECT_EQ(*value, *JSONValue::parse(*c.plain)) << c.input;
    }
}

TEST(VSCodeReader, ReadsBindingsRemovalsAndChordsInOrder) {
    const std::string file = R"([
        // the person's own keys
        {"key": "ctrl+k ctrl+s", "command": "workbench.action.files.save", "when": "editorFocus"},
        {"key": "ctrl+shift+i", "command": "-editor.action.formatDocument"},
        {"key": "ctrl+e", "command": ""},
        {"key": "ctrl+x", "command": "a"},
        {"key": "ctrl+x", "command": "b", "args": {"x": 1}},
        {"command": "no.key"},
        {"key": 5, "command": "bad.key"},
        {"key": "ctrl+a+b", "command": "bad.keys"},
    ])";
    const auto bindings = VSCodeReader::vsCode().read({{"/h/.config/Code/User/keybindings.json", file}});
    EXPECT_EQ(summary(bindings), (std::vector<std::string>{"ctrl+k ctrl+s=workbench.action.files.save",
                                                           "-ctrl+shift+i=editor.action.formatDocument",
                                                           "-ctrl+e=", "ctrl+x=b"}));
    EXPECT_EQ(bindings[0].name, "Save");
    EXPECT_EQ(bindings[1].name, "Format Document");
    EXPECT_FALSE(VSCodeReader::vsCode().parses({"x", "[,]"}));
    EXPECT_EQ(VSCodeReader::cursor().candidateFiles(HomeFolders::of("/h")),
              std::vector<std::string>{"/h/.config/Cursor/User/keybindings.json"});
}

TEST(ZedReader, SectionsKeystrokesAndRemovals) {
    const std::string file = R"([
        {"context": "Editor", "bindings": {
            "cmd-shift-p": "command_palette::Toggle",
            "ctrl-k ctrl-c": ["editor::ToggleComments", {"advance": true}],
            "ctrl-e": null,
            "ctrl-f": [],
            "ctrl-g": 5,
            "ctrl-h": "zed::NoAction"
        }},
        {"bindings": {"cmd-s": "a::First", "secondary-s": "a::Second"}},
        {"bindings": "not an object"}
    ])";
    EXPECT_EQ(summary(ZedReader().read({{"/h/.config/zed/keymap.json", file}})),
              (std::vector<std::string>{"shift+cmd+p=command_palette::Toggle", "-ctrl+e=", "-ctrl+h=",
                                        "ctrl+k ctrl+c=editor::ToggleComments", "cmd+s=a::Second"}));
}

TEST(SublimeReader, ReadsOnlyTheNewestVersionFolder) {
    const std::string newer = R"([{"keys": ["ctrl+k", "ctrl+u"], "command": "upper_case"},
                                 {"keys": ["ctrl+q"], "command": "noop"},
                                 {"keys": "ctrl+z", "command": "bad"}])";
    const std::string older = R"([{"keys": ["ctrl+o"], "command": "old"}])";
    const std::vector<LoadedFile> both{
        {"/h/.config/sublime-text-3/Packages/User/Default (Linux).sublime-keymap", older},
        {"/h/.config/sublime-text/Packages/User/Default (Linux).sublime-keymap", newer},
    };
    SublimeReader reader;
    EXPECT_EQ(summary(reader.read(both)), (std::vector<std::string>{"ctrl+k ctrl+u=upper_case", "-ctrl+q="}));
    EXPECT_EQ(reader.filesUsed(both), std::vector<std::string>{both[1].path});
    EXPECT_EQ(summary(reader.read({both[0]})), std::vector<std::string>{"ctrl+o=old"});
}

}  // namespace
}  // namespace orvanta
