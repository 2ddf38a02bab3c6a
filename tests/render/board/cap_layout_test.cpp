#include <gtest/gtest.h>

#include <QPainterPath>
#include <array>
#include <cmath>
#include <vector>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "render/board/accessibility_adjust.h"
#include "render/board/backdrops.h"
#include "render/board/cap_layout.h"

namespace orvanta {
namespace {

// A dark solid-plate theme with round numbers: gap 4, padding 10, radius 6, depth 2.
Theme plainTheme() {
    Theme theme = BuiltInThemes::spaceBlack();
    theme.plate.padding = 10;
    theme.caps.gap = 4;
    theme.caps.radius = 6;
    theme.caps.depth = 2;
    return theme;
}

CapLayout::Context contextFor(const Theme& theme, const RenderOptions& options = {}) {
    return {theme,
            LegendSet{},
            options,
            CharacterLayer::base,
            LegendTypeface{theme.legends.font, std::nullopt},
            CapLayout::cheatSurface(theme, options),
            nullptr};
}

KeyCap rectCap(KeyID id, UnitRect rect, CapRole role = CapRole::alpha) {
    return {id, RectShape{rect}, role, std::nullopt};
}

RenderOptions atUnit(double unit) {
    RenderOptions options;
    options.unit = unit;
    return options;
}

// Whether the outline's top-left corner is rounded with this radius: a point on the diagonal just inside
// the arc is in the path, one just outside is not.
bool topLeftRadiusIs(const QPainterPath& path, const QPointF& corner, double radius) {
    const double edge = radius * (1 - 1 / std::sqrt(2.0));
    return !path.contains(corner + QPointF(0.9 * edge, 0.9 * edge)) &&
           path.contains(corner + QPointF(1.1 * edge, 1.1 * edge));
}

int curves(const QPainterPath& path) {
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        count += path.elementAt(i).type == QPainterPath::CurveToElement;
    }
    return count;
}

TEST(CapLayout, RectangularCapGeometry) {
    const struct {
        double unit;
        double themeRadius;
        UnitRect rect;
        QRectF frame;
        double radius;
        double depth;
    } cases[] = {
        {46, 6, {0, 0, 1, 1}, {12, 12, 42, 42}, 6, 2},
        // Gap, padding, radius and depth all scale with the key size.
        {92, 6, {0, 0, 1, 1}, {24, 24, 84, 84}, 12, 4},
        // A radius beyond half a side makes a circle, not a broken outline.
        {46, 100, {0, 0, 1, 1}, {12, 12, 42, 42}, 21, 2},
        {46, 100, {1, 2, 2, 1}, {58, 104, 88, 42}, 21, 2},
    };
    for (const auto& c : cases) {
        Theme theme = plainTheme();
        theme.caps.radius = c.themeRadius;
        const CapModel model =
            CapLayout::model(rectCap(KeyID::keyA, c.rect), contextFor(theme, atUnit(c.unit)));
        EXPECT_EQ(model.frame, c.frame) << c.unit << " " << c.themeRadius;
        EXPECT_EQ(model.content, QRectF(0, 0, c.frame.width(), c.frame.height()));
        EXPECT_EQ(model.path.boundingRect(), model.content);
        EXPECT_TRUE(topLeftRadiusIs(model.path, {0, 0}, c.radius)) << c.unit << " " << c.themeRadius;
        EXPECT_EQ(model.scale, c.unit / 46);
        EXPECT_EQ(model.depth, c.depth);
    }
}

TEST(CapLayout, IsoReturnHasSixRoundedCornersAndItsLegendsInTheUpperPart) {
    // The upper part is wider and reaches further left; both share the right edge.
    const KeyCap enter{KeyID::enter, IsoEnterShape{UnitRect{12.75, 1, 1.5, 1}, UnitRect{13, 2, 1.25, 1}},
                       CapRole::accent, std::nullopt};
    const CapModel model = CapLayout::model(enter, contextFor(plainTheme()));
    EXPECT_EQ(model.frame, QRectF(10 + 46 * 12.75 + 2, 10 + 46 + 2, 65, 88));
    EXPECT_EQ(model.content, QRectF(0, 0, 65, 42));
    EXPECT_EQ(model.path.boundingRect(), QRectF(0, 0, 65, 88));
    EXPECT_EQ(curves(model.path), 6);
    EXPECT_TRUE(topLeftRadiusIs(model.path, {0, 0}, 6));
    EXPECT_TRUE(model.path.contains(QPointF(40, 70)));
    // Left of the lower part, under the upper one: outside, but the inner corner is filled in by its arc.
    EXPECT_FALSE(model.path.contains(QPointF(5, 70)));
    EXPECT_TRUE(model.path.contains(QPointF(11.5 - 0.3, 42 + 0.3)));

    const KeyboardGeometry iso = KeyboardGeometry::make(KeyboardModel::magicKeyboard, PhysicalStandard::iso);
    ASSERT_NE(iso.cap(KeyID::enter), nullptr);
    const CapModel real = CapLayout::model(*iso.cap(KeyID::enter), contextFor(plainTheme()));
    EXPECT_EQ(curves(real.path), 6);
    EXPECT_LT(real.content.height(), real.frame.height());
    EXPECT_EQ(real.content.width(), real.frame.width());
}

TEST(CapLayout, RoundedPolygon) {
    EXPECT_TRUE(CapLayout::roundedPolygon({}, 4).isEmpty());
    const std::array square{QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)};
    const QPainterPath circle = CapLayout::roundedPolygon(square, 100);
    EXPECT_EQ(circle.boundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_TRUE(topLeftRadiusIs(circle, {0, 0}, 5));
    EXPECT_EQ(curves(circle), 4);
    const QPainterPath sharp = CapLayout::roundedPolygon(square, 0);
    EXPECT_EQ(curves(sharp), 0);
    EXPECT_TRUE(sharp.contains(QPointF(0.1, 0.1)));
}

TEST(CapLayout, RolesTakeTheirFillAndLegendColour) {
    Theme theme = plainTheme();
    const ThemeColor alphaFill = ThemeColor::rgb(0x303030), modifierFill = ThemeColor::rgb(0x404040),
                     accentFill = ThemeColor::rgb(0x505050);
    const ThemeColor alphaInk = ThemeColor::rgb(0xF0F0F0), modifierInk = ThemeColor::rgb(0xE0E0E0),
                     accentInk = ThemeColor::rgb(0xD0D0D0);
    theme.caps.alpha = Fill::solid(alphaFill);
    theme.caps.modifier = Fill::solid(modifierFill);
    theme.caps.accent = Fill::solid(accentFill);
    theme.legends.alpha = alphaInk;
    theme.legends.modifier = modifierInk;
    theme.legends.accent = accentInk;
    const struct {
        CapRole role;
        ThemeColor fill;
        ThemeColor legend;
    } cases[] = {
        {CapRole::alpha, alphaFill, alphaInk},    {CapRole::modifier, modifierFill, modifierInk},
        {CapRole::accent, accentFill, accentInk}, {CapRole::function, modifierFill, modifierInk},
        {CapRole::space, alphaFill, alphaInk},    {CapRole::arrow, modifierFill, modifierInk},
    };
    const auto context = contextFor(theme);
    for (const auto& c : cases) {
        const CapModel model = CapLayout::model(rectCap(KeyID::keyQ, {0, 0, 1, 1}, c.role), context);
        EXPECT_EQ(model.fill, Fill::solid(c.fill)) << rawValue(c.role);
        EXPECT_EQ(model.colours.cap, c.fill) << rawValue(c.role);
        EXPECT_EQ(model.colours.legend, c.legend) << rawValue(c.role);
    }
}

TEST(CapLayout, AnOverrideMayGiveEitherPartAlone) {
    Theme theme = plainTheme();
    const ThemeColor red = ThemeColor::rgb(0xFF3B30), teal = ThemeColor::rgb(0x1F6F6F);
    theme.overrides[KeyID::keyA] = KeyOverride{std::nullopt, red, {}};
    theme.overrides[KeyID::keyB] = KeyOverride{Fill::solid(teal), std::nullopt, {}};
    const auto context = contextFor(theme);
    const CapModel legendOnly = CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), context);
    EXPECT_EQ(legendOnly.fill, theme.caps.alpha);
    EXPECT_EQ(legendOnly.colours.legend, red);
    const CapModel fillOnly = CapLayout::model(rectCap(KeyID::keyB, {1, 0, 1, 1}), context);
    EXPECT_EQ(fillOnly.fill, Fill::solid(teal));
    EXPECT_EQ(fillOnly.colours.legend, theme.legends.alpha);
    const CapModel untouched = CapLayout::model(rectCap(KeyID::keyC, {2, 0, 1, 1}), context);
    EXPECT_EQ(untouched.fill, theme.caps.alpha);
    EXPECT_EQ(untouched.colours.legend, theme.legends.alpha);
}

