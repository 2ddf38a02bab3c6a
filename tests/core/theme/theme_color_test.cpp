#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/theme/colour_rules.h"
#include "core/theme/theme_color.h"

using namespace orvanta;

TEST(ThemeColor, ParsesThreeSixAndEightDigits) {
    const ThemeColor abc{170 / 255.0, 187 / 255.0, 204 / 255.0, 1};
    EXPECT_EQ(ThemeColor::parse("#abc"), abc);
    EXPECT_EQ(ThemeColor::parse("#ABC"), abc);
    EXPECT_EQ(ThemeColor::parse("#aabbcc"), abc);
    EXPECT_EQ(ThemeColor::parse("#ABCDEF80"),
              (ThemeColor{0xAB / 255.0, 0xCD / 255.0, 0xEF / 255.0, 128 / 255.0}));
    EXPECT_EQ(ThemeColor::parse("#F80"), (ThemeColor{1, 136 / 255.0, 0, 1}));
}

TEST(ThemeColor, RefusesEverythingElse) {
    for (const char* text :
         {"#12345", "#", "", "abc", " #fff", "#fff ", "#ggg", "#+12", "##fff", "#1234567", "#123456789"}) {
        EXPECT_EQ(ThemeColor::parse(text), std::nullopt) << text;
    }
}

TEST(ThemeColor, WritesHex) {
    const struct {
        ThemeColor color;
        std::string hex;
    } cases[] = {
        {{1.2, -0.1, 0.25, 0.999}, "#FF0040"},
        {{0.5, 0.5, 0.5, 1}, "#808080"},
        {{1, 1, 1, 0.5}, "#FFFFFF80"},
        {{0, 0, 0, 0.998}, "#000000FE"},
        {ThemeColor::rgba(0xABCDEF80), "#ABCDEF80"},
        {ThemeColor::rgb(0x34C759), "#34C759"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color.hex(), c.hex);
    }
}

TEST(ThemeColor, HexConstructorAndKeyedReadRefuseWithPath) {
    EXPECT_EQ(ThemeColor::fromHex("#fff"), (ThemeColor{1, 1, 1, 1}));
    EXPECT_EQ(ThemeColor::fromHex("red"), std::unexpected(ThemeError::badColor("", "red")));

    EXPECT_EQ(ThemeColor::fromJSON(JSONValue("#000"), "legends.alpha"), (ThemeColor{0, 0, 0, 1}));
    EXPECT_EQ(ThemeColor::fromJSON(JSONValue(3), "legends.alpha"),
              std::unexpected(ThemeError::badColor("legends.alpha", "3")));
    EXPECT_EQ(ThemeColor::fromJSON(JSONValue(), "x"), std::unexpected(ThemeError::badColor("x", "null")));
    EXPECT_EQ(ThemeColor::fromJSON(JSONValue(JSONObject{{"a", "b/c"}}), "x"),
              std::unexpected(ThemeError::badColor("x", R"({"a":"b/c"})")));
}

TEST(ThemeColor, LuminanceCompositingAndContrast) {
    const ThemeColor white{1, 1, 1, 1};
    const ThemeColor black{0, 0, 0, 1};
    EXPECT_DOUBLE_EQ(ThemeColor::contrast(white, black), 21);
    EXPECT_DOUBLE_EQ(ThemeColor::contrast(black, white), 21);
    EXPECT_DOUBLE_EQ(ThemeColor::contrast(white, white), 1);

    const ThemeColor halfWhite{1, 1, 1, 0.5};
    EXPECT_EQ(halfWhite.composited(black), (ThemeColor{0.5, 0.5, 0.5, 1}));
    EXPECT_NEAR(ThemeColor::contrast(halfWhite, black), 5.28, 0.005);
    // The backdrop's alpha plays no part.
    EXPECT_EQ(halfWhite.composited(ThemeColor{0, 0, 0, 0}), (ThemeColor{0.5, 0.5, 0.5, 1}));

    EXPECT_NEAR((ThemeColor{0.5, 0.5, 0.5, 1}).relativeLuminance(), 0.2140, 0.00005);
    EXPECT_EQ((ThemeColor{2, 2, 2, 1}).relativeLuminance(), white.relativeLuminance());
    EXPECT_EQ((ThemeColor{-1, 0, 0, 0}).relativeLuminance(), 0);
}

TEST(ThemeColor, EqualColoursHashAlike) {
    EXPECT_EQ((ThemeColor{0, 0, 0, 1}).hash(), (ThemeColor{-0.0, 0, 0, 1}).hash());
    std::unordered_set<ThemeColor> colours{ThemeColor::rgb(0x112233), ThemeColor::rgb(0x112233)};
    EXPECT_EQ(colours.size(), 1u);
}

TEST(ColourRules, AmberOrangeAndCream) {
    const struct {
        ThemeColor color;
        bool forbidden;
    } cases[] = {
        {{1, 0.5, 0, 1}, true},                               // orange, hue 30
        {{1, 1, 0, 1}, true},                                 // yellow, hue 60
        {{1, 0, 0, 1}, false},                                // red, hue 0
        {{0.5, 0.5, 0.5, 1}, false},                          // grey
        {{250 / 255.0, 245 / 255.0, 240 / 255.0, 1}, true},   // cream, chroma exactly 10/255
        {{1, 0.15, 0, 1}, false},                             // hue 9
        {{0.85, 1, 0, 1}, false},                             // hue 69
        {{249 / 255.0, 245 / 255.0, 240 / 255.0, 1}, false},  // chroma 9/255: neutral
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourRules::isAmberOrangeOrCream(c.color), c.forbidden) << c.color.hex();
    }
    EXPECT_EQ(ColourRules::hue({1, 0.5, 0, 1}), 30.0);
    EXPECT_EQ(ColourRules::hue({0, 0, 1, 1}), 240.0);
    EXPECT_EQ(ColourRules::hue({1, 0, 0.5, 1}), 330.0);
    EXPECT_EQ(ColourRules::hue({0.25, 0.25, 0.25, 1}), std::nullopt);
    EXPECT_EQ(ColourRules::chroma({0.75, 0.5, 0.25, 1}), 0.5);
}
