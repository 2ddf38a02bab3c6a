#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/board/accessibility_adjust.h"
#include "render/board/backdrops.h"

namespace orvanta {
namespace {

using AccessibilityAdjust::black;
using AccessibilityAdjust::white;

constexpr ThemeColor grey{0.5, 0.5, 0.5, 1};

bool onByteGrid(const ThemeColor& colour) {
    for (double channel : {colour.r, colour.g, colour.b, colour.a}) {
        if (channel * 255 != std::round(channel * 255)) {
            return false;
        }
    }
    return true;
}

TEST(AccessibilityAdjust, NoSurfacesKeepEveryColour) {
    const std::vector<ThemeColor> none;
    EXPECT_EQ(AccessibilityAdjust::worstContrast(grey, none), 21.0);
    EXPECT_EQ(AccessibilityAdjust::legendColor(grey, none, true), grey);
    EXPECT_EQ(AccessibilityAdjust::readableLegend(grey, black, none, 7), grey);
    EXPECT_EQ(AccessibilityAdjust::reachableFill(Fill::solid(grey), none, 7), Fill::solid(grey));
}

TEST(AccessibilityAdjust, WorstAndBestContrast) {
    const std::vector<ThemeColor> surfaces{white, grey, black};
    EXPECT_DOUBLE_EQ(AccessibilityAdjust::worstContrast(white, surfaces), 1.0);
    EXPECT_NEAR(AccessibilityAdjust::worstContrast(grey, std::vector{white, black}), 3.98, 0.01);
    EXPECT_DOUBLE_EQ(AccessibilityAdjust::bestContrast(white), 21.0);
    EXPECT_NEAR(AccessibilityAdjust::bestContrast(grey), 5.28, 0.01);
}

TEST(AccessibilityAdjust, LegendColourUnderIncreasedContrast) {
    const ThemeColor nearWhite = ThemeColor::rgb(0xF4F4F4);
    const struct {
        ThemeColor colour;
        std::vector<ThemeColor> surfaces;
        bool increase;
        ThemeColor expected;
    } cases[] = {
        // The grey reads at about 4:1 on white, black at 21:1.
        {grey, {white}, true, black},
        {grey, {white}, false, grey},
        {grey, {black}, true, white},
        // Already at 7:1 or better on every surface.
        {nearWhite, {black, ThemeColor::rgb(0x202020)}, true, nearWhite},
        // Black and white both reach only 1:1 on one of the surfaces; the tie goes to black.
        {grey, {black, white}, true, black},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AccessibilityAdjust::legendColor(c.colour, c.surfaces, c.increase), c.expected)
            << c.colour.hex() << " increase " << c.increase;
    }
    EXPECT_EQ(AccessibilityAdjust::legendColor(grey, white, true), black);
}

TEST(AccessibilityAdjust, ReadableLegendKeepsAPreferredColourThatReaches) {
    const ThemeColor surface = ThemeColor::rgb(0x202020);
    const ThemeColor preferred = ThemeColor::rgb(0x909090);  // about 5:1 on the surface
    // Own (white) would read better, but the preferred colour is good enough.
    EXPECT_EQ(AccessibilityAdjust::readableLegend(preferred, white, surface, 3), preferred);
    // Below the minimum: own wins when it reads best, else black or white.
    EXPECT_EQ(AccessibilityAdjust::readableLegend(preferred, white, surface, 7), white);
    EXPECT_EQ(AccessibilityAdjust::readableLegend(preferred, ThemeColor::rgb(0x404040), surface, 7), white);
    EXPECT_EQ(
        AccessibilityAdjust::readableLegend(ThemeColor::rgb(0xC0C0C0), ThemeColor::rgb(0x404040), white, 7),
        black);
}

TEST(AccessibilityAdjust, ReachableFillLeavesAFillThatAlreadyReaches) {
    const std::vector<ThemeColor> backdrops{white, Backdrops::desktop};
    const Fill pale = Fill::solid(ThemeColor::rgb(0xF0F0F0));
    EXPECT_EQ(AccessibilityAdjust::reachableFill(pale, backdrops, 7), pale);
    // White text on it reaches about 7.5:1 over black.
    const Fill dark = Fill::solid(ThemeColor::rgb(0x555555));
    EXPECT_EQ(AccessibilityAdjust::reachableFill(dark, black, 7), dark);
}

TEST(AccessibilityAdjust, ReachableFillMovesTheLeastLightness) {
    const struct {
        const char* name;
        Fill fill;
        std::vector<ThemeColor> backdrops;
        Fill expected;
    } cases[] = {
        // Lightening by about 8 L* reaches black text at 7:1; darkening for white text would take 16.
        {"grey over white",
         Fill::solid(ThemeColor::rgb(0x808080)),
         {white},
         Fill::solid(ThemeColor::rgb(0x959595))},
        // Every step also moves alpha towards opaque.
        {"translucent red",
         Fill::solid(ThemeColor::rgba(0xCC333380)),
         {Backdrops::desktop},
         Fill::solid(ThemeColor::rgba(0x9A2424BB))},
        {"blend over two backdrops",
         Fill::linear(ThemeColor::rgb(0x5A6B7C), ThemeColor::rgb(0x8899AA)),
         {Backdrops::desktop, Backdrops::darkApp},
         Fill::linear(ThemeColor::rgb(0x7A8591), ThemeColor::rgb(0x9AA8B6))},
    };
    for (const auto& c : cases) {
        const Fill repaired = AccessibilityAdjust::reachableFill(c.fill, c.backdrops, 7);
        EXPECT_EQ(repaired, c.expected) << c.name;
        const auto [first, last] = repaired.stops();
        EXPECT_TRUE(onByteGrid(first) && onByteGrid(last)) << c.name;
        for (const ThemeColor& backdrop : c.backdrops) {
            for (const ThemeColor& colour : repaired.judgedColours()) {
                EXPECT_GE(AccessibilityAdjust::bestContrast(colour.composited(backdrop)), 7) << c.name;
            }
        }
    }
}

TEST(AccessibilityAdjust, ReachableFillKeepsAGradientsShape) {
    GradientFill radial{GradientFill::Radial{0.5, 0.25, 0.75, 0.5}, ThemeColor::rgb(0x707070),
                        ThemeColor::rgb(0x909090), JSONObject{{"note", JSONValue("kept")}}};
    const Fill repaired = AccessibilityAdjust::reachableFill(Fill::gradient(radial), white, 7);
    const auto* gradient = std::get_if<GradientFill>(&repaired.value);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->shape, radial.shape);
    EXPECT_EQ(gradient->extras, radial.extras);
    EXPECT_NE(gradient->from, radial.from);
    for (const ThemeColor& colour : repaired.judgedColours()) {
        EXPECT_GE(AccessibilityAdjust::bestContrast(colour), 7);
    }
}

TEST(AccessibilityAdjust, AFillThatCannotReachBecomesPlainBlackOrWhite) {
    // No surface lets black or white text reach 22:1.
    EXPECT_EQ(AccessibilityAdjust::reachableFill(Fill::solid(ThemeColor::rgb(0xE0E0E0)), white, 22),
              Fill::solid(white));
    EXPECT_EQ(AccessibilityAdjust::reachableFill(Fill::solid(ThemeColor::rgb(0x202020)), white, 22),
              Fill::solid(black));
}

}  // namespace
}  // namespace orvanta