TEST(CapLayout, MeasuredColoursOfSpaceBlack) {
    const Theme& theme = BuiltInThemes::spaceBlack();
    const RenderOptions options;
    const ThemeColor plate = CapLayout::plateColour(theme, options);
    EXPECT_EQ(plate, (ThemeColor{(0x2B + 0x18) / 2.0 / 255, (0x2C + 0x19) / 2.0 / 255,
                                 (0x30 + 0x1B) / 2.0 / 255, 1}));

    const CapModel model = CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), contextFor(theme, options));
    EXPECT_EQ(model.colours, KeyColours(ThemeColor::rgb(0x2C2D31), ThemeColor::rgb(0xECECEF),
                                        ThemeColor::rgb(0x3D4351), ThemeColor::rgb(0xFFFFFF)));
    EXPECT_TRUE(model.opaque);
    EXPECT_EQ(model.side, ThemeColor::rgb(0x0B0B0D));
    EXPECT_EQ(model.ledOff, model.side);
    EXPECT_EQ(model.ledOn, BuiltInThemes::lockLightOnDark);
    EXPECT_EQ(model.ring, std::nullopt);
    EXPECT_EQ(model.glow, theme.press.glow);
    EXPECT_EQ(model.pressFill, theme.press.fill);
    EXPECT_EQ(model.cheatPressFill, theme.press.fill);
    EXPECT_FALSE(model.highlight);
    EXPECT_EQ(model.backlight, std::nullopt);
    EXPECT_EQ(model.contentsScale, 1);

    const CheatSurface cheat = CapLayout::cheatSurface(theme, options);
    EXPECT_EQ(cheat.fill, theme.cheatsheet.fill);
    EXPECT_EQ(cheat.on, ThemeColor::rgb(0x2F3548));
}

