#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/studio/legibility.h"
#include "core/studio/studio_test_support.h"

using namespace orvanta;

namespace {

using orvanta::testing::hex;

const ThemeColor white{1, 1, 1, 1};
const ThemeColor black{0, 0, 0, 1};

// Every legend reads well: dark on white letters, white on dark modifiers and on a blue accent, black
// cheatsheet names on white.
Theme readableTheme() {
    Theme theme = Theme::defaults();
    theme.plate.fill = Fill::solid(hex(0x1E222A));
    theme.plate.material = PlateMaterial::solid;
    theme.caps.alpha = Fill::solid(white);
    theme.legends.alpha = hex(0x333333);
    theme.caps.modifier = Fill::solid(hex(0x333333));
    theme.legends.modifier = white;
    theme.caps.accent = Fill::solid(hex(0x3D60E6));
    theme.legends.accent = white;
    theme.cheatsheet.fill = Fill::solid(white);
    theme.cheatsheet.label = black;
    theme.overrides.clear();
    return theme;
}

std::vector<std::string> texts(const std::vector<LegibilityWarning>& warnings) {
    std::vector<std::string> out;
    for (const auto& warning : warnings) {
        out.push_back(warning.text);
    }
    return out;
}

}  // namespace

TEST(Legibility, RatioTextIsFlooredToOneDecimal) {
    const struct {
        double ratio;
        const char* text;
    } cases[] = {
        {2.96, "(2.9:1)"}, {2.999, "(2.9:1)"}, {3.0, "(3.0:1)"},    {1.0, "(1.0:1)"},
        {4.49, "(4.4:1)"}, {21.0, "(21.0:1)"}, {10.05, "(10.0:1)"}, {std::nan(""), "(0.0:1)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Legibility::ratioText(c.ratio), c.text) << c.ratio;
    }
}

TEST(Legibility, PlainNames) {
    const struct {
        KeyID key;
        const char* name;
    } cases[] = {{KeyID::keyA, "A key"},
                 {KeyID::digit7, "7 key"},
                 {KeyID::escape, "Escape key"},
                 {KeyID::numpad0, "Numpad0 key"},
                 {KeyID::f5, "F5 key"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Legibility::plainName(c.key), c.name);
    }
}

TEST(Legibility, SpansAndSurfaces) {
    Theme theme = readableTheme();
    // Nothing drawn beneath: caps are judged over the desktop alone, whatever the plate fill says.
    theme.plate.material = PlateMaterial::none;
    theme.plate.fill = Fill::solid(hex(0xFF0000));
    EXPECT_EQ(Legibility::plateSpan(theme), std::vector{Legibility::desktop});
    EXPECT_EQ(Legibility::plateColour(theme), Legibility::desktop);
    const Fill halfWhite = Fill::solid({1, 1, 1, 0.5});
    ASSERT_EQ(Legibility::capSpan(halfWhite, theme).size(), 1u);
    EXPECT_EQ(Legibility::capSpan(halfWhite, theme).front().hex(), "#BDC3CB");

    // A radial cap of positive size is judged against nine samples; black reads worst on the rim.
    theme = readableTheme();
    const Fill radial = Fill::gradient({GradientFill::Radial{0.5, 0.5, 1, 1}, white, black, {}});
    EXPECT_EQ(Legibility::capSpan(radial, theme).size(), 9u);
    EXPECT_NEAR(Legibility::contrast(black, radial, theme), 2.3954, 1e-4);
    EXPECT_EQ(Legibility::capSurface(radial, black, theme).hex(), "#4B4B4B");
    // A two-stop cap by the mean of its stops only.
    const Fill blend = Fill::linear(white, black);
    EXPECT_EQ(Legibility::capSpan(blend, theme).size(), 1u);
    EXPECT_NEAR(Legibility::contrast(black, blend, theme), 5.2808, 1e-4);

    // Repeats are dropped; nothing beneath gives nothing.
    EXPECT_EQ(Legibility::span(Fill::solid(white), {black, hex(0x123456), black}).size(), 1u);
    EXPECT_TRUE(Legibility::span(Fill::solid(white), {}).empty());
    // Frosted and smoked plates stand on their own colours.
    theme.plate.fill = Fill::solid({0, 0, 0, 0});
    theme.plate.material = PlateMaterial::frosted;
    EXPECT_EQ(Legibility::plateColour(theme), Legibility::frostedStandIn);
    theme.plate.material = PlateMaterial::smoked;
    EXPECT_EQ(Legibility::plateSpan(theme), std::vector{Legibility::smokedStandIn});
    theme.cheatsheet.fill = Fill::linear({1, 1, 1, 0}, {1, 1, 1, 0});
    EXPECT_EQ(Legibility::cheatSurface(theme), Legibility::smokedStandIn);
}

TEST(Legibility, ThemeWideWarnings) {
    EXPECT_TRUE(Legibility::warnings(readableTheme(), Legibility::plainName).empty());

    Theme theme = readableTheme();
    theme.legends.alpha = hex(0x949494);  // 3.03 on white: readable
    EXPECT_TRUE(Legibility::warnings(theme, Legibility::plainName).empty());

    theme.legends.alpha = hex(0x959595);  // 2.995: hard, and never written as 3.0
    theme.legends.modifier = hex(0x333333);
    theme.legends.accent = ThemeColor{1, 1, 1, 0};  // invisible: the cap itself
    theme.cheatsheet.label = hex(0x777777);         // 4.478 on white
    const auto warnings = Legibility::warnings(theme, Legibility::plainName);
    EXPECT_EQ(
        texts(warnings),
        (std::vector<std::string>{
            "Letters are hard to read on these keys (2.9:1). Pick a darker or lighter legend colour.",
            "Modifier labels are hard to read (1.0:1). Pick another modifier colour.",
            "Esc and Enter are hard to read (1.0:1). Pick another accent colour.",
            "Cheatsheet names are hard to read on the accent tint (4.4:1). Pick a darker accent colour.",
        }));
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0].group, KeyGroup::lettersAndNumbers);
    EXPECT_NEAR(warnings[0].ratio, 2.99535, 1e-5);
    EXPECT_EQ(warnings[1].group, KeyGroup::modifiers);
    EXPECT_EQ(warnings[2].group, KeyGroup::escAndReturn);
    EXPECT_EQ(warnings[2].ratio, 1.0);
    EXPECT_FALSE(warnings[3].group);
    EXPECT_TRUE(warnings[3].keys.empty());
}

