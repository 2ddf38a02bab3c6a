#include "core/overlay/grip_style.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(GripStyle, JudgesThePlatesMeanColourAndMakesItOpaque) {
    const ThemeColor black{0, 0, 0, 1};
    const ThemeColor white{1, 1, 1, 1};
    const struct {
        const char* name;
        Fill fill;
        ThemeColor plate;
        bool isDark;
    } cases[] = {
        {"dark solid", Fill::solid(ThemeColor::rgb(0x202020)), ThemeColor::rgb(0x202020), true},
        // Opaque black to opaque white averages to mid grey, light by luminance.
        {"black to white", Fill::linear(black, white), {0.5, 0.5, 0.5, 1}, false},
        // Half-transparent white is light and laid over white; half-transparent black over black.
        {"translucent white", Fill::solid({1, 1, 1, 0.5}), white, false},
        {"translucent black", Fill::solid({0, 0, 0, 0.5}), black, true},
        // A fully transparent plate keeps only its darkness judgement.
        {"transparent light", Fill::solid({0.9, 0.9, 0.9, 0}), white, false},
        {"transparent dark", Fill::solid({0.1, 0.1, 0.1, 0}), black, true},
    };
    for (const auto& c : cases) {
        const GripStyle style(c.fill, true);
        EXPECT_EQ(style.isDark, c.isDark) << c.name;
        EXPECT_NEAR(style.plate.r, c.plate.r, 1e-9) << c.name;
        EXPECT_NEAR(style.plate.g, c.plate.g, 1e-9) << c.name;
        EXPECT_NEAR(style.plate.b, c.plate.b, 1e-9) << c.name;
        EXPECT_EQ(style.plate.a, 1) << c.name;
        EXPECT_TRUE(style.isActive) << c.name;
    }
}

}  // namespace
}  // namespace orvanta
