#include <gtest/gtest.h>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "render/board/backdrops.h"
#include "render/board/board_metrics.h"

namespace orvanta {
namespace {

KeyboardGeometry boardOfSize(double width, double height) {
    return {KeyboardModel::magicKeyboard, PhysicalStandard::ansi, {}, {width, height}};
}

RenderOptions atUnit(double unit) {
    RenderOptions options;
    options.unit = unit;
    return options;
}

// A solid opaque plate with padding 8, no shadow, frame or grid, the backlight off and a flash press.
Theme bareTheme() {
    Theme theme = BuiltInThemes::spaceBlack();
    theme.plate.fill = Fill::solid(ThemeColor::rgb(0x202020));
    theme.plate.material = PlateMaterial::solid;
    theme.plate.padding = 8;
    theme.plate.radius = 12;
    theme.plate.shadow.reset();
    theme.plate.frame.reset();
    theme.plate.grid.reset();
    theme.plate.corners.reset();
    theme.backlight.mode = BacklightMode::off;
    theme.press.effect = PressEffect::flash;
    return theme;
}

TEST(Backdrops, WhatLiesUnderEachMaterial) {
    const ThemeColor backdrop = ThemeColor::rgb(0x123456);
    EXPECT_EQ(Backdrops::under(PlateMaterial::solid, backdrop), backdrop);
    EXPECT_EQ(Backdrops::under(PlateMaterial::none, backdrop), backdrop);
    EXPECT_EQ(Backdrops::under(PlateMaterial::frosted, backdrop),
              (ThemeColor{216 / 255.0, 216 / 255.0, 215 / 255.0, 1}));
    EXPECT_EQ(Backdrops::under(PlateMaterial::smoked, backdrop),
              (ThemeColor{58 / 255.0, 63 / 255.0, 71 / 255.0, 1}));
    EXPECT_EQ(RenderOptions{}.backdrop, (ThemeColor{122 / 255.0, 134 / 255.0, 150 / 255.0, 1}));
    EXPECT_EQ(Backdrops::lightApp.hex(), "#F6F7F9");
    EXPECT_EQ(Backdrops::darkApp.hex(), "#18191C");
}

TEST(BoardMetrics, BoardSize) {
    Theme theme = bareTheme();
    theme.plate.padding = 6;
    const KeyboardGeometry geometry = boardOfSize(15, 6.5);
    EXPECT_EQ(BoardMetrics::boardSize(geometry, theme, atUnit(46)), QSizeF(702, 311));
    EXPECT_EQ(BoardMetrics::boardSize(geometry, theme, atUnit(23)), QSizeF(351, 155.5));
    EXPECT_EQ(BoardMetrics::plateLayout(geometry, theme, atUnit(23)).bounds, QRectF(0, 0, 351, 155.5));
}

TEST(BoardMetrics, PlateCornersAreScaledAndKeptWithinHalfTheBoard) {
    Theme theme = bareTheme();
    theme.plate.padding = 0;
    const KeyboardGeometry geometry = boardOfSize(4, 1);  // 184 × 46 at unit 46
    EXPECT_EQ(BoardMetrics::plateCorners(geometry, theme, atUnit(46)), (CornerRadii{12, 12, 12, 12}));
    EXPECT_EQ(BoardMetrics::plateCorners(geometry, theme, atUnit(92)), (CornerRadii{24, 24, 24, 24}));
    theme.plate.corners = CornerRadii{0, 30, -4, 6};
    EXPECT_EQ(BoardMetrics::plateCorners(geometry, theme, atUnit(46)), (CornerRadii{0, 23, 0, 6}));
}

TEST(BoardMetrics, FrameWidth) {
    Theme theme = bareTheme();
    EXPECT_EQ(BoardMetrics::plateFrameWidth(theme, atUnit(46)), 0);
    theme.plate.frame = PlateFrame{ThemeColor::rgb(0x808080), 3, {}};
    EXPECT_EQ(BoardMetrics::plateFrameWidth(theme, atUnit(46)), 3);
    EXPECT_EQ(BoardMetrics::plateFrameWidth(theme, atUnit(92)), 6);
    theme.plate.material = PlateMaterial::none;
    EXPECT_EQ(BoardMetrics::plateFrameWidth(theme, atUnit(46)), 0);
    theme.plate.material = PlateMaterial::solid;
    theme.plate.frame->width = 0;
    EXPECT_EQ(BoardMetrics::plateFrameWidth(theme, atUnit(46)), 0);
}

TEST(BoardMetrics, ShadowRoom) {
    const ThemeColor visible = ThemeColor::rgba(0x00000080);
    const Shadow glow{ThemeColor::rgba(0x78A0FF73), 10, 0, 0, {}};
    const struct {
        const char* name;
        PlateMaterial material;
        std::optional<Shadow> shadow;
        double frame;
        BacklightMode backlight;
        PressEffect press;
        ShadowRoom expected;
    } cases[] = {
        {"no shadow",
         PlateMaterial::solid,
         std::nullopt,
         0,
         BacklightMode::off,
         PressEffect::flash,
         {0, 0, 0, 0}},
        {"shadow",
         PlateMaterial::solid,
         Shadow{visible, 10, 0, 4, {}},
         0,
         BacklightMode::off,
         PressEffect::sink,
         {13, 17, 21, 17}},
        {"shadow and frame",
         PlateMaterial::solid,
         Shadow{visible, 10, 0, 4, {}},
         2,
         BacklightMode::off,
         PressEffect::sink,
         {15, 19, 23, 19}},
        {"sideways shadow",
         PlateMaterial::solid,
         Shadow{visible, 10, 20, 0, {}},
         0,
         BacklightMode::off,
         PressEffect::sink,
         {17, 0, 17, 37}},
        {"frame alone",
         PlateMaterial::frosted,
         std::nullopt,
         2.5,
         BacklightMode::off,
         PressEffect::sink,
         {3, 3, 3, 3}},
        {"invisible shadow",
         PlateMaterial::solid,
         Shadow{ThemeColor{0, 0, 0, 0}, 10, 0, 4, {}},
         0,
         BacklightMode::off,
         PressEffect::sink,
         {0, 0, 0, 0}},
        // The plate's shadow and frame are gone, but the press glow still needs its room.
        {"no plate",
         PlateMaterial::none,
         Shadow{visible, 10, 0, 4, {}},
         2,
         BacklightMode::off,
         PressEffect::glow,
         {9, 9, 9, 9}},
        {"underglow",
         PlateMaterial::none,
         std::nullopt,
         0,
         BacklightMode::underglow,
         PressEffect::sink,
         {9, 12, 15, 12}},
        {"wave",
         PlateMaterial::solid,
         Shadow{visible, 2, 0, 0, {}},
         0,
         BacklightMode::wave,
         PressEffect::sink,
         {18, 18, 18, 18}},
        {"glow off",
         PlateMaterial::none,
         std::nullopt,
         0,
         BacklightMode::off,
         PressEffect::flash,
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Theme theme = bareTheme();
        theme.plate.material = c.material;
        theme.plate.shadow = c.shadow;
        if (c.frame > 0) {
            theme.plate.frame = PlateFrame{ThemeColor::rgb(0x808080), c.frame, {}};
        }
        theme.backlight.mode = c.backlight;
        theme.press.effect = c.press;
        theme.press.glow = glow;
        EXPECT_EQ(BoardMetrics::shadowRoom(theme, atUnit(46)), c.expected) << c.name;
    }
}

TEST(BoardMetrics, CapLights) {
    Theme theme = bareTheme();
    EXPECT_TRUE(BoardMetrics::capLights(theme).empty());
    theme.backlight = Backlight{BacklightMode::underglow, ThemeColor::rgba(0xFF2FA8CC), {}};
    theme.press.effect = PressEffect::glow;
    theme.press.glow = Shadow{ThemeColor::rgba(0x78A0FF73), 10, 1, 2, {}};
    EXPECT_EQ(BoardMetrics::capLights(theme),
              (std::vector{Shadow{theme.backlight.colour, 12, 0, 3, {}}, *theme.press.glow}));
    theme.backlight.mode = BacklightMode::wave;
    theme.press.glow.reset();
    EXPECT_EQ(BoardMetrics::capLights(theme), (std::vector{Shadow{theme.backlight.colour, 16, 0, 0, {}}}));
    EXPECT_EQ(BoardMetrics::lightShape(Backlight{BacklightMode::off, ThemeColor{}, {}}),
              (Shadow{ThemeColor{}, 16, 0, 0, {}}));
}

TEST(BoardMetrics, OpaqueLaysEveryStopOverTheColour) {
    const ThemeColor under = ThemeColor::rgb(0x336699);
    const ThemeColor red{1, 0, 0, 1};
    EXPECT_EQ(BoardMetrics::opaque(Fill::solid(ThemeColor{1, 0, 0, 0}), under), Fill::solid(under));
    EXPECT_EQ(BoardMetrics::opaque(Fill::solid(ThemeColor{1, 0, 0, 1.5}), under), Fill::solid(red));
    EXPECT_EQ(BoardMetrics::opaque(Fill::linear(ThemeColor{1, 1, 1, 0.5}, ThemeColor{0, 0, 0, 0.25}), under),
              Fill::linear(ThemeColor{1, 1, 1, 0.5}.composited(under),
                           ThemeColor{0, 0, 0, 0.25}.composited(under)));
    const GradientFill angled{GradientFill::Linear{45}, ThemeColor{1, 0, 0, 0.5}, ThemeColor{0, 0, 1, 0},
                              JSONObject{{"note", JSONValue("kept")}}};
    const Fill made = BoardMetrics::opaque(Fill::gradient(angled), under);
    const auto* gradient = std::get_if<GradientFill>(&made.value);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->shape, angled.shape);
    EXPECT_EQ(gradient->extras, angled.extras);
    EXPECT_EQ(gradient->from, angled.from.composited(under));
    EXPECT_EQ(gradient->to, under);
    EXPECT_TRUE(BoardMetrics::isOpaque(made));
}

TEST(BoardMetrics, PlateLayoutFrameCutout) {
    const KeyboardGeometry geometry = boardOfSize(15, 6.5);
    Theme theme = bareTheme();
    const ThemeColor frameColour = ThemeColor::rgba(0xFFFFFF80);
    theme.plate.frame = PlateFrame{frameColour, 2, {}};
    RenderOptions options;

    PlateLayout layout = BoardMetrics::plateLayout(geometry, theme, options);
    ASSERT_TRUE(layout.frame);
    EXPECT_EQ(*layout.frame, (PlateLayout::Frame{2, frameColour, false}));

    theme.plate.fill = Fill::solid(ThemeColor{0.125, 0.125, 0.125, 0.5});
    layout = BoardMetrics::plateLayout(geometry, theme, options);
    ASSERT_TRUE(layout.frame);
    EXPECT_TRUE(layout.frame->cutout);
    EXPECT_EQ(layout.fill, theme.plate.fill);

    // Made opaque, the plate no longer shows the frame through it.
    options.reduceTransparency = true;
    layout = BoardMetrics::plateLayout(geometry, theme, options);
    ASSERT_TRUE(layout.frame);
    EXPECT_FALSE(layout.frame->cutout);
    EXPECT_EQ(layout.frame->colour, frameColour.composited(options.backdrop));
    EXPECT_EQ(layout.fill, Fill::solid(ThemeColor{0.125, 0.125, 0.125, 0.5}.composited(options.backdrop)));

    theme.plate.material = PlateMaterial::smoked;
    EXPECT_EQ(BoardMetrics::plateLayout(geometry, theme, options).fill,
              Fill::solid(ThemeColor{0.125, 0.125, 0.125, 0.5}.composited(Backdrops::smokedStandIn)));
}

TEST(BoardMetrics, PlateLayoutUnderTheMaterialNone) {
    const KeyboardGeometry geometry = boardOfSize(15, 6.5);
    Theme theme = bareTheme();
    theme.plate.frame = PlateFrame{ThemeColor::rgb(0x808080), 2, {}};
    theme.plate.grid = PlateGrid{ThemeColor::rgba(0xFFFFFF20), 8, 0.5, {}};
    theme.plate.shadow = Shadow{ThemeColor{0, 0, 0, 0}, 10, -3, 4, {}};

    PlateLayout layout = BoardMetrics::plateLayout(geometry, theme, atUnit(92));
    EXPECT_FALSE(layout.hidden);
    EXPECT_TRUE(layout.frame);
    EXPECT_EQ(layout.grid, (PlateLayout::Grid{16, 1, ThemeColor::rgba(0xFFFFFF20)}));
    // An invisible shadow still grows the mask by its margin.
    EXPECT_EQ(layout.shadowMaskMargin, 2 * 2 * (10 + 3 + 4) + 4);

    theme.plate.material = PlateMaterial::none;
    layout = BoardMetrics::plateLayout(geometry, theme, atUnit(92));
    EXPECT_TRUE(layout.hidden);
    EXPECT_FALSE(layout.frame);
    EXPECT_FALSE(layout.grid);
    EXPECT_EQ(BoardMetrics::plateFrameWidth(theme, atUnit(92)), 0);
}

}  // namespace
}  // namespace orvanta
