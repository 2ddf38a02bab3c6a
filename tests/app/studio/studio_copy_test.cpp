#include <gtest/gtest.h>

#include "app/studio/studio_copy.h"
#include "app/studio/theme_store.h"
#include "core/studio/studio_palettes.h"

namespace orvanta {
namespace {

TEST(StudioCopy, TheDeleteQuestionTellsWhatElseChanges) {
    EXPECT_EQ(StudioCopy::question(StudioQuestion::deleting("Night", {}, false)).info,
              "It goes to the Trash, where you can get it back.");
    const auto both = StudioCopy::question(StudioQuestion::deleting("Night", {"Work", "Home"}, true));
    EXPECT_EQ(both.message, "Delete the theme \u201CNight\u201D?");
    EXPECT_EQ(
        both.info,
        "It goes to the Trash, where you can get it back. The keyboard on screen shows Space Black until you "
        "pick another theme. The Work and Home profiles use it. They show Space Black until you pick another "
        "theme for them.");
    EXPECT_EQ(StudioCopy::list({"A", "B", "C"}), "A, B and C");
    EXPECT_NE(StudioQuestion::deleting("N", {"A", "B"}, false),
              StudioQuestion::deleting("N", {"B", "A"}, false));
}

TEST(StudioCopy, NoticesNameTheProductAndTheFile) {
    EXPECT_EQ(StudioCopy::notice(StudioNotice::tooLarge()).message.find("Orvanta"), std::string::npos);
    EXPECT_TRUE(StudioCopy::notice(StudioNotice::notATheme()).info.ends_with(".orvantatheme file."));
    EXPECT_EQ(StudioCopy::notice(StudioNotice::couldNotDelete("Day")).message,
              "Orvanta could not move \u201CDay\u201D to the Trash.");
    EXPECT_EQ(StudioCopy::keptAside({"a.bad-1"}),
              "One theme file could not be read, so Orvanta kept it as \u201Ca.bad-1\u201D in the Themes "
              "folder. It "
              "is not in Mine; if you do not need it, move it to the Trash.");
    EXPECT_TRUE(StudioCopy::keptAside({"a", "b"}).starts_with("2 theme files could not be read"));
    EXPECT_TRUE(StudioCopy::couldNotOpen({}).starts_with("Orvanta could not open 0 theme files"));
    EXPECT_TRUE(
        StudioCopy::keptCopies({KeptCopy{"old.orvantatheme", "Night"}}).starts_with("Two files held"));
}

TEST(StudioCopy, StatusWarningsTakeTheFirstSentence) {
    const struct {
        std::string_view first;
        long long more;
        std::string_view line;
    } cases[] = {
        {"Letters are hard to read on these keys (2.9:1). Pick a darker or lighter legend colour.", 2,
         "Letters are hard to read on these keys (2.9:1). 2 more in Colours."},
        {"Too dark", 0, "Too dark."},
        {"Too dark.", 1, "Too dark. 1 more in Colours."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudioCopy::statusWarning(c.first, c.more), c.line);
}

TEST(StudioCopy, ControlsHaveTheirWords) {
    const struct {
        StudioControl control;
        std::string_view label;
    } cases[] = {
        {{StudioTab::plate}, "Case"},
        {{TraySlider::legendSize}, "Size"},
        {{TrayTile::plate(CaseChoice::noCase)}, "No case"},
        {{TrayTile::plate(CaseChoice::darkPlate)}, "Dark plate case"},
        {{TrayTile::light(BacklightMode::off)}, "Backlight off"},
        {{TrayTile::light(BacklightMode::wave)}, "Reactive wave"},
        {{TrayTile::sound(std::nullopt)}, "No switch sound"},
        {{TrayTile::sound(std::string("chiptune"))}, "Chiptune switch sound"},
        {{TrayTile::font(FontChoice::installed("Avenir Next"))}, "Avenir Next font"},
        {{StudioControl::Plain::undo}, "Undo"},
        {{TrayWell::letters}, "Letter keys colour"},
        {{TrayWell::legend}, "Legend colour"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudioCopy::words(c.control).label, c.label);
    EXPECT_EQ(StudioCopy::words({StudioBackground::video}).hint, "Shows the theme over a video.");
    EXPECT_EQ(StudioCopy::tileTitle(TrayTile::sound(std::string())), "");
    EXPECT_EQ(StudioCopy::spokenValue(1, TraySlider::fadeOut), "1 millisecond");
    EXPECT_EQ(StudioCopy::spokenValue(0, TraySlider::corners), "0 points");
    EXPECT_EQ(StudioCopy::keyCount(0), "0 keys");
    EXPECT_EQ(StudioCopy::wellLabel(TrayWell::letters, ThemeColor::rgb(0xFF0000)),
              "Letter keys colour, #FF0000");
    EXPECT_EQ(StudioCopy::wellValue(ThemeColor{1, 0, 0, 0.999}), "glass");
}

// The key beside the letters is Enter, as the PC boards print it: the Studio's words call it so.
TEST(StudioCopy, TheKeyBesideTheLettersIsCalledEnter) {
    EXPECT_EQ(StudioCopy::words({TrayWell::accent}).label, "Esc and Enter colour");
    EXPECT_EQ(StudioCopy::words({StudioControl::Plain::name}).hint,
              "Type a new name for this theme, then press Enter.");
    for (const StudioControl& control :
         {StudioControl{TrayWell::accent}, StudioControl{StudioTab::colours},
          StudioControl{TrayTile::palette(StudioPalettes::palettes().front())}}) {
        const std::string hint = StudioCopy::words(control).hint;
        EXPECT_NE(hint.find("Esc and Enter"), std::string::npos) << hint;
        EXPECT_EQ(hint.find("Return"), std::string::npos) << hint;
    }
}

}  // namespace
}  // namespace orvanta
