#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <QColor>

namespace orvanta {

// The panes of the settings window. Other parts of the program store and pass a pane by its raw value.
enum class SettingsPane : uint8_t {
    general,
    keyboard,
    pill,
    cheatsheets,
    layers,
    profiles,
    mouse,
    sounds,
    recording,
    privacy,
    shortcuts,
    automation,
    about,
};

// Every pane in declaration order.
std::span<const SettingsPane, 13> allSettingsPanes();
// The order of the sidebar: Profiles stands after the four presentation panes.
std::span<const SettingsPane, 13> sidebarOrder();

// "general", "keyboard"...
std::string_view rawValue(SettingsPane pane);
std::optional<SettingsPane> settingsPaneFromRawValue(std::string_view text);
// The raw value with its first letter in upper case: "General".
std::string title(SettingsPane pane);
// The settings window's title while the pane shows: the pane, then the program, as window lists and
// task bars name windows ("General — Orvanta").
std::string windowTitle(SettingsPane pane);
// The glyph drawn on the pane's sidebar icon.
std::string_view symbol(SettingsPane pane);
// The fill of the pane's sidebar icon.
QColor colour(SettingsPane pane);

}  // namespace orvanta
