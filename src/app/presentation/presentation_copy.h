#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "input/secure/unseen_front.h"

// The presentation aids' own words, apart from the key sounds' (sounds_copy.h).
namespace orvanta::PresentationCopy {

namespace Windows {
// The product name followed by " Mouse Effects": the title of every effects panel.
const std::string& mouseEffects();
// The product name followed by " Spotlight": the title of every spotlight panel.
const std::string& spotlight();
}  // namespace Windows

namespace Panes {
inline constexpr std::string_view mouse = "Mouse";
inline constexpr std::string_view sounds = "Sounds";
inline constexpr std::string_view recording = "Recording";
inline constexpr std::string_view privacy = "Privacy";
}  // namespace Panes

// The names under which refusals mention the program's own global hot keys.
namespace Shortcuts {
inline constexpr std::string_view showOrHide = "Show or Hide Overlay";
inline constexpr std::string_view clickToType = "Click to Type";
inline constexpr std::string_view spotlight = "Pointer Spotlight";
inline constexpr std::string_view pause = "Pause";
// "Your shortcut stays " + the shortcut that remains in force + ".".
std::string stays(std::string_view keys);
}  // namespace Shortcuts

namespace AppList {
inline constexpr std::string_view notInstalled = "Not installed";
inline constexpr std::string_view onAnotherDrive = "On another drive";
inline constexpr std::string_view addApp = "Add an app";
inline constexpr std::string_view removeApps = "Remove the selected apps";
}  // namespace AppList

namespace Mouse {
inline constexpr std::string_view clicks = "Clicks";
inline constexpr std::string_view ripples = "Click ripples";
inline constexpr std::string_view ripplesHelp =
    "Left, right and middle clicks each get their own shape and colour.";
inline constexpr std::string_view trail = "Drag trail";
inline constexpr std::string_view clicksInPill = "Show clicks in the pill";
inline constexpr std::string_view pointer = "Pointer";
inline constexpr std::string_view halo = "Cursor halo";
inline constexpr std::string_view haloHelp = "A circle follows the pointer, so viewers can find it.";
inline constexpr std::string_view spotlight = "Spotlight";
inline constexpr std::string_view spotlightHelp = "Dims everything but a circle around the pointer.";
inline constexpr std::string_view size = "Size";
inline constexpr std::array<std::string_view, 4> sizes{"Small", "Medium", "Large", "Extra Large"};
inline constexpr std::string_view dim = "Dim";
inline constexpr std::array<std::string_view, 4> dims{"Light", "Medium", "Strong", "Darkest"};
inline constexpr std::string_view spotlightShortcut = "Spotlight shortcut";
inline constexpr std::string_view spotlightFooter =
    "Press the shortcut to turn Spotlight on or off. Hold it to show Spotlight only while you hold it.";
inline constexpr std::string_view preview = "Preview";
// "Ripples, the trail and the halo show while the overlay shows, and appear in screen recordings. " +
// product name + " never moves the pointer or clicks for you."
const std::string& footer();
}  // namespace Mouse

namespace Recording {
inline constexpr std::string_view showWhenRecording = "Show when a screen recording starts";
// Most recorders with a window do not tell when they record, so the rule also holds while one is open.
inline constexpr std::string_view showWhenRecordingHelp =
    "Also while a screen recorder is open, as most recorders do not tell when they record. The overlay "
    "hides again when the recording stops or the recorder closes.";
inline constexpr std::string_view showIn = "Show in these apps";
inline constexpr std::string_view showInFooter = "Show the overlay while one of these apps is in front.";
inline constexpr std::string_view showInEmpty = "No apps. Add one with +.";
inline constexpr std::string_view neverShowIn = "Never show in these apps";
inline constexpr std::string_view neverShowInEmpty = "No apps. Add one with +.";
// "Hide the overlay while one of these apps is in front. " + the keys, or without keys the menu path, +
// " still shows it until you switch apps."
std::string neverShowInFooter(const std::optional<std::string>& keys);
// "Show Overlay in the " + product name + " menu".
std::string showOverlayInMenu();
// "Press <keys>" or "Choose Show Overlay in the … menu", then " to show it <word>.".
std::string showAgain(const std::optional<std::string>& keys, std::string_view word);
std::string statusUnavailable(const std::optional<std::string>& keys);
// The status sentences say what is known: `recorded` when the screen is seen being recorded, else a
// recorder is only open.
std::string statusBlocked(std::string_view app, const std::optional<std::string>& keys, bool recorded);
inline constexpr std::string_view statusOff =
    "Off. The overlay shows when you show it, or when an app below is in front.";
inline constexpr std::string_view statusIdle =
    "No screen recording and no screen recorder open now. The overlay shows when a recording starts or a "
    "recorder opens.";
std::string_view statusShowing(bool recorded);
std::string statusDismissed(const std::optional<std::string>& keys, bool recorded);
}  // namespace Recording

namespace Privacy {
inline constexpr std::string_view topNote = "Nothing you type is saved or sent anywhere.";
inline constexpr std::string_view passwordFields = "Password fields";
inline constexpr std::string_view passwordNote =
    "When a password field has focus, what you type there is private. Nothing typed shows, and the pill "
    "says why.";
inline constexpr std::string_view loginWindowOwner = "loginwindow";
inline constexpr std::string_view loginWindowName = "the login window";
// Who has a password field focused, in three forms: the login window, a named application, or nobody known.
std::string secureInputOn(const std::optional<std::string>& owner);
inline constexpr std::string_view hiddenApps = "Hide typing in these apps";
inline constexpr std::string_view hiddenAppsEmpty = "No apps. Typing shows in every app. Add one with +.";
inline constexpr std::string_view hiddenAppsFooter = "Shortcuts and special keys still show in these apps.";
inline constexpr std::string_view hideLetters = "Hide letters";
inline constexpr std::string_view hideLettersHelp =
    "For live demos: shortcuts and special keys show, letters show as dots.";
inline constexpr std::string_view pause = "Pause";
inline constexpr std::string_view pauseShortcut = "Pause shortcut";
const std::string& pauseFooter();
// Said once on the board when the window in front is one we cannot see into, for `app` (its typing is
// hidden, as the status says): why, and how to let the program see into it.
std::string unseenFront(const std::string& app, UnseenReason reason);
// The Privacy status where no accessibility bus can be reached.
inline constexpr std::string_view passwordFieldsUnrecognised =
    "Password fields cannot be recognised: the accessibility bus is not reachable, so typing in them is "
    "not hidden. Typing is still hidden while the screen is locked, while paused and in the apps below.";
}  // namespace Privacy

namespace Menu {
inline constexpr std::string_view pause = "Pause";
inline constexpr std::string_view resume = "Resume";
inline constexpr std::string_view spotlight = "Spotlight";
inline constexpr std::string_view pauseTip =
    "Stops showing and playing what you type and click, until you choose Resume.";
inline constexpr std::string_view resumeTip = "Shows and plays what you type and click again.";
inline constexpr std::string_view spotlightTip = "Dims everything but a circle around the pointer.";
}  // namespace Menu

}  // namespace orvanta::PresentationCopy
