#include "core/pointer/mouse_click.h"

#include <variant>

#include "core/keys/time_rules.h"

namespace orvanta {

MouseButton mouseButton(int buttonNumber) {
    switch (buttonNumber) {
        case 0:
            return MouseButton::left();
        case 1:
            return MouseButton::right();
        case 2:
            return MouseButton::middle();
        default:
            return MouseButton::other(buttonNumber);
    }
}

std::string MouseClick::name() const {
    if (std::holds_alternative<MouseButton::Left>(button.value)) {
        return "Click";
    }
    if (std::holds_alternative<MouseButton::Right>(button.value)) {
        return "Right Click";
    }
    if (std::holds_alternative<MouseButton::Middle>(button.value)) {
        return "Middle Click";
    }
    return "Button " +
           std::to_string(static_cast<long long>(std::get<MouseButton::Other>(button.value).number) + 1);
}

PillInput MouseClick::pillInput() const {
    std::vector<KeyCapText> keycaps;
    if (modifiers.contains(KeyModifiers::function)) {
        keycaps.push_back(KeyCapText::text("fn"));
    }
    for (std::string& glyph : modifiers.glyphs()) {
        keycaps.push_back(KeyCapText::text(std::move(glyph)));
    }
    return PillInput::click(std::move(keycaps), name());
}

bool SpotlightRule::pressed(double now) {
    if (press) {
        return false;  // a key repeat, or a second press before the release
    }
    press = Press{now, isOn};
    const bool changed = !isOn;
    isOn = true;
    return changed;
}

bool SpotlightRule::released(double now) {
    if (!press) {
        return false;
    }
    const Press taken = *press;
    press.reset();
    // A tap toggles the state from before the press; a hold puts it back.
    const bool tap = TimeRules::within(now - taken.at, tapMax);
    const bool next = tap ? !taken.wasOn : taken.wasOn;
    const bool changed = next != isOn;
    isOn = next;
    return changed;
}

}  // namespace orvanta
