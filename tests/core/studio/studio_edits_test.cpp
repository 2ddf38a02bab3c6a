#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/studio/studio_edits.h"

using namespace orvanta;

TEST(StudioEdits, EmptyUntilAChoiceIsMade) {
    StudioEdits edits;
    EXPECT_TRUE(edits.isEmpty());
    edits.setPill(PillStyle::light);
    EXPECT_FALSE(edits.isEmpty());
    edits.setPill(std::nullopt);
    EXPECT_TRUE(edits.isEmpty());

    // No sound pack is a choice of its own, unlike keeping the base's sound.
    StudioEdits silent;
    silent.setSound(std::optional<std::string>());
    EXPECT_FALSE(silent.isEmpty());
    EXPECT_NE(silent, StudioEdits{});
    StudioEdits named;
    named.setSound(std::optional<std::string>("thock"));
    EXPECT_NE(silent, named);
}

// A non-finite value has no byte and cannot be written to a theme file, so it is refused and the choice
// keeps what it held.
TEST(StudioEdits, RefusesValuesThatAreNotFinite) {
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    StudioEdits edits;
    ASSERT_TRUE(edits.setCorners(4.0));
    for (double bad : {nan, infinity, -infinity}) {
        EXPECT_FALSE(edits.setCorners(bad));
        EXPECT_FALSE(edits.setDepth(bad));
        EXPECT_FALSE(edits.setLegendSize(bad));
        EXPECT_FALSE(edits.setFadeMs(bad));
        EXPECT_FALSE(edits.setCaseCorners(bad));
        EXPECT_FALSE(edits.setLetters(ThemeColor{bad, 0, 0, 1}));
        EXPECT_FALSE(edits.setModifiers(ThemeColor{0, bad, 0, 1}));
        EXPECT_FALSE(edits.setAccent(ThemeColor{0, 0, bad, 1}));
        EXPECT_FALSE(edits.setLegend(ThemeColor{0, 0, 0, bad}));
        EXPECT_FALSE(edits.setLightColour(ThemeColor{bad, bad, bad, bad}));
    }
    EXPECT_EQ(edits.corners(), 4.0);
    StudioEdits expected;
    expected.setCorners(4.0);
    EXPECT_EQ(edits, expected);
    // Large, negative and absent values are taken as given.
    EXPECT_TRUE(edits.setDepth(-3e300));
    EXPECT_TRUE(edits.setCorners(std::nullopt));
    EXPECT_EQ(edits.depth(), -3e300);
    EXPECT_FALSE(edits.corners());
}

TEST(StudioEdits, ChoicesReadBackFromTheirExactNames) {
    for (CaseChoice choice : allCaseChoices()) {
        EXPECT_EQ(caseChoiceFromRawValue(rawValue(choice)), choice);
    }
    for (PressChoice choice : allPressChoices()) {
        EXPECT_EQ(pressChoiceFromRawValue(rawValue(choice)), choice);
    }
    EXPECT_EQ(caseChoiceFromRawValue("noCase"), CaseChoice::noCase);
    for (const char* text : {"NoCase", "", "nocase", "glass"}) {
        EXPECT_FALSE(caseChoiceFromRawValue(text)) << text;
    }
    EXPECT_EQ(rawValue(allPressChoices()[3]), "inkOnly");
    EXPECT_FALSE(pressChoiceFromRawValue("Glow"));
}

TEST(FontChoice, FacesAndEquality) {
    EXPECT_EQ(FontChoice::named(LegendFont::pixel).face(),
              std::pair(LegendFont::pixel, std::optional<std::string>()));
    EXPECT_EQ(FontChoice::installed("Fira Sans").face(),
              std::pair(LegendFont::system, std::optional<std::string>("Fira Sans")));
    EXPECT_NE(FontChoice::installed("Fira Sans"), FontChoice::installed("fira sans"));
    EXPECT_NE(FontChoice::named(LegendFont::mono), FontChoice::installed("DejaVu Sans Mono"));
    EXPECT_EQ(FontChoice::installed("A"), FontChoice::installed("A"));
    EXPECT_EQ(std::hash<FontChoice>{}(FontChoice::installed("A")),
              std::hash<FontChoice>{}(FontChoice::installed("A")));
    EXPECT_NE(std::hash<FontChoice>{}(FontChoice::named(LegendFont::mono)),
              std::hash<FontChoice>{}(FontChoice::named(LegendFont::serif)));
}

TEST(ColourOverride, AbsentAndPresentDiffer) {
    const ThemeColor red{1, 0, 0, 1};
    EXPECT_NE((ColourOverride{red, std::nullopt}), (ColourOverride{red, red}));
    EXPECT_EQ((ColourOverride{red, red}), (ColourOverride{red, red}));
    EXPECT_NE(std::hash<ColourOverride>{}({red, std::nullopt}),
              std::hash<ColourOverride>{}({std::nullopt, red}));
}
