#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "core/studio/studio_palettes.h"
#include "core/studio/studio_test_support.h"

using namespace orvanta;
namespace SP = StudioPalettes;

namespace {

using orvanta::testing::hex;

}  // namespace

TEST(StudioPalettes, Tables) {
    ASSERT_EQ(SP::palettes().size(), 12u);
    EXPECT_EQ(SP::palettes().front(),
              (Palette{"Ink", hex(0xEEF1F5), hex(0x323A48), hex(0x3D60E6), hex(0x2C3340)}));
    EXPECT_EQ(SP::palettes().back().name, "Graphite");
    EXPECT_EQ(SP::palettes()[10].accent.hex(), "#FF2FA8");
    ASSERT_EQ(SP::swatches().size(), 16u);
    EXPECT_EQ(SP::swatches()[4], (NamedColour{"Black", hex(0x1B1C20)}));
    const auto light = SP::lightSwatches();
    ASSERT_EQ(light.size(), 11u);
    EXPECT_EQ(light.front().name, "Blue");
    EXPECT_EQ(light.back(), (NamedColour{"Red", hex(0xFF3B30)}));
    EXPECT_EQ(SP::profileShapes().at(CapProfile::sa), (CapShape{6, 10}));
    EXPECT_EQ(SP::profileShapes().at(CapProfile::low), (CapShape{2, 7}));

    const struct {
        FontChoice font;
        LegendSizes sizes;
    } fonts[] = {
        {FontChoice::named(LegendFont::system), {15, 9.5}},
        {FontChoice::named(LegendFont::mono), {14, 8.5}},
        {FontChoice::named(LegendFont::pixel), {12, 7}},
        {FontChoice::named(LegendFont::handwritten), {21, 13}},
        {FontChoice::named(LegendFont::serif), {16, 10}},
        {FontChoice::installed("Fira Sans"), {15, 9.5}},
    };
    for (const auto& c : fonts) {
        EXPECT_EQ(SP::sizes(c.font), c.sizes);
    }
}

TEST(StudioPalettes, Plates) {
    const PlateStyle aluminium = SP::plate(CaseChoice::aluminium);
    EXPECT_EQ(aluminium.fill, Fill::linear(hex(0xE9EBEF), hex(0xCFD3DA)));
    EXPECT_EQ(aluminium.material, PlateMaterial::solid);
    EXPECT_EQ(aluminium.padding, 14);
    EXPECT_EQ(aluminium.radius, 18);
    ASSERT_TRUE(aluminium.shadow);
    EXPECT_EQ(aluminium.shadow->color.hex(), "#050A1E59");
    EXPECT_EQ((std::array{aluminium.shadow->radius, aluminium.shadow->x, aluminium.shadow->y}),
              (std::array{40.0, 0.0, 18.0}));
    const PlateStyle frosted = SP::plate(CaseChoice::frostedGlass);
    EXPECT_EQ(frosted.material, PlateMaterial::frosted);
    EXPECT_EQ(frosted.fill.json(), JSONValue("#FFFFFF2E"));
    EXPECT_EQ(SP::plate(CaseChoice::darkPlate).shadow->color.hex(), "#00000080");
    const PlateStyle none = SP::plate(CaseChoice::noCase);
    EXPECT_EQ(none.material, PlateMaterial::none);
    EXPECT_EQ(none.padding, 6);
    EXPECT_FALSE(none.shadow);
    EXPECT_EQ(none.fill, Fill::solid({0, 0, 0, 0}));
    for (CaseChoice choice : allCaseChoices()) {
        const PlateStyle plate = SP::plate(choice);
        EXPECT_FALSE(plate.frame || plate.grid || plate.corners);
        EXPECT_TRUE(plate.extras.empty());
    }
}

TEST(StudioPalettes, ShadeWorksOnWholeBytes) {
    const double nan = std::nan("");
    const struct {
        ThemeColor colour;
        double amount;
        const char* expected;
    } cases[] = {
        {{0.5, 0.25, 0.1, 0.5}, 0, "#80401A80"},  // 127.5 rounds half away from zero
        {{0.2, 0.4, 0.6, 1}, 1, "#FFFFFF"},      {{0.2, 0.4, 0.6, 0.25}, -1, "#00000040"},
        {hex(0x646464), 0.08, "#707070"},   // 100 + 155 × 0.08 = 112.4
        {hex(0x646464), -0.04, "#606060"},  // 96
        {hex(0x808080), -0.55, "#3A3A3A"},  // 128 × 0.45 = 57.6
        {hex(0x0A0A0A), 0.82, "#D3D3D3"},   // 10 + 245 × 0.82 = 210.9
        {{nan, 2, -1, 1}, 0, "#00FF00"},    // not finite counts as 0; bytes are capped
        {hex(0x808080), nan, "#808080"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SP::shade(c.colour, c.amount).hex(), c.expected) << c.amount;
    }
    EXPECT_EQ(SP::shade({0.2, 0.4, 0.6, 0.3}, 0.5).a, 0.3);
}