TEST(CapLayout, PressEffects) {
    const ThemeColor translucentPress = ThemeColor::rgba(0xFFFFFF40);
    const struct {
        PressEffect effect;
        bool pressFill;
        bool sinks;
        bool glow;
    } cases[] = {
        {PressEffect::sink, true, true, false},
        {PressEffect::glow, true, true, true},
        {PressEffect::flash, true, true, false},
        {PressEffect::inkOnly, false, false, false},
    };
    for (const auto& c : cases) {
        Theme theme = plainTheme();
        theme.press.effect = c.effect;
        theme.press.fill = Fill::solid(translucentPress);
        const CapModel model = CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), contextFor(theme));
        const char* name = rawValue(c.effect).data();
        EXPECT_EQ(model.pressFill.has_value(), c.pressFill) << name;
        EXPECT_EQ(model.cheatPressFill.has_value(), c.pressFill) << name;
        EXPECT_EQ(model.sinks, c.sinks) << name;
        EXPECT_EQ(model.glow, c.glow ? theme.press.glow : std::nullopt) << name;
        if (c.pressFill) {
            EXPECT_EQ(model.colours.pressedCap, translucentPress.composited(model.colours.cap)) << name;
        } else {
            EXPECT_EQ(model.colours.pressedCap, model.colours.cap) << name;
            EXPECT_EQ(model.colours.pressedSpan, model.colours.capSpan) << name;
        }
    }
}

