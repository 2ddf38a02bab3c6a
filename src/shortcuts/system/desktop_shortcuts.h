#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/shortcuts/system_shortcut.h"

namespace orvanta {

// Reads one desktop setting that holds shortcuts: a list of accelerators, or a single one in older
// settings. None when the desktop has no such setting.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    virtual std::optional<std::vector<std::string>> accelerators(
        std::string_view schema,
        std::string_view key) = 0;  // One string of a relocatable setting stored at `path` (how GNOME keeps
                                    // each custom shortcut); none
    // when there is no such schema, key or valid path.
    virtual std::optional<std::string> relocatedString(std::string_view schema, std::string_view path,
                                                       std::string_view key) = 0;
};

// The running desktop's own global shortcuts, which take part in every application's cheatsheet and in
// the checks of recorded shortcuts. One small source per desktop; each shortcut carries the name the
// desktop's own settings show for it.
namespace DesktopShortcuts {

// One GNOME setting and the name GNOME's keyboard settings give it.
struct GnomeKey {
    std::string_view schema;
    std::string_view key;
    std::string_view name;
};
std::span<const GnomeKey> gnomeKeys();

// A key with several accelerators gives one shortcut each; ids follow the table, so a combination
// two settings claim goes to the one listed first. A setting with no accelerator gives none. The
// person's custom shortcuts follow the table, in their list's order, named as they named them (else by
// their command).
std::vector<SystemShortcut> gnome(DesktopSettings& settings);
// The schema of one custom shortcut, and the media-keys key listing their paths.
inline constexpr std::string_view gnomeCustomSchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
inline constexpr std::string_view gnomeCustomList = "custom-keybindings";
// GSettings's rule for a path: starts and ends with "/", no empty part; other paths are never opened.
bool isSettingsPath(std::string_view path);
// The text of KDE's kglobalshortcutsrc: "Action=current,default,Friendly Name" under a [component]
// line, several shortcuts of one action separated by "\t". "none" is no shortcut.
std::vector<SystemShortcut> kde(std::string_view text);
// The text of Xfce's xfce4-keyboard-shortcuts.xml: under "commands" and "xfwm4", a "default" list and a
// "custom" one, which takes the default's place when it says "override"; each entry is an accelerator
// named by its command or window-manager action. Nothing from a document that is not well-formed.
std::vector<SystemShortcut> xfce(std::string_view xml);

// Which desktop runs, from XDG_CURRENT_DESKTOP's colon-separated names.
enum class Desktop : uint8_t { gnome, kde, xfce, other };
Desktop desktop(std::string_view currentDesktop);

// The shortcuts of the desktop that runs, ordered as the list rules order them (by id); empty for a
// desktop this program cannot read. May take a moment: call it off the main thread.
std::vector<SystemShortcut> current();

}  // namespace DesktopShortcuts

// GNOME's settings through GIO, reading whatever backend the session uses.
class GioDesktopSettings final : public DesktopSettings {
public:
    std::optional<std::vector<std::string>> accelerators(std::string_view schema,
                                                         std::string_view key) override;
    std::optional<std::string> relocatedString(std::string_view schema, std::string_view path,
                                               std::string_view key) override;
};

}  // namespace orvanta
