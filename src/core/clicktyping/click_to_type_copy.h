#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// What the board says about Click to Type: the button's name, its default hot key, the label beside
// the button and the notice shown the first time it is turned on.
namespace ClickToTypeCopy {

inline constexpr std::string_view name = "Click to Type";
inline constexpr std::string_view hotKey = "Ctrl+Alt+Super+T";

// "Click to Type" or "Stop Click to Type", followed by a space and the hot key when there is one.
std::string label(bool isOn, const std::optional<std::string>& keys);
// Names the application the keys will go to, or "the app in front" when it is not known.
std::string notice(const std::optional<std::string>& app);

}  // namespace ClickToTypeCopy

}  // namespace orvanta