TEST(CapLayout, PressedLegendFallsBackBelowThreeToOne) {
    Theme theme = plainTheme();
    theme.press.effect = PressEffect::flash;
    theme.legends.alpha = ThemeColor::rgb(0x101010);
    const struct {
        ThemeColor pressFill;
        ThemeColor expected;
    } cases[] = {
        // White on #949494 reads at 3.03:1 and stays the theme's pressed legend; on #959595 at 2.996:1 it
        // gives way to the best of the own legend colour, black and white.
        {ThemeColor::rgb(0x949494), AccessibilityAdjust::white},
        {ThemeColor::rgb(0x959595), AccessibilityAdjust::black},
    };
    for (const auto& c : cases) {
        theme.press.legend = AccessibilityAdjust::white;
        theme.press.fill = Fill::solid(c.pressFill);
        const CapModel model = CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), contextFor(theme));
        EXPECT_EQ(model.colours.pressedSpan, std::vector{c.pressFill});
        EXPECT_EQ(model.colours.pressedLegend, c.expected) << c.pressFill.hex();
    }
}

TEST(CapLayout, PlateColourFollowsTheMaterial) {
    Theme theme = plainTheme();
    const ThemeColor backdrop = ThemeColor::rgba(0x33669980);
    RenderOptions options;
    options.backdrop = backdrop;

    theme.plate.material = PlateMaterial::none;
    EXPECT_EQ(CapLayout::plateColour(theme, options), backdrop);
    EXPECT_EQ(CapLayout::plateSpan(theme, options), std::vector{backdrop});

    const ThemeColor halfWhite{1, 1, 1, 0.5};
    theme.plate.fill = Fill::linear(halfWhite, ThemeColor{1, 1, 1, 0});
    const struct {
        PlateMaterial material;
        ThemeColor base;
    } cases[] = {
        {PlateMaterial::solid, backdrop},
        {PlateMaterial::frosted, Backdrops::frostedStandIn},
        {PlateMaterial::smoked, Backdrops::smokedStandIn},
    };
    for (const auto& c : cases) {
        theme.plate.material = c.material;
        const ThemeColor mean{1, 1, 1, 0.25};
        EXPECT_EQ(CapLayout::plateColour(theme, options), mean.composited(c.base)) << rawValue(c.material);
        // A linear blend is judged by its mean.
        EXPECT_EQ(CapLayout::plateSpan(theme, options), std::vector{mean.composited(c.base)});
        // Made opaque first: the mean of the two opaque stops.
        options.reduceTransparency = true;
        const ThemeColor top = halfWhite.composited(c.base);
        EXPECT_EQ(CapLayout::plateColour(theme, options),
                  (ThemeColor{(top.r + c.base.r) / 2, (top.g + c.base.g) / 2, (top.b + c.base.b) / 2, 1}));
        options.reduceTransparency = false;
    }
}

TEST(CapLayout, ATransparentCapShowsThePlate) {
    Theme theme = plainTheme();
    theme.caps.alpha = Fill::solid(ThemeColor{1, 0, 0, 0});
    const RenderOptions options;
    const CapModel model = CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), contextFor(theme, options));
    EXPECT_EQ(model.colours.cap, CapLayout::plateColour(theme, options));
    EXPECT_EQ(model.colours.capSpan, CapLayout::plateSpan(theme, options));
    EXPECT_FALSE(model.opaque);
}

TEST(CapLayout, SpanKeepsEachColourOnce) {
    const ThemeColor light = ThemeColor::rgb(0xF0F0F0), dark = ThemeColor::rgb(0x101010);
    const std::vector<ThemeColor> under{light, dark};
    EXPECT_EQ(CapLayout::span(Fill::solid(ThemeColor::rgb(0x808080)), under),
              std::vector{ThemeColor::rgb(0x808080)});
    const ThemeColor half{0.5, 0.5, 0.5, 0.5};
    EXPECT_EQ(CapLayout::span(Fill::solid(half), under),
              (std::vector{half.composited(light), half.composited(dark)}));
    EXPECT_EQ(CapLayout::span(Fill::solid(half), std::vector{dark, light, dark}),
              (std::vector{half.composited(dark), half.composited(light)}));
    EXPECT_TRUE(CapLayout::span(Fill::solid(half), std::vector<ThemeColor>{}).empty());
}

