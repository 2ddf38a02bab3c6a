#pragma once
#include <string>
#include <string_view>

#include "core/settings/app_preferences.h"

namespace orvanta {

// Every text of the Shortcuts pane, and the warning shown when the front application's menu uses a
// recorded shortcut. The refusal sentences and the Pointer Spotlight and Pause titles are the
// presentation texts'.
namespace ShortcutsCopy {
inline constexpr std::string_view paneTitle = "Shortcuts";
inline constexpr std::string_view overlay = "Overlay";
inline constexpr std::string_view windows = "Windows";
inline constexpr std::string_view profiles = "Profiles";
inline constexpr std::string_view showHide = "Show or Hide Overlay";
inline constexpr std::string_view clickToType = "Click to Type";
inline constexpr std::string_view cheatsheetList = "Cheatsheet List";
inline constexpr std::string_view editCheatsheet = "Edit Cheatsheet for the App in Front";
inline constexpr std::string_view themeStudio = "Theme Studio";
inline constexpr std::string_view fnTripleTap = "Triple-tap fn also shows or hides";
// Said beside every fn switch: most keyboards handle fn inside themselves and never send it to X.
inline constexpr std::string_view fnNotReported =
    "Most keyboards keep fn to themselves, so this works only where fn reaches the desktop.";
inline constexpr std::string_view footer =
    "A shortcut here works in every app and takes its keys from them, so pick one your apps do not use.";
inline constexpr std::string_view restoreDefaults = "Restore Defaults";
inline constexpr std::string_view anotherApp = "Another app";
inline constexpr std::string_view recordAnother = "Record another to use this command.";

// The product name, then " Settings".
const std::string& settings();
// Names the two default hot keys by the keys' own names.
const std::string& restoreDefaultsHelp();
// The row title of a command.
std::string_view title(AppCommand command);
// "<holder> uses <keys>, the default."
std::string defaultInUse(std::string_view holder, std::string_view keys);
// One of the program's own menu items as the holder of a shortcut.
std::string inTheMenu(std::string_view item);
// The front application's menu item at these keys now gives way to the program's hot key.
std::string menuWarning(std::string_view app, std::string_view keys, std::string_view item);
}  // namespace ShortcutsCopy

}  // namespace orvanta
