#include "core/pointer/mouse_click.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(MouseClick, ButtonsAndNames) {
    const struct {
        int number;
        MouseButton button;
        const char* name;
    } cases[] = {
        {0, MouseButton::left(), "Click"},          {1, MouseButton::right(), "Right Click"},
        {2, MouseButton::middle(), "Middle Click"}, {3, MouseButton::other(3), "Button 4"},
        {-1, MouseButton::other(-1), "Button 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mouseButton(c.number), c.button) << c.number;
        EXPECT_EQ((MouseClick{c.button, {}}).name(), c.name) << c.number;
    }
}

TEST(MouseClick, PillEntryListsFnThenTheModifierGlyphs) {
    const MouseClick right{MouseButton::right(), KeyModifiers::command | KeyModifiers::shift};
    EXPECT_EQ(right.pillInput(),
              PillInput::click({KeyCapText::text("Shift"), KeyCapText::text("Super")}, "Right Click"));
    const MouseClick withFn{MouseButton::right(),
                            KeyModifiers::command | KeyModifiers::shift | KeyModifiers::function};
    EXPECT_EQ(withFn.pillInput(),
              PillInput::click({KeyCapText::text("fn"), KeyCapText::text("Shift"), KeyCapText::text("Super")},
                               "Right Click"));
    EXPECT_EQ((MouseClick{MouseButton::left(), {}}).pillInput(), PillInput::click({}, "Click"));
}

TEST(SpotlightRule, HoldShowsTapToggles) {
    const struct {
        bool startOn;
        double pressAt, releaseAt;
        bool onAfterPress, onAfterRelease;
    } cases[] = {
        {false, 10.0, 10.25, true, true},   // tap from off: stays on
        {false, 10.0, 10.5, true, false},   // hold from off: shown while held
        {true, 10.0, 10.125, true, false},  // tap from on: off at the release
        {true, 10.0, 10.5, true, true},     // hold from on: stays on
        {false, 10.0, 10.3, true, true},    // exactly at the tap limit still taps
    };
    for (const auto& c : cases) {
        SpotlightRule rule(c.startOn);
        EXPECT_EQ(rule.pressed(c.pressAt), !c.startOn);
        EXPECT_EQ(rule.isOn, c.onAfterPress);
        EXPECT_EQ(rule.released(c.releaseAt), c.onAfterRelease != c.onAfterPress);
        EXPECT_EQ(rule.isOn, c.onAfterRelease) << c.startOn << " " << c.releaseAt;
        EXPECT_FALSE(rule.press);
    }
}

TEST(SpotlightRule, RepeatsStrayReleasesAndTheMenu) {
    SpotlightRule rule;
    EXPECT_FALSE(rule.released(1));
    EXPECT_FALSE(rule.isOn);

    EXPECT_TRUE(rule.pressed(1));
    EXPECT_FALSE(rule.pressed(1.25));  // a repeat keeps the first press's time
    EXPECT_EQ(rule.press->at, 1);

    // The menu used while the key is held: the release still decides from the state at the press.
    rule.menuToggled();
    EXPECT_FALSE(rule.isOn);
    EXPECT_TRUE(rule.released(1.125));  // a tap from off: on, whatever the menu did meanwhile
    EXPECT_TRUE(rule.isOn);

    EXPECT_FALSE(rule.pressed(3));
    rule.forgetPress();
    EXPECT_TRUE(rule.isOn);
    EXPECT_FALSE(rule.released(3.125));
    EXPECT_TRUE(rule.isOn);
}

}  // namespace
}  // namespace orvanta