TEST(CapLayout, ReducedTransparencyMakesSideAndRingOpaque) {
    Theme theme = plainTheme();
    theme.caps.side = ThemeColor::rgba(0x00000080);
    theme.caps.ring = ThemeColor::rgba(0xFFFFFF40);
    RenderOptions options;
    const CapModel translucent =
        CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), contextFor(theme, options));
    EXPECT_EQ(translucent.side, theme.caps.side);
    EXPECT_EQ(translucent.ledOff, theme.caps.side);
    EXPECT_EQ(translucent.ring, theme.caps.ring);
    EXPECT_EQ(translucent.cheatRing, theme.caps.ring);

    options.reduceTransparency = true;
    const auto context = contextFor(theme, options);
    const CapModel opaque = CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), context);
    const ThemeColor plate = CapLayout::plateColour(theme, options);
    EXPECT_EQ(opaque.side, theme.caps.side.composited(plate));
    EXPECT_EQ(opaque.ledOff.a, 1);
    EXPECT_EQ(opaque.ring, theme.caps.ring->composited(opaque.colours.cap));
    EXPECT_EQ(opaque.cheatRing, theme.caps.ring->composited(context.cheat.on));
}

TEST(CapLayout, OnlyCapsLockHasALight) {
    const struct {
        KeyID key;
        double unit;
        std::optional<QRectF> led;
    } cases[] = {
        {KeyID::capsLock, 46, QRectF(7, 6, 4, 4)},
        {KeyID::capsLock, 92, QRectF(14, 12, 8, 8)},
        {KeyID::shiftLeft, 46, std::nullopt},
        {KeyID::keyA, 46, std::nullopt},
    };
    for (const auto& c : cases) {
        const CapModel model = CapLayout::model(rectCap(c.key, {0, 2, 1.75, 1}, CapRole::modifier),
                                                contextFor(plainTheme(), atUnit(c.unit)));
        EXPECT_EQ(model.led, c.led) << c.unit;
    }
}

TEST(CapLayout, ProfileAndBacklightFlags) {
    for (const CapProfile profile : allCapProfiles()) {
        Theme theme = plainTheme();
        theme.caps.profile = profile;
        EXPECT_EQ(CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), contextFor(theme)).highlight,
                  profile == CapProfile::sa)
            << rawValue(profile);
    }
    for (const BacklightMode mode : allBacklightModes()) {
        Theme theme = plainTheme();
        theme.backlight.mode = mode;
        const auto expected = mode == BacklightMode::off ? std::nullopt : std::optional(theme.backlight);
        EXPECT_EQ(CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), contextFor(theme)).backlight, expected)
            << rawValue(mode);
    }
}

// With increased contrast every built-in theme's caps, pressed caps and cheatsheet surface let black or
// white text reach 7:1, and the legends drawn on them do.
TEST(CapLayout, IncreasedContrastReachesSevenToOneOnEveryBuiltInTheme) {
    const KeyboardGeometry geometry =
        KeyboardGeometry::make(KeyboardModel::magicKeyboardNumeric, PhysicalStandard::ansi);
    RenderOptions options;
    options.increaseContrast = true;
    for (const Theme& theme : BuiltInThemes::all()) {
        const auto context = contextFor(theme, options);
        EXPECT_GE(AccessibilityAdjust::bestContrast(context.cheat.on), 7) << theme.id;
        for (const CapRole role : allCapRoles()) {
            const KeyCap* cap = nullptr;
            for (const KeyCap& candidate : geometry.caps) {
                if (candidate.role == role) {
                    cap = &candidate;
                    break;
                }
            }
            if (cap == nullptr) {
                continue;
            }
            const CapModel model = CapLayout::model(*cap, context);
            const KeyColours& colours = model.colours;
            for (const ThemeColor& colour : colours.capSpan) {
                EXPECT_GE(AccessibilityAdjust::bestContrast(colour), 7) << theme.id << " " << rawValue(role);
            }
            EXPECT_GE(AccessibilityAdjust::worstContrast(colours.legend, colours.capSpan), 7)
                << theme.id << " " << rawValue(role);
            EXPECT_GE(AccessibilityAdjust::worstContrast(colours.pressedLegend, colours.pressedSpan), 7)
                << theme.id << " " << rawValue(role);
            if (model.pressFill) {
                for (const ThemeColor& colour : CapLayout::span(*model.pressFill, colours.capSpan)) {
                    EXPECT_GE(AccessibilityAdjust::bestContrast(colour), 7)
                        << theme.id << " " << rawValue(role);
                }
            }
        }
    }
}

