#include <gtest/gtest.h>

#include <cmath>

#include "core/catalogue/built_in_themes.h"
#include "render/pill/pill_palette.h"

namespace orvanta {
namespace {

TEST(PillPalette, NamedPalettesHoldTheirColours) {
    const struct {
        const PillPalette& palette;
        const char *background, *chip, *chipText, *keycap, *keycapText, *name;
        bool hud;
    } cases[] = {
        {PillPalette::light(), "#FAFBFDEB", "#FFFFFF", "#1D2128", "#ECEEF3", "#1D2128", "#5A6170", false},
        {PillPalette::dark(), "#16171BE0", "#2A2C32", "#F1F2F5", "#3A3D45", "#FFFFFF", "#A9AEBB", false},
        {PillPalette::smokedGlass(), "#16171BC2", "#FFFFFF1A", "#FFFFFF", "#FFFFFF29", "#FFFFFF", "#E2E4EA",
         true},
        {PillPalette::glass(), "#FFFFFF33", "#FFFFFF99", "#18202E", "#FFFFFF99", "#18202E", "#2A3343", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.palette.background.hex(), c.background);
        EXPECT_EQ(c.palette.chip.hex(), c.chip);
        EXPECT_EQ(c.palette.chipText.hex(), c.chipText);
        EXPECT_EQ(c.palette.keycap.hex(), c.keycap);
        EXPECT_EQ(c.palette.keycapText.hex(), c.keycapText);
        EXPECT_EQ(c.palette.name.hex(), c.name);
        EXPECT_EQ(c.palette.usesHUDMaterial, c.hud);
    }
    // Every channel is a whole number of 255ths.
    EXPECT_EQ(PillPalette::light().background, ThemeColor::rgba(0xFAFBFDEB));
}

TEST(PillPalette, GlassIsTheFrostedThemesGlass) {
    EXPECT_EQ(PillPalette::glass(), PillPalette::glass(BuiltInThemes::frosted()));
}

TEST(PillPalette, StyleAndInkPickThePalette) {
    const struct {
        PillStyle style;
        PillGlassInk ink;
        const PillPalette& byStyle;
        const PillPalette& byInk;
    } cases[] = {
        {PillStyle::light, PillGlassInk::dark, PillPalette::light(), PillPalette::light()},
        {PillStyle::light, PillGlassInk::light, PillPalette::light(), PillPalette::light()},
        {PillStyle::dark, PillGlassInk::dark, PillPalette::dark(), PillPalette::dark()},
        {PillStyle::dark, PillGlassInk::light, PillPalette::dark(), PillPalette::dark()},
        {PillStyle::glass, PillGlassInk::dark, PillPalette::glass(), PillPalette::glass()},
        {PillStyle::glass, PillGlassInk::light, PillPalette::glass(), PillPalette::smokedGlass()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PillPalette::palette(c.style), c.byStyle);
        EXPECT_EQ(PillPalette::palette(c.style, c.ink), c.byInk);
    }
}

TEST(PillPalette, MaterialAloneMakesPalettesDiffer) {
    PillPalette other = PillPalette::dark();
    other.usesHUDMaterial = true;
    EXPECT_NE(other, PillPalette::dark());
}

TEST(PillPalette, GlassOfAThemeTakesTheMeanOfEachFill) {
    Theme theme = BuiltInThemes::frosted();
    GradientFill radial{
        GradientFill::Radial{0.2, 0.8, 1, 1}, ThemeColor{0, 0.2, 1, 1}, ThemeColor{1, 0.6, 0, 0.5}, {}};
    theme.plate.fill = Fill::gradient(radial);
    theme.caps.alpha = Fill::linear(ThemeColor{0, 0, 0, 0}, ThemeColor{1, 1, 1, 1});
    theme.legends.alpha = ThemeColor::rgb(0x102030);
    theme.legends.modifier = ThemeColor::rgb(0x405060);
    const PillPalette glass = PillPalette::glass(theme);
    EXPECT_DOUBLE_EQ(glass.background.r, 0.5);
    EXPECT_DOUBLE_EQ(glass.background.g, 0.4);
    EXPECT_DOUBLE_EQ(glass.background.b, 0.5);
    EXPECT_DOUBLE_EQ(glass.background.a, 0.75);
    EXPECT_EQ(glass.chip, (ThemeColor{0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(glass.keycap, glass.chip);
    EXPECT_EQ(glass.chipText, ThemeColor::rgb(0x102030));
    EXPECT_EQ(glass.keycapText, ThemeColor::rgb(0x102030));
    EXPECT_EQ(glass.name, ThemeColor::rgb(0x405060));
    EXPECT_TRUE(glass.usesHUDMaterial);
}

TEST(PillGlassInk, LightLegendsAboveHalfLuminanceAskForLightInk) {
    // The grey whose luminance is the last at or below one half, and the next one up.
    double grey = 1.055 * std::pow(0.5, 1 / 2.4) - 0.055;
    auto luminance = [](double c) { return ThemeColor{c, c, c, 1}.relativeLuminance(); };
    while (luminance(grey) > 0.5) {
        grey = std::nextafter(grey, 0.0);
    }
    while (luminance(std::nextafter(grey, 1.0)) <= 0.5) {
        grey = std::nextafter(grey, 1.0);
    }
    Theme theme = BuiltInThemes::frosted();
    theme.legends.alpha = ThemeColor{grey, grey, grey, 1};
    EXPECT_EQ(pillGlassInk(theme), PillGlassInk::dark);
    const double above = std::nextafter(grey, 1.0);
    theme.legends.alpha = ThemeColor{above, above, above, 1};
    EXPECT_EQ(pillGlassInk(theme), PillGlassInk::light);
    EXPECT_EQ(pillGlassInk(BuiltInThemes::frosted()), PillGlassInk::dark);
}

}  // namespace
}  // namespace orvanta
