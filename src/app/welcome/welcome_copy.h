#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/overlay_settings.h"

namespace orvanta {

// Every text of the first-run window. Texts that name the product are built once, at their first use.
namespace WelcomeCopy {

inline constexpr int stepCount = 3;

const std::string& windowTitle();
std::string stepLabel(int step, int total);
inline constexpr std::string_view back = "Back";
inline constexpr std::string_view next = "Continue";
inline constexpr std::string_view done = "Done";
inline constexpr std::string_view lookTitle = "Pick a look";
inline constexpr std::string_view lookLine = "You can change it any time, or make your own in Theme Studio.";
std::string tileLabel(std::string_view name, bool selected);
const std::string& accessTitle();
const std::string& accessLine();
// On X11 nothing is granted from a settings page: the button opens the page that says what the program
// needs of the session.
inline constexpr std::string_view openSystemSettings = "Open Help";
// The page shows the keys arrived by itself, and then waits for Continue.
inline constexpr std::string_view waiting =
    "Waiting for your keys. Type something: this page shows when they arrive.";
const std::string& granted();
const std::string& grantedPill();
const std::string& grantedHidden();
inline constexpr std::string_view typed = "That is it. Continue when you are ready.";
const std::string& later();
inline constexpr std::string_view modeTitle = "Choose how it shows";
inline constexpr std::string_view modeLine = "Keyboard for tutorials, Pill for compact recordings, or both.";
inline constexpr std::string_view modePicker = "How the overlay shows";
// The mode picker's segment for each mode.
std::string_view modeName(OverlayMode mode);
std::string showHide(const std::optional<std::string>& keys, bool fnTripleTap);
// Where the menu lives: the tray's icon, or where no tray shows it, the overlay's handle.
std::string menuBarLesson(OverlayMode mode, bool tray = true);
const std::string& openAtLogin();
const std::string& loginFailed();
const std::string& loginOffFailed();

// The notes about the move from the former product name that the look page may show.
std::vector<std::string> moveNotes();
// Every text above with sample values, in a fixed order; the window does not read it.
std::vector<std::string> all();

// A settings file that could not be read was kept under this path and the settings started anew.
std::string settingsKeptAside(const std::filesystem::path& kept);

}  // namespace WelcomeCopy
}  // namespace orvanta
