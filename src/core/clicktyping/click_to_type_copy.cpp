#include "core/clicktyping/click_to_type_copy.h"

namespace orvanta::ClickToTypeCopy {

std::string label(bool isOn, const std::optional<std::string>& keys) {
    std::string text = isOn ? "Stop Click to Type" : std::string(name);
    if (keys) {
        text += " " + *keys;
    }
    return text;
}

std::string notice(const std::optional<std::string>& app) {
    return "Click a key to type it in " + app.value_or("the app in front") +
           ". Click the button again to stop.";
}

}  // namespace orvanta::ClickToTypeCopy
