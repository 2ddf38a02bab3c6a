#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "shortcuts/system/desktop_shortcuts.h"
#include "support/cannot_run.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;

class FakeSettings final : public DesktopSettings {
public:
    std::map<std::string, std::vector<std::string>> values;  // "schema/key"

    std::optional<std::vector<std::string>> accelerators(std::string_view schema,
                                                         std::string_view key) override {
        const auto found = values.find(std::string(schema) + "/" + std::string(key));
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::string> strings;  // "schema@path" + key

    std::optional<std::string> relocatedString(std::string_view schema, std::string_view path,
                                               std::string_view key) override {
        const auto found = strings.find(std::string(schema) + "@" + std::string(path) + std::string(key));
        if (found == strings.end())
            return std::nullopt;
        return found->second;
    }
};

std::vector<std::string> names(const std::vector<SystemShortcut>& list) {
    std::vector<std::string> result;
    for (const SystemShortcut& shortcut : list)
        result.push_back(shortcut.name);
    return result;
}

TEST(DesktopShortcuts, GnomeSettingsInTableOrderOneShortcutPerAccelerator) {
    FakeSettings settings;
    settings.values = {
        {"org.gnome.settings-daemon.plugins.media-keys/terminal", {"<Primary><Alt>t"}},
        {"org.gnome.desktop.wm.keybindings/switch-applications", {"<Super>Tab", "<Alt>Tab"}},
        {"org.gnome.desktop.wm.keybindings/close", {"<Alt>F4"}},
        {"org.gnome.desktop.wm.keybindings/minimize", {}},
        {"org.gnome.desktop.wm.keybindings/maximize", {"<Bogus>x"}},
    };
    const auto list = DesktopShortcuts::gnome(settings);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Switch applications", "Switch applications",
                                                     "Close window", "Launch terminal"}));
    EXPECT_EQ(list[0].signature, KeySignature(cmd, macKeyCode(KeyID::tab)));
    EXPECT_EQ(list[1].signature, KeySignature(opt, macKeyCode(KeyID::tab)));
    EXPECT_EQ(list[3].signature, KeySignature(ctrl | opt, std::nullopt, "t"));
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].id, list[i].id);
    for (const SystemShortcut& shortcut : list)
        EXPECT_TRUE(shortcut.enabled);

    // Placed through the index: the first of a combination keeps it.
    settings.values["org.gnome.desktop.wm.keybindings/switch-windows"] = {"<Super>Tab"};
    const SystemShortcutIndex index(DesktopShortcuts::gnome(settings), CommandKeyMap::us());
    EXPECT_EQ(index.shortcut(Combo(cmd, KeyID::tab))->name, "Switch applications");
    EXPECT_EQ(index.shortcut(Combo(ctrl | opt, KeyID::keyT))->name, "Launch terminal");
}

TEST(DesktopShortcuts, KdeGlobalShortcutsFile) {
    const std::string text =
        "[kwin]\n"
        "_k_friendly_name=KWin\n"
        "Window Close=Alt+F4,Alt+F4,Close Window\n"
        "Walk Through Windows=Alt+Tab\\tMeta+Tab,Alt+Tab,Walk Through Windows\n"
        "Window Minimize=none,Meta+PgDown,Minimize Window\n"
        "\n"
        "[ksmserver]\n"
        "Lock Session=Meta+L\\tScreensaver,Meta+L\\tScreensaver,Lock Session\n"
        "Odd Entry=Ctrl+\\,,none,\n";
    const auto list = DesktopShortcuts::kde(text);
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"Close Window", "Walk Through Windows", "Walk Through Windows",
                                        "Lock Session", "Lock Session", "Odd Entry"}));
    EXPECT_EQ(list[2].signature, KeySignature(cmd, macKeyCode(KeyID::tab)));
    EXPECT_EQ(list[3].signature, KeySignature(cmd, std::nullopt, "l"));
    EXPECT_EQ(list[5].signature, KeySignature(ctrl, std::nullopt, ","));
}

// Xfce keeps its shortcuts in one file: the window manager's actions and the commands, each as a default
// list and a custom one that replaces it once the person changed anything.
TEST(DesktopShortcuts, XfceKeyboardShortcutsFile) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-keyboard-shortcuts" version="1.0">
  <property name="commands" type="empty">
    <property name="default" type="empty">
      <property name="&lt;Alt&gt;F2" type="string" value="xfce4-appfinder --collapsed"/>
    </property>
    <property name="custom" type="empty">
      <property name="&lt;Primary&gt;&lt;Alt&gt;t" type="string" value="exo-open --launch TerminalEmulator"/>
      <property name="override" type="bool" value="true"/>
    </property>
  </property>
  <property name="xfwm4" type="empty">
    <property name="default" type="empty">
      <property name="&lt;Alt&gt;F4" type="string" value="close_window_key"/>
      <property name="&lt;Super&gt;Tab" type="string" value="switch_window_key"/>
    </property>
    <property name="custom" type="empty">
      <property name="&lt;Alt&gt;F9" type="string" value="hide_window_key"/>
    </property>
  </property>
