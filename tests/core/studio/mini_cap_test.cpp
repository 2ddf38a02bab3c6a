#include <gtest/gtest.h>

#include <vector>

#include "core/catalogue/built_in_themes.h"
#include "core/studio/mini_cap.h"

namespace orvanta {
namespace {

using P = MiniCapPart;
using Q = MiniCapProperty;

MiniCapSpec capWith(MiniCapMotion motion, std::string legend = "K", double sideDepth = 2) {
    MiniCapSpec spec;
    spec.width = 34;
    spec.height = 30;
    spec.legend = std::move(legend);
    spec.side = ThemeColor::rgb(0x222222);
    spec.sideDepth = sideDepth;
    spec.motion = motion;
    return spec;
}

TEST(MiniCap, EachMotionMovesItsParts) {
    const struct {
        const char* name;
        MiniCapSpec spec;
        std::vector<MiniCapChange> changes;
    } cases[] = {
        {"sink",
         capWith(MiniCapMotion::press(PressChoice::sink)),
         {{P::body, Q::translationY, 0, 2}, {P::side, Q::translationY, 0, -2}}},
        {"glow",
         capWith(MiniCapMotion::press(PressChoice::glow)),
         {{P::glow, Q::opacity, 0, 1}, {P::side, Q::opacity, 1, 0}}},
        {"flash",
         capWith(MiniCapMotion::press(PressChoice::flash)),
         {{P::flash, Q::opacity, 0, 1},
          {P::legendRest, Q::opacity, 1, 0},
          {P::legendPressed, Q::opacity, 0, 1}}},
        {"ink",
         capWith(MiniCapMotion::press(PressChoice::inkOnly)),
         {{P::legendRest, Q::opacity, 1, 0}, {P::legendPressed, Q::opacity, 0, 1}}},
        {"wave",
         capWith(MiniCapMotion::wave(0.12)),
         {{P::glow, Q::opacity, 0, 1}, {P::side, Q::opacity, 1, 0}}},
        {"none", capWith(MiniCapMotion::none()), {}},
        // Without a legend an ink press has nothing to change, and a flash still lights the face.
        {"ink, no legend", capWith(MiniCapMotion::press(PressChoice::inkOnly), ""), {}},
        {"flash, no legend",
         capWith(MiniCapMotion::press(PressChoice::flash), ""),
         {{P::flash, Q::opacity, 0, 1}}},
        // Without a side band the sink still moves the body.
        {"sink, no depth",
         capWith(MiniCapMotion::press(PressChoice::sink), "K", 0),
         {{P::body, Q::translationY, 0, 2}, {P::side, Q::translationY, 0, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(miniCapChanges(c.spec), c.changes) << c.name;
}

TEST(MiniCap, OneLoopRestsPressesHoldsAndReturns) {
    const auto linear = [](double t) { return t; };
    const struct {
        double elapsed;
        double progress;
    } cases[] = {
        {-0.5, 0},
        {0, 0},
        {0.5, 0},
        {0.64, 0},
        {0.72, 0.5},
        {0.8, 1},
        {1, 1},
        {1.12, 1},
        {1.36, 0.5},
        // The next period starts again at rest.
        {1.6 + 0.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MiniCapLoop::progress(c.elapsed, linear), c.progress, 1e-9) << c.elapsed;
}

TEST(MiniCap, BacklightCapsFollowTheMode) {
    const Theme theme = BuiltInThemes::ink();
    const MiniCapStyle style(theme, ThemeColor::rgb(0xFF8800));
    const auto wave = TrayArt::lightCaps(BacklightMode::wave, style);
    ASSERT_EQ(wave.size(), 5U);
    const double delays[] = {0.24, 0.12, 0, 0.12, 0.24};
    for (std::size_t i = 0; i < wave.size(); ++i) {
        ASSERT_TRUE(wave[i].motion.isWave());
        EXPECT_NEAR(std::get<MiniCapMotion::Wave>(wave[i].motion.value).delay, delays[i], 1e-12);
        EXPECT_EQ(wave[i].light, style.light);
        EXPECT_FALSE(wave[i].glow);
    }
    for (const auto& cap : TrayArt::lightCaps(BacklightMode::underglow, style)) {
        EXPECT_EQ(cap.glow, style.light);
        EXPECT_TRUE(cap.motion.isNone());
    }
    for (const auto& cap : TrayArt::lightCaps(BacklightMode::off, style)) {
        EXPECT_FALSE(cap.glow);
        EXPECT_EQ(cap.light, TrayArt::unused);
    }
}

TEST(MiniCap, PaletteCapsReadOnTheirOwnColours) {
    const MiniCapStyle style(BuiltInThemes::ink(), ThemeColor::rgb(0xFF8800));
    const Palette palette{"Test", ThemeColor::rgb(0x101010), ThemeColor::rgb(0xF0F0F0),
                          ThemeColor::rgb(0x202020), ThemeColor::rgb(0xEEEEEE)};
    const auto caps = TrayArt::paletteCaps(palette, style);
    ASSERT_EQ(caps.size(), 3U);
    EXPECT_EQ(caps[0].legend, "A");
    EXPECT_EQ(caps[0].legendColour, palette.legend);
    // The modifier in the board's own word.
    EXPECT_EQ(caps[1].legend, "Ctrl");
    // Dark ink on the light modifier colour; the accent's ink reads at 3:1 at least.
    EXPECT_EQ(caps[1].legendColour, (ThemeColor{29 / 255.0, 33 / 255.0, 40 / 255.0, 1}));
    EXPECT_GE(ThemeColor::contrast(caps[2].legendColour, palette.accent), 3.0);
    for (const auto& cap : caps) {
        EXPECT_TRUE(cap.motion.isNone());
        EXPECT_DOUBLE_EQ(cap.radius, style.corners * 0.7);
        EXPECT_DOUBLE_EQ(cap.sideDepth, style.depth * 0.5);
        EXPECT_FALSE(cap.ring);
        EXPECT_FALSE(cap.side);
    }
}

}  // namespace
}  // namespace orvanta