TEST(Legibility, PerKeyWarningsGroupKeysByLook) {
    Theme theme = readableTheme();
    const ThemeColor hard = hex(0x959595);
    // Two keys with a hard legend on the letter caps, one look.
    theme.overrides[KeyID::keyB].legend = hard;
    theme.overrides[KeyID::keyA].legend = hard;
    // One key with its own black cap and black legend.
    theme.overrides[KeyID::escape] = KeyOverride{Fill::solid(black), black, {}};
    // Neither colour: ignored. A readable override: no warning.
    theme.overrides[KeyID::keyC] = KeyOverride{};
    theme.overrides[KeyID::keyD].legend = black;
    // Exactly the arrows, one look: named by the group.
    for (KeyID key : members(KeyGroup::arrows)) {
        theme.overrides[key].cap = Fill::solid(hex(0x333333));
        theme.overrides[key].legend = hex(0x333333);
    }

    const auto warnings = Legibility::warnings(theme, Legibility::plainName);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].keys, (std::vector{KeyID::keyA, KeyID::keyB}));
    EXPECT_EQ(
        warnings[0].text,
        "A key and 1 other key: the legends are hard to read (2.9:1). Pick another keycap or legend colour "
        "for them.");
    EXPECT_FALSE(warnings[0].group);
    EXPECT_EQ(warnings[1].text,
              "Escape key: its legend is hard to read (1.0:1). Pick another keycap or legend colour for it.");
    EXPECT_EQ(warnings[2].text,
              "Arrows: the legends are hard to read (1.0:1). Pick another keycap or legend colour for them.");

    // A third key of the same look: "2 other keys", named by the given function.
    theme.overrides[KeyID::keyZ].legend = hard;
    const auto named =
        Legibility::warnings(theme, [](KeyID key) { return "<" + std::string(rawValue(key)) + ">"; });
    EXPECT_EQ(
        named[0].text,
        "<KeyA> and 2 other keys: the legends are hard to read (2.9:1). Pick another keycap or legend colour "
        "for them.");
}
