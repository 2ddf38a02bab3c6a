#include <gtest/gtest.h>

#include "core/pointer/mouse_colours.h"

namespace orvanta {
namespace {

TEST(MouseColours, ThemeColoursOverCanvas) {
    Theme theme;
    theme.mouse.reset();
    EXPECT_EQ(MouseColours::of(theme), MouseColours::canvas());
    EXPECT_EQ(MouseColours::canvas().left.hex(), "#2C5BFF");
    EXPECT_EQ(MouseColours::canvas().right.hex(), "#E85D9C");
    EXPECT_EQ(MouseColours::canvas().middle.hex(), "#1FA971");
    EXPECT_EQ(MouseColours::canvas().halo.hex(), "#2C5BFF");

    MouseStyle style;
    style.right = ThemeColor::rgb(0x112233);
    style.halo = ThemeColor::rgba(0xFFEEDD80);
    theme.mouse = style;
    const MouseColours colours = MouseColours::of(theme);
    EXPECT_EQ(colours.left, MouseColours::canvas().left);
    EXPECT_EQ(colours.right, ThemeColor::rgb(0x112233));
    EXPECT_EQ(colours.middle, MouseColours::canvas().middle);
    EXPECT_EQ(colours.halo, ThemeColor::rgba(0xFFEEDD80));
}

TEST(MouseColours, ButtonsPickShapeAndColour) {
    const MouseColours colours = MouseColours::canvas();
    const struct {
        MouseButton button;
        RippleShape shape;
        ThemeColor colour;
    } cases[] = {
        {MouseButton::left(), RippleShape::circle, colours.left},
        {MouseButton::right(), RippleShape::roundedSquare, colours.right},
        {MouseButton::middle(), RippleShape::diamond, colours.middle},
        {MouseButton::other(3), RippleShape::diamond, colours.middle},
        {MouseButton::other(-1), RippleShape::diamond, colours.middle},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MouseColours::shape(c.button), c.shape);
        EXPECT_EQ(colours.colour(c.button), c.colour);
    }
}

TEST(MouseColours, KeylineStandsOutAgainstTheOpaqueColour) {
    const struct {
        ThemeColor colour;
        bool increaseContrast;
        ThemeColor keyline;
    } cases[] = {
        {ThemeColor::rgb(0x101010), false, {1, 1, 1, 0.85}},
        {ThemeColor::rgba(0x10101000), false, {1, 1, 1, 0.85}},  // alpha plays no part
        {ThemeColor::rgb(0xF0F0A0), false, {0, 0, 0, 0.85}},
        {ThemeColor::rgb(0xF0F0A0), true, {0, 0, 0, 1}},
        {ThemeColor::rgb(0x2C5BFF), true, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MouseColours::keyline(c.colour, c.increaseContrast), c.keyline) << c.colour.hex();
    }
}

}  // namespace
}  // namespace orvanta