TEST(StudioPalettes, OnTextAndHsl) {
    EXPECT_EQ(SP::onText(hex(0xFFFFFF)), hex(0x1D2128));
    EXPECT_EQ(SP::onText(hex(0x000000)), hex(0xF4F6FA));
    EXPECT_EQ(SP::onText({1, 1, 1, 0}), hex(0x1D2128));  // alpha plays no part
    const struct {
        double h, s, l;
        const char* expected;
    } cases[] = {
        {0, 100, 50, "#FF0000"},  {120, 100, 50, "#00FF00"}, {240, 100, 50, "#0000FF"},
        {0, 22, 24, "#4B3030"},   {150, 72, 56, "#3EE08F"},  {0, 0, 100, "#FFFFFF"},
        {359, 45, 93, "#F5E5E5"}, {0, 0, 0, "#000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SP::hsl(c.h, c.s, c.l).hex(), c.expected) << c.h << " " << c.s << " " << c.l;
    }
}

TEST(StudioPalettes, ReadableSearch) {
    const ThemeColor white{1, 1, 1, 1};
    const ThemeColor black{0, 0, 0, 1};
    const ThemeColor grey = hex(0x808080);
    // No surfaces: every worst contrast is 21, so the start comes back untouched.
    const ThemeColor odd{0.123, 0.456, 0.789, 1};
    EXPECT_EQ(SP::readable(odd, white, {}, 21), odd);
    // A start that already reads is returned unrounded.
    EXPECT_EQ(SP::workedOutReadable(odd, white, {black}, 3), odd);

    const struct {
        const char* name;
        ThemeColor start, target;
        std::vector<ThemeColor> surfaces;
        double minimum;
        const char* expected;
    } cases[] = {
        // A fine step before the first passing multiple of four.
        {"grey to white", grey, white, {grey}, 3, "#E3E3E3"},
        {"toward black", hex(0xE0E0E0), black, {white}, 3, "#939393"},
        // A target that fails is replaced by the better of black and white (white on this grey).
        {"target replaced", hex(0x787878), hex(0x7A7A7A), {hex(0x707070)}, 4.5, "#F7F7F7"},
        // Nothing reaches 21 on grey: the replaced target (black, which reads better here) comes back.
        {"unreachable", grey, white, {grey}, 21, "#000000"},
        // From red toward yellow-green the path crosses orange: a red start skips those steps...
        {"no new amber", hex(0xFF0000), hex(0xC0FF00), {black}, 8, "#C6E700"},
        // ...while an orange start may stop on one.
        {"amber start", hex(0xFF4000), hex(0xC0FF00), {black}, 8, "#E58E00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SP::workedOutReadable(c.start, c.target, c.surfaces, c.minimum).hex(), c.expected)
            << c.name;
        EXPECT_EQ(SP::readable(c.start, c.target, c.surfaces, c.minimum).hex(), c.expected) << c.name;
    }
}

// The memo is shared by every thread; many threads asking overlapping questions (more than it holds,
// so it is emptied while others read) must each get the search's own answer.
TEST(StudioPalettes, ReadableMemoIsSafeUnderManyThreads) {
    std::vector<ThemeColor> starts;
    for (int i = 0; i < 100; ++i) {
        starts.push_back(ThemeColor::rgb(static_cast<std::uint32_t>(0x101010 * (i % 15) + i)));
    }
    const std::vector<ThemeColor> surfaces{hex(0x808080), hex(0xA0A0A0)};
    std::vector<ThemeColor> expected;
    for (const ThemeColor& start : starts) {
        expected.push_back(SP::workedOutReadable(start, {1, 1, 1, 1}, surfaces, 3));
    }
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < starts.size(); ++i) {
                    const std::size_t k = (i * 7 + static_cast<std::size_t>(t)) % starts.size();
                    if (!(SP::readable(starts[k], {1, 1, 1, 1}, surfaces, 3) == expected[k])) {
                        ++wrong;
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}