TEST(CapLayout, IncreasedContrastKeepsLegendsThatAlreadyRead) {
    Theme theme = plainTheme();
    theme.caps.alpha = Fill::solid(ThemeColor::rgb(0x101010));
    theme.legends.alpha = ThemeColor::rgb(0xF0F0F0);
    theme.caps.modifier = Fill::solid(ThemeColor::rgb(0x101010));
    theme.legends.modifier = ThemeColor::rgb(0x707070);
    RenderOptions options;
    options.increaseContrast = true;
    const auto context = contextFor(theme, options);
    EXPECT_EQ(CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), context).colours.legend,
              ThemeColor::rgb(0xF0F0F0));
    EXPECT_EQ(
        CapLayout::model(rectCap(KeyID::tab, {0, 1, 1.5, 1}, CapRole::modifier), context).colours.legend,
        AccessibilityAdjust::white);
}

TEST(CapLayout, IncreasedContrastRepairsPressFillsFromTheThemesOwn) {
    Theme theme = plainTheme();
    theme.press.effect = PressEffect::flash;
    theme.press.fill = Fill::solid(ThemeColor::rgb(0x707070));
    theme.cheatsheet.fill = Fill::solid(ThemeColor::rgb(0xB0B0B0));
    RenderOptions options;
    options.increaseContrast = true;
    const auto context = contextFor(theme, options);
    const CapModel model = CapLayout::model(rectCap(KeyID::keyA, {0, 0, 1, 1}), context);
    ASSERT_TRUE(model.pressFill && model.cheatPressFill);
    EXPECT_EQ(*model.pressFill,
              AccessibilityAdjust::reachableFill(theme.press.fill, model.colours.capSpan, 7));
    std::vector<ThemeColor> underCheat{context.cheat.on};
    underCheat.insert(underCheat.end(), model.colours.capSpan.begin(), model.colours.capSpan.end());
    EXPECT_EQ(*model.cheatPressFill, AccessibilityAdjust::reachableFill(theme.press.fill, underCheat, 7));
    EXPECT_NE(*model.pressFill, theme.press.fill);
}

TEST(CapLayout, CheatSurface) {
    Theme theme = plainTheme();
    theme.cheatsheet.fill = Fill::solid(ThemeColor::rgba(0x80808080));
    RenderOptions options;
    const ThemeColor plate = CapLayout::plateColour(theme, options);
    CheatSurface surface = CapLayout::cheatSurface(theme, options);
    EXPECT_EQ(surface.fill, theme.cheatsheet.fill);
    EXPECT_EQ(surface.on, ThemeColor::rgba(0x80808080).composited(plate));

    options.reduceTransparency = true;
    surface = CapLayout::cheatSurface(theme, options);
    EXPECT_EQ(surface.fill, Fill::solid(ThemeColor::rgba(0x80808080).composited(plate)));

    options.reduceTransparency = false;
    options.increaseContrast = true;
    surface = CapLayout::cheatSurface(theme, options);
    EXPECT_EQ(surface.fill, AccessibilityAdjust::reachableFill(theme.cheatsheet.fill, plate, 7));
    EXPECT_GE(AccessibilityAdjust::bestContrast(surface.on), 7);
}

}  // namespace
}  // namespace orvanta
