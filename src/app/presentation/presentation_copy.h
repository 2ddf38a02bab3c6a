#pragma once
#include <optional>
#include <string>
#include <string_view>

// The presentation aids' own words, apart from the key sounds' (sounds_copy.h).
namespace orvanta::PresentationCopy {

namespace Windows {
// The product name followed by " Mouse Effects": the title of every effects panel.
const std::string& mouseEffects();
// The product name followed by " Spotlight": the title of every spotlight panel.
const std::string& spotlight();
}  // namespace Windows

namespace Recording {
// "Show Overlay in the " + product name + " menu".
std::string showOverlayInMenu();
// "Press <keys>" or "Choose Show Overlay in the … menu", then " to show it <word>.".
std::string showAgain(const std::optional<std::string>& keys, std::string_view word);
std::string statusUnavailable(const std::optional<std::string>& keys);
std::string statusBlocked(std::string_view app, const std::optional<std::string>& keys);
inline constexpr std::string_view statusOff =
    "Off. The overlay shows when you show it, or when an app below is in front.";
inline constexpr std::string_view statusIdle =
    "No screen recording or sharing now. The overlay shows when one starts.";
inline constexpr std::string_view statusShowing =
    "Your screen is being recorded or shared. The overlay is showing.";
inline constexpr std::string_view statusDismissedStart =
    "Your screen is being recorded or shared. You hid the overlay, so it stays hidden until this recording "
    "stops. ";
}  // namespace Recording

namespace Privacy {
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
