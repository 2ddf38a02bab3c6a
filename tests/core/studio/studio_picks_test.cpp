#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/studio/studio_picks.h"
#include "core/studio/studio_test_support.h"
#include "support/fixtures.h"

using namespace orvanta;

namespace {

using orvanta::testing::hex;

JSONValue json(std::string_view text) {
    return orvanta::testing::parsedJSON(text);
}

}  // namespace

TEST(StudioPicks, PartForm) {
    EXPECT_FALSE(StudioPicks{}.part());
    StudioPicks picks;
    picks.letters = hex(0x102030);
    picks.accent = ThemeColor{1, 0, 0, 0.5};
    picks.keys = {{KeyID::keyB, hex(0xABCDEF)},
                  {KeyID::keyA, hex(0xABCDEF)},
                  {KeyID::escape, hex(0x000000)},
                  // Differs below 1/255 from the first, so prints alike and joins its array.
                  {KeyID::keyZ, ThemeColor{0xAB / 255.0 + 1e-4, 0xCD / 255.0, 0xEF / 255.0, 1}}};
    EXPECT_EQ(picks.part(), json(R"({"letters":"#102030","accent":"#FF000080",)"
                                 R"("keys":{"#ABCDEF":["KeyA","KeyB","KeyZ"],"#000000":["Escape"]}})"));
    // A channel that is not finite is written as 0.
    EXPECT_EQ(StudioPicks::hex({std::nan(""), 1, std::numeric_limits<double>::infinity(), 1}), "#00FF00");
}

TEST(StudioPicks, ReadingSkipsWhatItCannotRead) {
    const StudioPicks read = StudioPicks::fromPart(json(
        R"({"letters":12,"modifiers":"#12","accent":"#abc","other":true,)"
        R"("keys":{"#010203":["KeyQ","Nonsense",7],"red":["KeyW"],"#FFFFFF":"KeyE","#0000FF80":["Escape"]}})"));
    EXPECT_FALSE(read.letters);
    EXPECT_FALSE(read.modifiers);
    EXPECT_EQ(read.accent, hex(0xAABBCC));
    EXPECT_EQ(read.keys, (std::map<KeyID, ThemeColor>{{KeyID::keyQ, hex(0x010203)},
                                                      {KeyID::escape, ThemeColor::rgba(0x0000FF80)}}));
    EXPECT_TRUE(StudioPicks::fromPart(json("[1]")).isEmpty());
    EXPECT_TRUE(StudioPicks::fromPart(std::nullopt).isEmpty());
    EXPECT_TRUE(StudioPicks::fromPart(json(R"({"keys":[]})")).isEmpty());
}

TEST(StudioPicks, CapFillShapes) {
    const ThemeColor c = hex(0x646464);
    EXPECT_EQ(studioCapFill(CapProfile::flat, c), Fill::solid(c));
    EXPECT_EQ(studioCapFill(CapProfile::low, c), Fill::solid(c));
    EXPECT_EQ(studioCapFill(CapProfile::oem, c), Fill::linear(hex(0x707070), hex(0x606060)));
    // 100 + 155 × 0.12 = 118.6
    EXPECT_EQ(studioCapFill(CapProfile::sa, c),
              Fill::gradient({GradientFill::Radial{0.5, 0.2, 1.2, 0.9}, hex(0x777777), c, {}}));
    const ThemeColor translucent{0.4, 0.4, 0.4, 0.5};
    for (CapProfile profile : allCapProfiles()) {
        EXPECT_EQ(studioCapFill(profile, translucent), Fill::solid(translucent));
    }
}

TEST(StudioPicks, UnshapedFindsTheFlatColourAgain) {
    // Every byte in every channel position, through both shaped profiles.
    for (int v = 0; v < 256; ++v) {
        const ThemeColor colour =
            ThemeColor::rgb(static_cast<std::uint32_t>(v << 16 | (255 - v) << 8 | (v * 7 % 256)));
        for (CapProfile profile : {CapProfile::oem, CapProfile::sa, CapProfile::flat}) {
            const auto back = StudioPicks::unshaped(studioCapFill(profile, colour));
            ASSERT_TRUE(back) << colour.hex();
            EXPECT_EQ(back->hex(), colour.hex()) << static_cast<int>(profile);
        }
    }
    const ThemeColor c = hex(0x646464);
    const GradientFill dish{GradientFill::Radial{0.5, 0.2, 1.2, 0.9}, hex(0x777777), c, {}};
    GradientFill moved = dish;
    moved.shape = GradientFill::Radial{0.5, 0.5, 1.2, 0.9};
    GradientFill kept = dish;
    kept.extras.emplace("note", JSONValue("x"));
    GradientFill otherCentre = dish;
    otherCentre.from = hex(0x787878);
    const Fill notShaped[] = {
        Fill::linear(hex(0x808080), hex(0x606060)),  // top not 8 % toward white of its source
        Fill::linear(hex(0x707070), ThemeColor{0.4, 0.4, 0.4, 0.5}),  // translucent
        Fill::gradient(moved),
        Fill::gradient(kept),
        Fill::gradient(otherCentre),
        Fill::gradient({GradientFill::Linear{90}, c, c, {}}),
    };
    for (const Fill& fill : notShaped) {
        EXPECT_FALSE(StudioPicks::unshaped(fill)) << fill.json().compactText();
    }
}

TEST(StudioPicks, BasePicksAgreeWithTheCaps) {
    Theme theme = Theme::defaults();
    theme.caps.profile = CapProfile::oem;
    const ThemeColor letters = hex(0xE0E4EA);
    const ThemeColor modifiers = hex(0x3A4050);
    theme.caps.alpha = studioCapFill(CapProfile::oem, letters);
    // Changed by hand after the picks were saved: the saved colour no longer makes this paint.
    theme.caps.modifier = Fill::solid(hex(0x222222));
    theme.caps.accent = Fill::gradient({GradientFill::Linear{45}, hex(0x112233), hex(0x445566), {}});
    theme.overrides[KeyID::keyQ].cap = studioCapFill(CapProfile::oem, hex(0x0055AA));
    theme.overrides[KeyID::keyW].cap = studioCapFill(CapProfile::oem, hex(0x00AA55));
    theme.overrides[KeyID::keyE].legend = hex(0xFFFFFF);
    theme.overrides[KeyID::keyR].cap = Fill::linear(hex(0xFF0000), hex(0x0000FF));
    StudioPicks saved;
    saved.letters = letters;
    saved.modifiers = modifiers;
    saved.keys = {{KeyID::keyQ, hex(0x0055AA)}, {KeyID::keyW, hex(0x123456)}, {KeyID::keyE, hex(0x999999)}};
    theme.extras.insert_or_assign("studio", *saved.part());

    const StudioBasePicks picks = studioBasePicks(theme);
    EXPECT_EQ(picks.letters, letters);
    EXPECT_EQ(picks.modifiers, hex(0x222222));  // found again from the solid paint
    EXPECT_EQ(picks.accent, hex(0x112233));     // no shape of ours: the paint's first colour
    EXPECT_EQ(picks.keys,
              (std::map<KeyID, ThemeColor>{{KeyID::keyQ, hex(0x0055AA)}, {KeyID::keyW, hex(0x00AA55)}}));
    StudioPicks expected;
    expected.letters = letters;
    expected.keys = {{KeyID::keyQ, hex(0x0055AA)}};
    EXPECT_EQ(picks.saved, expected);
}
