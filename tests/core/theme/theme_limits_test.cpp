#include <gtest/gtest.h>

#include <string>

#include "core/theme/theme_limits.h"

using namespace orvanta;

TEST(ThemeLimits, CleanNameDropsInvisibleCharactersAndTrims) {
    const struct {
        std::string text, cleaned;
    } cases[] = {
        {"  Ocean\u2028Blue\t ", "OceanBlue"},
        {" \t\n\x01  ", ""},
        // Family emoji joined by ZWJ and a subdivision flag of tag characters survive.
        {"Fam \U0001F468\u200D\U0001F469\u200D\U0001F467", "Fam \U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F",
         "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"},
        {"\u05D0\u200F\u200E\u061C\u200C", "\u05D0\u200F\u200E\u061C\u200C"},
        // Zero-width space, byte-order mark and soft hyphen go.
        {"A\u200BB\uFEFFC\u00ADD", "ABCD"},
        {"\u200B Name \u200B", "Name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThemeLimits::cleanName(c.text, 60), c.cleaned) << c.text;
    }
}

TEST(ThemeLimits, CleanNameCutsToCharactersAndTrimsTheCut) {
    const std::string seventy(70, 'x');
    EXPECT_EQ(ThemeLimits::cleanName(seventy, 60), std::string(60, 'x'));

    std::string spaceAtSixty = std::string(59, 'a') + " " + std::string(10, 'b');
    EXPECT_EQ(ThemeLimits::cleanName(spaceAtSixty, 60), std::string(59, 'a'));

    // Characters, not bytes: sixty accented letters of two bytes each are all kept.
    std::string accented;
    for (int i = 0; i < 61; ++i) {
        accented += "\u00E9";
    }
    EXPECT_EQ(ThemeLimits::cleanName(accented, 60).size(), 120u);
}

TEST(ThemeLimits, ValidIDs) {
    const struct {
        std::string id;
        bool valid;
    } cases[] = {
        {"space-black", true}, {"mine-0a1b2c3d", true},
        {"a", true},           {std::string(64, 'q'), true},
        {"", false},           {std::string(65, 'q'), false},
        {"-abc", false},       {"abc-", false},
        {"a--b", false},       {"Ocean", false},
        {"a_b", false},        {"a b", false},
        {"\u00E9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThemeLimits::isValidID(c.id), c.valid) << c.id;
    }
}

TEST(ThemeLimits, MineIDs) {
    EXPECT_TRUE(ThemeLimits::isMineID("mine-1a2b3c4d"));
    for (const char* id : {"mine-", "mine--x", "Mine-abc", "mine"}) {
        EXPECT_FALSE(ThemeLimits::isMineID(id)) << id;
    }
}

TEST(ThemeLimits, RangesCoverEveryKindOfMember) {
    EXPECT_EQ(ThemeLimits::ranges().size(), 20u);
    EXPECT_EQ(ThemeLimits::range("plate.grid.lineWidth"), (ClosedRange{0.5, 4}));
    EXPECT_EQ(ThemeLimits::range("shadow.x"), (ClosedRange{-60, 60}));
    EXPECT_EQ(ThemeLimits::range("gradient.radial.w"), (ClosedRange{0.1, 3}));
}
