#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/combos/key_spec.h"
#include "shortcuts/keybindings/jetbrains_reader.h"

namespace orvanta {
namespace {

std::vector<std::string> summary(const std::vector<FileBinding>& bindings) {
    std::vector<std::string> out;
    for (const auto& b : bindings)
        out.push_back((b.removes ? "-" : "") + KeySpec::format(b.keys) + "=" + b.command);
    return out;
}

const std::string folder = "/h/.config/JetBrains/IntelliJIdea2024.1";
const LoadedFile options{
    folder + "/options/linux/keymap.xml",
    R"(<application><component name="KeymapManager"><active_keymap name="Mine"/></component></application>)"};

TEST(JetBrainsReader, NewestConfigurationFolder) {
    EXPECT_EQ(JetBrainsReader::newest({"IntelliJIdea2023.3", "IntelliJIdea2024.1", "IntelliJIdea2024.1.2",
                                       "IntelliJIdea2024.1-backup", "IntelliJIdea2025"},
                                      "IntelliJIdea"),
              "IntelliJIdea2024.1.2");
    EXPECT_EQ(JetBrainsReader::newest({"PyCharm2024.1", "PyCharmCE2024.2"}, "PyCharm"), "PyCharm2024.1");
    EXPECT_EQ(JetBrainsReader::newest({"PyCharm2024.1", "PyCharmCE2024.2"}, "PyCharmCE"), "PyCharmCE2024.2");
    EXPECT_EQ(JetBrainsReader::newest({"X2024.1234567"}, "X"), std::nullopt);
}

TEST(JetBrainsReader, ActionsOfTheActiveKeymap) {
    const LoadedFile keymap{folder + "/keymaps/Mine.xml",
                            R"(<keymap version="1" name="Mine" parent="$default">
      <action id="ReformatCode"><keyboard-shortcut first-keystroke="meta alt L"/></action>
      <action id="Twice"><keyboard-shortcut first-keystroke="ctrl A"/><keyboard-shortcut first-keystroke="ctrl B"/></action>
      <action id="Chord"><keyboard-shortcut first-keystroke="ctrl K" second-keystroke="ctrl C"/></action>
      <action id="Gone"/>
      <action id="MouseOnly"><mouse-shortcut keystroke="button1"/></action>
      <action id="Unread"><keyboard-shortcut first-keystroke="meta PLUS"/></action>
      <action><keyboard-shortcut first-keystroke="ctrl Z"/></action>
      <action id="Keys"><keyboard-shortcut first-keystroke="shift pressed A"/><keyboard-shortcut first-keystroke="control A B"/></action>
      <action id="Delete"><keyboard-shortcut first-keystroke="ctrl alt DELETE"/></action>
    </keymap>)"};
    const LoadedFile other{folder + "/keymaps/Other.xml",
                           R"(<keymap name="Other"><action id="X"/></keymap>)"};
    JetBrainsReader reader = JetBrainsReader::all().front();
    EXPECT_EQ(summary(reader.read({options, other, keymap})),
              (std::vector<std::string>{"opt+cmd+l=ReformatCode", "ctrl+a=Twice", "ctrl+b=Twice",
                                        "ctrl+k ctrl+c=Chord", "-=Gone", "-=MouseOnly", "shift+a=Keys",
                                        "ctrl+opt+forwarddelete=Delete"}));
    EXPECT_EQ(reader.filesUsed({options, other, keymap}),
              (std::vector<std::string>{options.path, keymap.path}));
    EXPECT_TRUE(reader.filesUsed({keymap}).empty());
    EXPECT_TRUE(reader.read({keymap}).empty());
}

TEST(JetBrainsReader, KeymapFoundByItsNameAttributeUnlessAFileIsNamedSo) {
    const LoadedFile renamed{folder + "/keymaps/renamed.xml",
                             R"(<keymap name="Mine"><action id="A"/></keymap>)"};
    const LoadedFile named{folder + "/keymaps/Mine.xml", R"(<keymap name="Else"><action id="B"/></keymap>)"};
    const std::vector<LoadedFile> justRenamed{options, renamed};
    EXPECT_EQ(JetBrainsReader::activeKeymap(justRenamed), &justRenamed[1]);
    const std::vector<LoadedFile> both{options, renamed, named};
    EXPECT_EQ(JetBrainsReader::activeKeymap(both), &both[2]);
}

TEST(JetBrainsReader, HostileDocuments) {
    const std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE keymap [<!ENTITY a "aaaaaaaaaa">
        <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><keymap name="&b;"/>)";
    JetBrainsReader reader = JetBrainsReader::all().front();
    EXPECT_FALSE(reader.parses({"/x.xml", laughs}));
    EXPECT_FALSE(reader.parses({"/x.xml", "<keymap>"}));
    auto tags = [](std::size_t count) {
        std::string xml = "<k>";
        for (std::size_t i = 0; i < (count - 2) / 2; ++i)
            xml += "<a/>";
        return xml + "</k>";
    };
    EXPECT_TRUE(reader.parses({"/x.xml", tags(200'000)}));
    EXPECT_FALSE(reader.parses({"/x.xml", tags(200'002)}));
}

}  // namespace
}  // namespace orvanta
