#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/combos/key_spec.h"
#include "shortcuts/keybindings/ghostty_reader.h"
#include "shortcuts/keybindings/kitty_reader.h"

namespace orvanta {
namespace {

std::string summary(const FileBinding& b) {
    return (b.removes ? "-" : "") + KeySpec::format(b.keys) + "=" + b.command;
}

std::vector<std::string> summary(const std::vector<FileBinding>& bindings) {
    std::vector<std::string> out;
    for (const auto& b : bindings)
        out.push_back(summary(b));
    return out;
}

TEST(GhosttyReader, KeybindValues) {
    const struct {
        const char* value;
        const char* expected;  // "none" when no binding
    } cases[] = {
        {"ctrl+a=new_window", "ctrl+a=new_window"},
        {"ctrl+key_a=new_window", "ctrl+[KeyA]=new_window"},
        {"ctrl+KeyA=new_window", "ctrl+[KeyA]=new_window"},
        {"ctrl+a>n=new_window", "ctrl+a n=new_window"},
        {"global:ctrl+a>n=new_window", "none"},
        {"all:ctrl+a>n=new_window", "none"},
        {"a>b>c=x", "none"},
        {"performable:ctrl+c=copy_to_clipboard", "ctrl+c=copy_to_clipboard"},
        {"unconsumed:global:ctrl+a=x", "ctrl+a=x"},
        {"chain=new_tab", "none"},
        {"clear", "none"},
        {"ctrl+a = new_tab", "none"},
        {"Ctrl+a=x", "none"},
        {"super+c=copy_to_clipboard", "cmd+c=copy_to_clipboard"},
        {"ctrl+ctrl+a=x", "none"},
        {"ctrl+a+b=x", "none"},
        {"ctrl+==x", "ctrl+==x"},
        {"ctrl++=x", "ctrl+plus=x"},
        {"ctrl+=x", "none"},
        {"physical:one=x", "[Digit1]=x"},
        {"physical:a=x", "none"},
        {"kp_5=x", "[Numpad5]=x"},
        {"Insert=x", "[Help]=x"},
        {"insert=x", "[Help]=x"},
        {"ctrl+a=unbind", "-ctrl+a="},
        {"ctrl+a=text:hello", "ctrl+a=text"},
        {"ctrl+1=goto_tab:3", "ctrl+1=goto_tab"},
        {"ctrl+d=new_split:sideways", "ctrl+d=new_split"},
    };
    for (const auto& c : cases) {
        auto made = GhosttyReader::binding(c.value);
        EXPECT_EQ(made ? summary(*made) : std::string("none"), c.expected) << c.value;
    }
    EXPECT_EQ(GhosttyReader::binding("ctrl+a=text:hello")->name, "Send Text");
    EXPECT_EQ(GhosttyReader::binding("ctrl+1=goto_tab:3")->name, "Goto Tab 3");
    EXPECT_EQ(GhosttyReader::binding("ctrl+d=new_split:sideways")->name, "New Split");
}

TEST(GhosttyReader, IncludesAreReadAfterTheirIncludersOnceEach) {
    const std::vector<LoadedFile> files{
        {"/h/.config/ghostty/config",
         "\xEF\xBB\xBF# comment\nkeybind = \"ctrl+a=new_tab\"\nconfig-file = ?extra\nconfig-file = \"self\"\n"
         "keybind = \"ctrl+b=close_tab\nkeybind=ctrl+c=copy_to_clipboard\n"},
        {"/h/.config/ghostty/extra", "keybind = ctrl+e=extra\r\nconfig-file = /h/.config/ghostty/config\n"},
        {"/h/.config/ghostty/self", "config-file = self\nkeybind = ctrl+s=self\n"},
        {"/h/.config/ghostty/unreached", "keybind = ctrl+u=unreached\n"},
    };
    GhosttyReader reader;
    EXPECT_EQ(summary(reader.read(files)),
              (std::vector<std::string>{"ctrl+a=new_tab", "ctrl+c=copy_to_clipboard", "ctrl+e=extra",
                                        "ctrl+s=self"}));
    EXPECT_EQ(reader.includes(files[0]),
              (std::vector<std::string>{"/h/.config/ghostty/extra", "/h/.config/ghostty/self"}));
}

TEST(KittyReader, MapLines) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"ctrl+shift+f1 x", "ctrl+shift+f1=x"},
        {"ctrl+a x", "ctrl+a=x"},
        {"ctrl+A x", "ctrl+a=x"},
        {"ctrl++ x", "ctrl+plus=x"},
        {"ctrl+plus x", "ctrl+plus=x"},
        {"+ x", "none"},
        {"ctrl+ctrl+a x", "ctrl+a=x"},
        {"ctrl+foo+a x", "none"},
        {"ctrl+0x61 x", "none"},
        {"cmd+pgup x", "cmd+pageup=x"},
        {"kp_plus x", "[NumpadAdd]=x"},
        {"ctrl+insert x", "ctrl+[Help]=x"},
        {"ctrl+a>n new_window", "ctrl+a n=new_window"},
        {"ctrl+a>n>m x", "none"},
        {">ctrl+a> x", "ctrl+a=x"},
        {"--when-focus-on var:x ctrl+a new_tab", "ctrl+a=new_tab"},
        {"--when-focus-on=var:x ctrl+a new_tab", "ctrl+a=new_tab"},
        {"--mode=foo ctrl+a new_tab", "none"},
        {"--new-mode foo ctrl+a x", "none"},
        {"--bogus ctrl+a x", "none"},
        {"ctrl+a", "-ctrl+a="},
        {"ctrl+a no_op", "-ctrl+a="},
        {"ctrl+a send_text all hello", "ctrl+a=send_text"},
        {"ctrl+a combine : send_text all x : new_tab", "ctrl+a=combine"},
    };
    for (const auto& c : cases) {
        auto made = KittyReader::map(c.value);
        EXPECT_EQ(made ? summary(made->binding(KeyModifiers{})) : std::string("none"), c.expected) << c.value;
    }
    EXPECT_EQ(KittyReader::map("ctrl+a combine : send_text all x : new_tab")->binding({}).name, "Send Text");
    EXPECT_EQ(KittyReader::map("ctrl+1 goto_tab 3")->binding({}).name, "Goto Tab 3");
}

TEST(KittyReader, KittyModIncludesAndContinuations) {
    const std::vector<LoadedFile> files{
        {"/h/.config/kitty/kitty.conf",
         "map kitty_mod+t new_tab\ninclude other.conf\nmap\n\\ ctrl+a after\nmap\n\n\\ ctrl+z broken\n"
         "# map ctrl+q x\n1map ctrl+q x\nmap.x ctrl+q x\ninclude kitty.conf\n"},
        {"/h/.config/kitty/other.conf", "map ctrl+o other\nkitty_mod ctrl+alt\ninclude other.conf\n"},
    };
    KittyReader reader;
    EXPECT_EQ(summary(reader.read(files)),
              (std::vector<std::string>{"ctrl+opt+t=new_tab", "ctrl+o=other", "ctrl+a=after"}));
    std::vector<LoadedFile> hyper = files;
    hyper[1].data = "kitty_mod ctrl+hyper\n";
    EXPECT_EQ(summary(reader.read(hyper)), (std::vector<std::string>{"t=new_tab", "ctrl+a=after"}));
    EXPECT_EQ(summary(reader.read({files[1]})), std::vector<std::string>{});
}

}  // namespace
}  // namespace orvanta
