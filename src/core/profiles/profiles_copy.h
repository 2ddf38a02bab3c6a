#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/pill/pill_settings.h"
#include "core/profiles/profile.h"

namespace orvanta {

// The texts of the Profiles pane, its notes and the status menu's profile items.
namespace ProfilesCopy {
inline constexpr std::string_view menuHeader = "Profile";
inline constexpr std::string_view editProfiles = "Edit Profiles…";
inline constexpr std::string_view paneTitle = "Profiles";
inline constexpr std::string_view listHeader = "Profiles";
inline constexpr std::string_view onColumn = "On";
inline constexpr std::string_view nameColumn = "Name";
inline constexpr std::string_view shortcutColumn = "Shortcut";
inline constexpr std::string_view appsColumn = "Apps";
inline constexpr std::string_view none = "None";
inline constexpr std::string_view addHelp = "Add a profile from your current settings";
inline constexpr std::string_view removeHelp = "Delete the selected profile";
inline constexpr std::string_view builtInsStay = "Built-in profiles stay. Change them as you like.";
inline constexpr std::string_view shortcutNotInUse =
    "This shortcut is not working now. Select the profile to see why.";
inline constexpr std::string_view pickAProfile = "Pick a profile, or add one with +.";
inline constexpr std::string_view profileHeader = "Profile";
inline constexpr std::string_view name = "Name";
inline constexpr std::string_view switchWith = "Switch with";
inline constexpr std::string_view switchWithFooter =
    "Press the shortcut in any app to switch to this profile. Press ⌫ in the field to clear it.";
inline constexpr std::string_view appsHeader = "Switch when these apps are in front";
inline constexpr std::string_view appsEmpty =
    "No apps yet. Click + to turn this profile on whenever one of them comes to the front.";
inline constexpr std::string_view addApp = "Add an app";
inline constexpr std::string_view pickApp = "Pick an app to add.";
inline constexpr std::string_view keepsHeader = "This profile keeps";
inline constexpr std::string_view keepsFooterOn =
    "These are your settings now. Change them from the menu, Theme Studio or Settings, and this profile "
    "keeps them.";
inline constexpr std::string_view keepsFooterOff = "Switch to this profile to change what it keeps.";
inline constexpr std::string_view switchButton = "Switch to This Profile";
inline constexpr std::string_view inUse = "In Use";

const std::string& listFooter();
const std::string& appsFooter();
std::string nameTaken(std::string_view name);
std::string autoNote(std::string_view profile, std::string_view app, std::string_view chosen);
std::optional<std::string> unreadable(int count);
std::string removeUnreadable(int count);
}  // namespace ProfilesCopy

// The rows of a profile's summary.
namespace ProfileWords {
inline constexpr std::string_view show = "Show";
inline constexpr std::string_view theme = "Theme";
inline constexpr std::string_view themeGone = "Space Black (the theme it used is gone)";
inline constexpr std::string_view size = "Size";
inline constexpr std::string_view pill = "Pill";
inline constexpr std::string_view places = "Places";
inline constexpr std::string_view placesValue = "Each mode keeps its own place on each display";
inline constexpr std::string_view notSavedYet = "Not saved yet";
inline constexpr std::string_view custom = "Custom";

// A size preset as (title, board key unit, pill scale), in the overlay's order.
struct SizePreset {
    std::string_view title;
    double unit;
    double pillScale;
};
// The name of the first preset the look's mode matches exactly, else "Custom".
std::string sizeOf(const ProfileLook& look, std::span<const SizePreset> presets);
std::string pillLine(const PillSettings& settings);
// A whole number without a point, anything else as %g would write it, always in the C locale: the
// toolkit sets the person's locale for the process, and a summary must not read "2,5".
std::string number(double value);
}  // namespace ProfileWords

namespace ProfileSectionWords {
inline constexpr std::string_view clicksInPill = "Clicks in the pill";
std::string sound(std::string_view pack, double volume, bool always);
}  // namespace ProfileSectionWords

}  // namespace orvanta
