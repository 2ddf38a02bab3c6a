#include "render/pill/pill_palette.h"

#include <algorithm>

#include "core/catalogue/built_in_themes.h"

namespace orvanta {

const PillPalette& PillPalette::light() {
    static const PillPalette palette{ThemeColor::rgba(0xFAFBFDEB),
                                     ThemeColor::rgb(0xFFFFFF),
                                     ThemeColor::rgb(0x1D2128),
                                     ThemeColor::rgb(0xECEEF3),
                                     ThemeColor::rgb(0x1D2128),
                                     ThemeColor::rgb(0x5A6170),
                                     false};
    return palette;
}

const PillPalette& PillPalette::dark() {
    static const PillPalette palette{ThemeColor::rgba(0x16171BE0),
                                     ThemeColor::rgb(0x2A2C32),
                                     ThemeColor::rgb(0xF1F2F5),
                                     ThemeColor::rgb(0x3A3D45),
                                     ThemeColor::rgb(0xFFFFFF),
                                     ThemeColor::rgb(0xA9AEBB),
                                     false};
    return palette;
}

const PillPalette& PillPalette::smokedGlass() {
    static const PillPalette palette{ThemeColor::rgba(0x16171BC2),
                                     ThemeColor::rgba(0xFFFFFF1A),
                                     ThemeColor::rgb(0xFFFFFF),
                                     ThemeColor::rgba(0xFFFFFF29),
                                     ThemeColor::rgb(0xFFFFFF),
                                     ThemeColor::rgb(0xE2E4EA),
                                     true};
    return palette;
}

const PillPalette& PillPalette::glass() {
    static const PillPalette palette = glass(BuiltInThemes::frosted());
    return palette;
}

PillPalette PillPalette::glass(const Theme& theme) {
    const ThemeColor cap = theme.caps.alpha.representative();
    return {theme.plate.fill.representative(),
            cap,
            theme.legends.alpha,
            cap,
            theme.legends.alpha,
            theme.legends.modifier,
            true};
}

const PillPalette& PillPalette::palette(PillStyle style) {
    switch (style) {
        case PillStyle::light:
            return light();
        case PillStyle::dark:
            return dark();
        case PillStyle::glass:
            return glass();
    }
    return dark();
}

const PillPalette& PillPalette::palette(PillStyle style, PillGlassInk ink) {
    if (style == PillStyle::glass && ink == PillGlassInk::light) {
        return smokedGlass();
    }
    return palette(style);
}

QColor pillColour(const ThemeColor& colour) {
    auto channel = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(channel(colour.r)), static_cast<float>(channel(colour.g)),
                            static_cast<float>(channel(colour.b)), static_cast<float>(channel(colour.a)));
}

}  // namespace orvanta
