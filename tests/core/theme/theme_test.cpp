#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

#include "core/theme/theme.h"

using namespace orvanta;

TEST(Theme, DefaultsAreTheUnnamedLightTheme) {
    const Theme expected{
        1,
        "untitled",
        "Untitled",
        "Custom",
        std::nullopt,
        PlateStyle{Fill::linear(ThemeColor::rgb(0xE9EBEF), ThemeColor::rgb(0xCFD3DA)),
                   PlateMaterial::solid,
                   14,
                   18,
                   Shadow{ThemeColor::rgba(0x050A1E59), 40, 0, 18, {}},
                   std::nullopt,
                   std::nullopt,
                   std::nullopt,
                   {}},
        CapStyle{CapProfile::oem,
                 5,
                 6,
                 2,
                 Fill::solid(ThemeColor::rgb(0xFBFBFD)),
                 Fill::solid(ThemeColor::rgb(0xF1F2F5)),
                 Fill::solid(ThemeColor::rgb(0xF1F2F5)),
                 ThemeColor::rgb(0xB6BBC6),
                 std::nullopt,
                 {}},
        LegendStyle{LegendFont::system,
                    std::nullopt,
                    500,
                    15,
                    9.5,
                    ThemeColor::rgb(0x2B2F36),
                    ThemeColor::rgb(0x4A505A),
                    ThemeColor::rgb(0x2B2F36),
                    LegendPlacement::centre,
                    std::nullopt,
                    {}},
        PressStyle{PressEffect::flash,
                   Fill::solid(ThemeColor::rgb(0xDFE6F5)),
                   ThemeColor::rgb(0x1B3FA8),
                   std::nullopt,
                   260,
                   {}},
        ThemeColor::rgb(0x34C759),
        PillStyle::light,
        CheatsheetStyle{ThemeColor::rgb(0x1F3FAE), Fill::solid(ThemeColor::rgb(0xEEF2FD)), {}},
        Backlight{BacklightMode::off, ThemeColor::rgba(0x78A0FF8C), {}},
        std::nullopt,
        std::nullopt,
        {},
        {},
        {},
        {},
    };
    EXPECT_TRUE(Theme::defaults() == expected);
}

TEST(Theme, EqualityCoversWhatWasNotRead) {
    Theme withExtra = Theme::defaults();
    withExtra.extras.emplace("later", 1);
    EXPECT_FALSE(withExtra == Theme::defaults());

    Theme withPlateExtra = Theme::defaults();
    withPlateExtra.plate.extras.emplace("texture", "x");
    EXPECT_FALSE(withPlateExtra == Theme::defaults());

    Theme withUnread = Theme::defaults();
    withUnread.unread.emplace("sound", UnreadValue{"banana", nullptr});
    EXPECT_FALSE(withUnread == Theme::defaults());
}

TEST(Theme, PartsHashOverAllTheirFields) {
    const Backlight off{BacklightMode::off, ThemeColor::rgb(0x78A0FF), {}};
    Backlight withExtra = off;
    withExtra.extras.emplace("speed", 2);
    std::unordered_set<Backlight> backlights{off, off, withExtra};
    EXPECT_EQ(backlights.size(), 2u);

    const KeyOverride legendOnly{std::nullopt, ThemeColor::rgb(0xFFFFFF), {}};
    const KeyOverride capOnly{Fill::solid(ThemeColor::rgb(0xFFFFFF)), std::nullopt, {}};
    EXPECT_NE(legendOnly.hash(), capOnly.hash());
    EXPECT_EQ(CornerRadii({0, 1, 2, 3}).hash(), CornerRadii({-0.0, 1, 2, 3}).hash());
}

TEST(Theme, EnumerationsMatchTheirRawValuesExactly) {
    EXPECT_EQ(plateMaterialFromRawValue("solid"), PlateMaterial::solid);
    EXPECT_EQ(plateMaterialFromRawValue("Solid"), std::nullopt);
    EXPECT_EQ(pressEffectFromRawValue("inkOnly"), PressEffect::inkOnly);
    EXPECT_EQ(legendPlacementFromRawValue("center"), std::nullopt);
    for (BacklightMode mode : allBacklightModes()) {
        EXPECT_EQ(backlightModeFromRawValue(rawValue(mode)), mode);
    }
    for (LegendFont font : allLegendFonts()) {
        EXPECT_EQ(legendFontFromRawValue(rawValue(font)), font);
    }
    EXPECT_EQ(rawValue(allBacklightModes()[2]), "wave");
}

TEST(Theme, SoundPacks) {
    EXPECT_EQ(SoundPackID::all.size(), 6u);
    EXPECT_EQ(SoundPackID::all.front(), "linear");
    EXPECT_TRUE(SoundPackID::contains("clicky"));
    EXPECT_FALSE(SoundPackID::contains("Clicky"));
}
