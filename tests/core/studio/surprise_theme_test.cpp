#include <gtest/gtest.h>

#include <algorithm>

#include "core/catalogue/built_in_themes.h"
#include "core/studio/legibility.h"
#include "core/studio/studio_draft.h"
#include "core/studio/studio_palettes.h"
#include "core/studio/surprise_theme.h"
#include "core/theme/colour_rules.h"
#include "support/scripted_random.h"

using namespace orvanta;
using orvanta::testing::ScriptedRandom;

TEST(SurpriseTheme, HuesStayOutOfAmber) {
    const struct {
        int main, offset;
        SurpriseTheme::Hues hues;
    } cases[] = {
        {0, 0, {0, 150}},     {9, 1, {9, 189}},    {10, 0, {69, 219}},
        {300, 0, {359, 149}}, {0, 3, {0, 100}},     // 0 + 40 lands on amber and turns on to 100
        {281, 1, {340, 160}}, {292, 3, {351, 91}},  // 351 + 40 = 31, turned to 91
    };
    for (const auto& c : cases) {
        ScriptedRandom random({c.main, c.offset});
        EXPECT_EQ(SurpriseTheme::hues(random), c.hues) << c.main << " " << c.offset;
        EXPECT_EQ(random.bounds, (std::vector{301, 4}));
    }
    // Every draw pair: neither hue in 10...68.
    for (int main = 0; main < 301; ++main) {
        for (int offset = 0; offset < 4; ++offset) {
            ScriptedRandom random({main, offset});
            const auto hues = SurpriseTheme::hues(random);
            EXPECT_FALSE(hues.main >= 10 && hues.main <= 68);
            EXPECT_FALSE(hues.second >= 10 && hues.second <= 68);
            EXPECT_LT(hues.second, 360);
        }
    }
}

TEST(SurpriseTheme, RollWithEveryDrawZero) {
    ScriptedRandom random;
    const StudioEdits edits = SurpriseTheme::roll(random);
    // Hues, light, profile, font, press, backlight: a dark board draws no case.
    EXPECT_EQ(random.bounds, (std::vector{301, 4, 2, 4, 4, 4, 4}));
    StudioEdits expected;
    expected.setLetters(StudioPalettes::hsl(0, 22, 24));
    expected.setModifiers(StudioPalettes::hsl(0, 25, 16));
    expected.setAccent(StudioPalettes::hsl(150, 72, 56));
    expected.setProfile(CapProfile::flat);
    expected.setFont(FontChoice::named(LegendFont::system));
    expected.setPress(PressChoice::sink);
    expected.setCaseChoice(CaseChoice::darkPlate);
    expected.setLight(BacklightMode::off);
    expected.setLegend(ThemeColor::rgb(0xF4F6FA));
    expected.setPlacement(LegendPlacement::centre);
    expected.setLightColour(StudioPalettes::hsl(150, 72, 56));
    EXPECT_EQ(edits, expected);
}

TEST(SurpriseTheme, RollOnALightOemBoard) {
    // h 0, offset 0, light, oem, mono, glow, frosted glass, wave.
    ScriptedRandom random({0, 0, 1, 1, 2, 1, 1, 3});
    const StudioEdits edits = SurpriseTheme::roll(random);
    EXPECT_EQ(random.bounds.size(), 8u);
    EXPECT_EQ(edits.letters(), StudioPalettes::hsl(0, 45, 93));
    EXPECT_EQ(edits.modifiers(), StudioPalettes::hsl(0, 40, 74));
    EXPECT_EQ(edits.profile(), CapProfile::oem);
    EXPECT_EQ(edits.placement(), LegendPlacement::topLeft);
    EXPECT_EQ(edits.font(), FontChoice::named(LegendFont::mono));
    EXPECT_EQ(edits.press(), PressChoice::glow);
    EXPECT_EQ(edits.caseChoice(), CaseChoice::frostedGlass);
    EXPECT_EQ(edits.light(), BacklightMode::wave);
    EXPECT_EQ(edits.legend(), ThemeColor::rgb(0x1D2128));
    EXPECT_FALSE(edits.corners() || edits.depth() || edits.legendSize() || edits.fadeMs() ||
                 edits.caseCorners() || edits.pill() || edits.sound());
}

