#pragma once
#include <QColor>

#include "core/theme/theme.h"
#include "core/theme/theme_color.h"
#include "render/pill/pill_look.h"

namespace orvanta {

// The colours one pill style paints with, and whether the window behind the pill shows blurred glass.
struct PillPalette {
    ThemeColor background;
    ThemeColor chip;
    // Typed text, the caret and the labels of status chips.
    ThemeColor chipText;
    ThemeColor keycap;
    ThemeColor keycapText;
    // The name, notice and repeat count of a chip.
    ThemeColor name;
    bool usesHUDMaterial = false;

    static const PillPalette& light();
    static const PillPalette& dark();
    static const PillPalette& smokedGlass();
    // The glass palette of the built-in Frosted theme.
    static const PillPalette& glass();
    // A glass palette in a theme's colours.
    static PillPalette glass(const Theme& theme);

    static const PillPalette& palette(PillStyle style);
    // Light and dark ignore the ink; light ink on glass is the smoked glass.
    static const PillPalette& palette(PillStyle style, PillGlassInk ink);

    bool operator==(const PillPalette&) const = default;
};

// A theme colour for the layer engine.
QColor pillColour(const ThemeColor& colour);

}  // namespace orvanta
