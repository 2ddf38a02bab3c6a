#include "core/pointer/mouse_colours.h"

#include "core/pointer/effect_curves.h"

namespace orvanta {

MouseColours MouseColours::canvas() {
    return {ThemeColor::rgb(0x2C5BFF), ThemeColor::rgb(0xE85D9C), ThemeColor::rgb(0x1FA971),
            ThemeColor::rgb(0x2C5BFF)};
}

MouseColours MouseColours::of(const Theme& theme) {
    MouseColours colours = canvas();
    if (!theme.mouse) {
        return colours;
    }
    const MouseStyle& style = *theme.mouse;
    colours.left = style.left.value_or(colours.left);
    colours.right = style.right.value_or(colours.right);
    colours.middle = style.middle.value_or(colours.middle);
    colours.halo = style.halo.value_or(colours.halo);
    return colours;
}

const ThemeColor& MouseColours::colour(const MouseButton& button) const {
    if (std::holds_alternative<MouseButton::Left>(button.value)) {
        return left;
    }
    if (std::holds_alternative<MouseButton::Right>(button.value)) {
        return right;
    }
    return middle;
}

RippleShape MouseColours::shape(const MouseButton& button) {
    if (std::holds_alternative<MouseButton::Left>(button.value)) {
        return RippleShape::circle;
    }
    if (std::holds_alternative<MouseButton::Right>(button.value)) {
        return RippleShape::roundedSquare;
    }
    return RippleShape::diamond;
}

ThemeColor MouseColours::keyline(const ThemeColor& colour, bool increaseContrast) {
    ThemeColor opaque = colour;
    opaque.a = 1;
    const ThemeColor white{1, 1, 1, 1};
    const ThemeColor black{0, 0, 0, 1};
    ThemeColor line =
        ThemeColor::contrast(black, opaque) <= ThemeColor::contrast(white, opaque) ? white : black;
    line.a = increaseContrast ? EffectCurves::keylineAlphaIncreased : EffectCurves::keylineAlpha;
    return line;
}

}  // namespace orvanta