</channel>
)";
    const auto list = DesktopShortcuts::xfce(xml);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Close window", "Switch window", "Terminal emulator"}));
    EXPECT_EQ(list[1].signature, KeySignature(cmd, macKeyCode(KeyID::tab)));
    EXPECT_EQ(list[2].signature, KeySignature(ctrl | opt, std::nullopt, "t"));
    EXPECT_TRUE(DesktopShortcuts::xfce("<channel>").empty());
}

// The desktop's own file where Xfce keeps it: a command is named by what it opens or by its program, as
// a person reads it on a cap, never by its command line cut to fit.
TEST(DesktopShortcuts, XfceCommandsAreNamedByWhatTheyOpenOrTheirProgram) {
    testing::TemporaryFolder config;
    testing::writeFile(config / "xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml",
                       testing::fileContents(ORVANTA_TEST_DATA "/shortcuts/xfce4-keyboard-shortcuts.xml"));
    testing::ScopedEnvironment environment;
    environment.set("XDG_CURRENT_DESKTOP", "XFCE");
    environment.set("XDG_CONFIG_HOME", config.path().c_str());
    const auto list = DesktopShortcuts::current();
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"Close window", "Maximize window", "xfdesktop", "Appfinder",
                                        "Terminal emulator", "File manager", "xflock4"}));
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[2].signature, KeySignature(ctrl, macKeyCode(KeyID::escape)));
}

TEST(DesktopShortcuts, WhichDesktopRuns) {
    EXPECT_EQ(DesktopShortcuts::desktop("GNOME"), DesktopShortcuts::Desktop::gnome);
    EXPECT_EQ(DesktopShortcuts::desktop("ubuntu:GNOME"), DesktopShortcuts::Desktop::gnome);
    EXPECT_EQ(DesktopShortcuts::desktop("KDE"), DesktopShortcuts::Desktop::kde);
    EXPECT_EQ(DesktopShortcuts::desktop("XFCE"), DesktopShortcuts::Desktop::xfce);
    EXPECT_EQ(DesktopShortcuts::desktop("Unity"), DesktopShortcuts::Desktop::other);
    EXPECT_EQ(DesktopShortcuts::desktop(""), DesktopShortcuts::Desktop::other);
}

TEST(DesktopShortcuts, GnomeCustomShortcutsFollowTheTableInTheirListsOrder) {
    FakeSettings settings;
    const std::string base = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
    const std::string custom = std::string(DesktopShortcuts::gnomeCustomSchema) + "@" + base;
    settings.values = {
        {"org.gnome.desktop.wm.keybindings/close", {"<Alt>F4"}},
        {"org.gnome.settings-daemon.plugins.media-keys/custom-keybindings",
         {base + "custom1/", base + "custom0/", base + "unnamed/", base + "unbound/", "relative/",
          base + "twice//", base + "custom2/"}},
    };
    settings.strings = {
        {custom + "custom1/name", "Screenshot tool"},
        {custom + "custom1/binding", "<Super><Shift>s"},
        {custom + "custom0/name", "Browser"},
        {custom + "custom0/binding", "<Primary><Alt>b"},
        {custom + "unnamed/name", " "},
        {custom + "unnamed/command", "xterm -e top"},
        {custom + "unnamed/binding", "<Super>Return"},
        {custom + "unbound/name", "Nothing yet"},
        {custom + "unbound/binding", ""},
        {"relative/binding", "<Super>w"},
        // Claims the combination the window manager's close already holds.
        {custom + "custom2/name", "Late"},
        {custom + "custom2/binding", "<Alt>F4"},
    };
    const auto list = DesktopShortcuts::gnome(settings);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Close window", "Screenshot tool", "Browser",
                                                     "xterm -e top", "Late"}));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[1].signature, KeySignature(cmd | KeyModifiers::shift, std::nullopt, "s"));
    EXPECT_EQ(list[2].signature, KeySignature(ctrl | opt, std::nullopt, "b"));
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].id, list[i].id);

    for (const char* path : {"/a/", "/org/gnome/x/"})
        EXPECT_TRUE(DesktopShortcuts::isSettingsPath(path)) << path;
    for (const char* path : {"", "/", "a/", "/a", "/a//b/"})
        EXPECT_FALSE(DesktopShortcuts::isSettingsPath(path)) << path;
}

TEST(GioDesktopSettings, ReadsGnomeSchemasAndKnowsWhatIsMissing) {
    // The memory backend answers the schemas' defaults, whatever the machine's settings say.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    GioDesktopSettings settings;
    EXPECT_EQ(settings.accelerators("org.example.no-such-schema", "close"), std::nullopt);
    EXPECT_EQ(settings.accelerators("org.gnome.desktop.wm.keybindings", "no-such-key"), std::nullopt);
    const auto close = settings.accelerators("org.gnome.desktop.wm.keybindings", "close");
    if (!close)
        ORVANTA_CANNOT_RUN_HERE("GNOME's window manager schema is not installed");
    EXPECT_EQ(*close, (std::vector<std::string>{"<Alt>F4"}));
    const auto list = DesktopShortcuts::gnome(settings);
    const auto found = std::ranges::find(list, std::string("Close window"), &SystemShortcut::name);
    ASSERT_NE(found, list.end());
    EXPECT_EQ(found->signature, KeySignature(opt, macKeyCode(KeyID::f4)));
}

}  // namespace
}  // namespace orvanta