TEST(SurpriseTheme, ColoursOfATheme) {
    Theme theme = BuiltInThemes::spaceBlack();
    theme.overrides.clear();
    theme.mouse.reset();
    // Six fills of two colours, eight single colours, the plate shadow and the press glow.
    EXPECT_EQ(SurpriseTheme::colours(theme).size(), 6u * 2 + 8 + 2);
    theme.overrides[KeyID::keyA] = KeyOverride{
        Fill::linear(ThemeColor::rgb(0x010203), ThemeColor::rgb(0x040506)), ThemeColor::rgb(0x070809), {}};
    theme.mouse =
        MouseStyle{ThemeColor::rgb(0x0A0B0C), std::nullopt, std::nullopt, ThemeColor::rgb(0x0D0E0F), {}};
    const auto colours = SurpriseTheme::colours(theme);
    EXPECT_EQ(colours.size(), 6u * 2 + 8 + 2 + 3 + 2);
    for (std::uint32_t rgb : {0x010203u, 0x040506u, 0x070809u, 0x0A0B0Cu, 0x0D0E0Fu}) {
        EXPECT_EQ(std::ranges::count(colours, ThemeColor::rgb(rgb)), 1) << rgb;
    }
}

TEST(SurpriseTheme, AcceptedRollsAreLegibleAndBringNoNewAmber) {
    for (const Theme& base : BuiltInThemes::all()) {
        ScriptedRandom random({}, 0);
        const StudioEdits edits = SurpriseTheme::make(base, random);
        EXPECT_FALSE(edits.isEmpty());
        StudioDraft draft(base, "mine-00000001", base.name);
        draft.surprise(random);
        const Theme built = draft.build();
        for (const auto& warning : Legibility::warnings(built, Legibility::plainName)) {
            EXPECT_FALSE(warning.group) << base.id << ": " << warning.text;
        }
        const auto own = SurpriseTheme::colours(base);
        for (const ThemeColor& colour : SurpriseTheme::colours(built)) {
            if (std::ranges::find(own, colour) == own.end()) {
                EXPECT_FALSE(ColourRules::isAmberOrangeOrCream(colour)) << base.id << ": " << colour.hex();
            }
        }
    }
}

// Main hue 9 on a light board gives letters #F5E8E5, whose bytes put its hue at 11.25 degrees: cream, as
// are the two stops of the oem caps shaped from it. A generator that always draws 9 rolls that same
// board every time.
TEST(SurpriseTheme, ANewCreamColourFailsTheRoll) {
    const Theme& base = BuiltInThemes::spaceBlack();
    ScriptedRandom random({}, 9);
    const StudioEdits edits = SurpriseTheme::make(base, random);
    EXPECT_EQ(random.bounds.size(), 20u * 8);
    StudioEdits ink;
    const Palette& palette = StudioPalettes::palettes().front();
    ink.setLetters(palette.letters);
    ink.setModifiers(palette.modifiers);
    ink.setAccent(palette.accent);
    ink.setLegend(palette.legend);
    EXPECT_EQ(edits, ink);
    EXPECT_FALSE(edits.isEmpty());

    // Colours the base already has are not new: with the letter caps that roll makes on its oem profile
    // already in the base, the first roll stands.
    Theme cream = base;
    cream.caps.alpha = Fill::linear(ThemeColor::rgb(0xF6EAE7), ThemeColor::rgb(0xEBDFDC));
    ASSERT_TRUE(ColourRules::isAmberOrangeOrCream(ThemeColor::rgb(0xF6EAE7)));
    ScriptedRandom again({}, 9);
    const StudioEdits kept = SurpriseTheme::make(cream, again);
    EXPECT_EQ(again.bounds.size(), 8u);
    EXPECT_EQ(kept.letters(), ThemeColor::rgb(0xF5E8E5));
}

TEST(SurpriseTheme, TheDraftTakesTheRollAndClearsItsKeys) {
    Theme base = BuiltInThemes::spaceBlack();
    base.overrides[KeyID::keyA].legend = ThemeColor::rgb(0xFF0000);
    base.unknownOverrides.emplace("FutureKey", JSONValue(JSONObject{}));
    StudioDraft draft(base, "mine-00000001", "Dice");
    draft.keyColours[KeyID::keyB].cap = ThemeColor::rgb(0x00FF00);
    ScriptedRandom random;
    draft.surprise(random);
    ScriptedRandom same;
    EXPECT_EQ(draft.edits, SurpriseTheme::make(base, same));
    EXPECT_TRUE(draft.isEdited());
    EXPECT_TRUE(draft.keyColours.empty());
    EXPECT_EQ(draft.clearedKeys, std::set{KeyID::keyA});
    EXPECT_TRUE(draft.clearsUnknownKeyColours);
    const Theme built = draft.build();
    EXPECT_TRUE(built.overrides.empty());
    EXPECT_TRUE(built.unknownOverrides.empty());
}
