#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "gates_test_support.h"
#include "render/gates/render_gates.h"

namespace orvanta {
namespace {

using gates::testing::blankFailure;
using gates::testing::contrastFailure;
using gates::testing::filled;
using gates::testing::frameOf;
using gates::testing::missingFailure;
using gates::testing::outsideFailure;
using gates::testing::paint;
using Gate = GateFailure::Gate;

// ------------------------------------------------------------------ blank images

TEST(RenderGatesBlank, DominantColours) {
    QImage one = filled(100, 100, 0xFF202020);
    QImage speck = filled(100, 100, 0xFFFFFFFF);
    paint(speck, QRect(0, 0, 100, 4), 0xFF000000);  // 4%
    QImage two = filled(100, 100, 0xFFFFFFFF);
    paint(two, QRect(0, 0, 100, 5), 0xFF000000);  // exactly 5%
    QImage clear = filled(10, 10, 0x00000000);

    const struct {
        const char* name;
        QImage image;
        int colours;
    } cases[] = {
        {"one colour", one, 1},      {"speck under 5%", speck, 1}, {"second colour at 5%", two, 2},
        {"zero-sized", QImage(), 0}, {"transparent", clear, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderGates::dominantColourCount(c.image, 0.05, 8), c.colours) << c.name;
        EXPECT_EQ(RenderGates::isBlank(c.image), c.colours < 2) << c.name;
    }
}

TEST(RenderGatesBlank, BlankFailureCarriesTheCoarseCount) {
    QImage speck = filled(100, 100, 0xFFFFFFFF);
    paint(speck, QRect(0, 0, 100, 4), 0xFF000000);
    QImage two = filled(100, 100, 0xFF1B1D22);
    paint(two, QRect(10, 10, 40, 40), 0xFFE0E0E0);

    const struct {
        const char* name;
        QImage image;
        std::vector<GateFailure> failures;
    } cases[] = {
        {"one colour", filled(64, 32, 0xFF7A8696), {blankFailure(1)}},
        {"speck", speck, {blankFailure(1)}},
        {"zero-sized", QImage(), {blankFailure(0)}},
        {"two colours", two, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderGates::blankFailures(c.image, false), c.failures) << c.name;
    }
}

TEST(RenderGatesBlank, SmoothGradientPassesOnTheCoarsePass) {
    QImage ramp(256, 8, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 8; ++y) {
            ramp.setPixel(x, y, qRgb(x, x, x));
        }
    }
    EXPECT_EQ(RenderGates::dominantColourCount(ramp, 0.05, 8), 0);
    EXPECT_EQ(RenderGates::dominantColourCount(ramp, 0.05, 2), 4);
    EXPECT_TRUE(RenderGates::isBlank(ramp));
    EXPECT_TRUE(RenderGates::blankFailures(ramp, false).empty());
}

TEST(RenderGatesBlank, LayerTagJudgesOnlyTheTopFourBits) {
    // Two greys that differ only below the top four bits, and only below the top two as well.
    QImage image = filled(100, 100, 0xFF808080);
    paint(image, QRect(0, 0, 50, 100), 0xFF8F8F8F);
    EXPECT_EQ(RenderGates::dominantColourCount(image, 0.05, 8), 2);
    EXPECT_EQ(RenderGates::dominantColourCount(image, 0.05, RenderGates::faceBlankBits), 1);
    EXPECT_TRUE(RenderGates::blankFailures(image, false).empty());
    EXPECT_EQ(RenderGates::blankFailures(image, true), (std::vector{blankFailure(1)}));
}

// Colours at and just under the share, among thousands of colours seen once each, in any order: the
// count must not lose a colour that has the share, nor take one that has not.
TEST(RenderGatesBlank, DominantColoursAmongManyInAnyOrder) {
    std::vector<QRgb> pixels;
    const auto add = [&](QRgb colour, int count) { pixels.insert(pixels.end(), count, colour); };
    add(0xFF102030, 6000);
    add(0xFF405060, 1500);
    add(0xFF708090, 1000);  // exactly 5% of 20000
    add(0xFFA0B0C0, 999);
    const int dominant = static_cast<int>(pixels.size());
    for (int i = 0; pixels.size() < 20000; ++i) {
        pixels.push_back(0xFF000000u | static_cast<QRgb>(i * 7 + 1));
    }
    std::vector<QRgb> last(pixels.begin() + dominant, pixels.end());
    last.insert(last.end(), pixels.begin(), pixels.begin() + dominant);
    std::vector<QRgb> shuffled = pixels;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));

    const struct {
        const char* name;
        const std::vector<QRgb>& order;
    } cases[] = {{"first", pixels}, {"last", last}, {"shuffled", shuffled}};
    for (const auto& c : cases) {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 20000; ++i) {
            image.setPixel(i % 200, i / 200, c.order[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(RenderGates::dominantColourCount(image, 0.05, 8), 3) << c.name;
        EXPECT_EQ(RenderGates::dominantColourCount(image, 0.075, 8), 2) << c.name;
        EXPECT_EQ(RenderGates::dominantColourCount(image, 0.3, 8), 1) << c.name;
    }
}

TEST(RenderGatesBlank, BitsAreClamped) {
    QImage image = filled(10, 10, 0xFF000000);
    paint(image, QRect(0, 0, 5, 10), 0xFF808080);
    EXPECT_EQ(RenderGates::dominantColourCount(image, 0.05, 0), 2);   // as 1 bit
    EXPECT_EQ(RenderGates::dominantColourCount(image, 0.05, 99), 2);  // as 8 bits
    paint(image, QRect(0, 0, 5, 10), 0xFF7F7F7F);
    EXPECT_EQ(RenderGates::dominantColourCount(image, 0.05, -3), 1);
}

// ------------------------------------------------------------------ keys

const ThemeColor white = ThemeColor::rgb(0xFFFFFF);
const ThemeColor black = ThemeColor::rgb(0x000000);
const ThemeColor light = ThemeColor::rgb(0xD8D8D8);
const ThemeColor dark = ThemeColor::rgb(0x202020);

KeyColours readable() {
    return KeyColours(dark, white, light, black);
}

TEST(RenderGatesKeys, MissingAndOutsideLegends) {
    const QRectF cap(10, 20, 46, 46);
    const struct {
        const char* name;
        KeyID key;
        std::vector<QRectF> legends;
        std::vector<GateFailure> failures;
    } cases[] = {
        {"no legend", KeyID::keyA, {}, {missingFailure("KeyA", frameOf(10, 20, 46, 46))}},
        {"space needs none", KeyID::space, {}, {}},
        {"legend equal to cap", KeyID::keyA, {cap}, {}},
        {"legend inside", KeyID::keyA, {QRectF(20, 30, 10, 12)}, {}},
        {"two outside give one",
         KeyID::keyB,
         {QRectF(20, 30, 10, 12), QRectF(50, 30, 10.125, 12), QRectF(0, 0, 5, 5)},
         {outsideFailure(Gate::legendOutside, "KeyB", frameOf(10, 20, 46, 46), frameOf(50, 30, 10.13, 12))}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderGates::keyFailures(c.key, cap, c.legends, readable(), 3.0), c.failures) << c.name;
        EXPECT_EQ(RenderGates::legendOutside(cap, c.legends),
                  !c.failures.empty() && c.failures.front().gate == Gate::legendOutside)
            << c.name;
    }
}

TEST(RenderGatesKeys, ContrastAgainstTheWorstSpanColour) {
    const QRectF cap(0, 0, 46, 46);
    const std::vector<QRectF> legend{QRectF(10, 10, 20, 20)};
    const double onLight = ThemeColor::contrast(white, light);
    const double onMid = ThemeColor::contrast(white, ThemeColor::rgb(0xA0A0A0));

    // At rest the span holds a dark and a light colour: the light one is the worst.
    KeyColours twoTone(dark, white, dark, white, std::vector{dark, light, dark}, std::vector<ThemeColor>{});
    auto failures = RenderGates::keyFailures(KeyID::keyA, cap, legend, twoTone, 3.0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], (contrastFailure(Gate::contrast, "KeyA", onLight, 3.0, "#FFFFFF", "#D8D8D8")));
    EXPECT_EQ(failures[0].summary(), "contrast KeyA 1.43:1 under 3:1 (#FFFFFF on #D8D8D8)");

    // Pressed is judged after rest; an equally low later colour does not replace the first.
    KeyColours bothLow(light, white, light, white, std::vector{ThemeColor::rgb(0xA0A0A0)},
                       std::vector{light, ThemeColor{216 / 255.0, 216 / 255.0, 216 / 255.0, 0.5}});
    failures = RenderGates::keyFailures(KeyID::keyS, cap, legend, bothLow, 3.0);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].gate, Gate::contrast);
    EXPECT_EQ(failures[0].ratio, onMid);
    EXPECT_EQ(failures[1].gate, Gate::pressedContrast);
    EXPECT_EQ(failures[1].cap, "#D8D8D8");
    EXPECT_EQ(failures[1].ratio, onLight);

    // A ratio exactly at the minimum passes; empty spans are not judged.
    EXPECT_TRUE(
        RenderGates::keyFailures(KeyID::keyA, cap, legend, KeyColours(light, white, light, white), onLight)
            .empty());
    KeyColours empty(light, white, light, white, std::vector<ThemeColor>{}, std::vector<ThemeColor>{});
    EXPECT_TRUE(RenderGates::keyFailures(KeyID::keyA, cap, legend, empty, 21).empty());
}

TEST(RenderGatesKeys, FramesAreRoundedToHundredthsAwayFromZero) {
    auto failures =
        RenderGates::keyFailures(KeyID::keyA, QRectF(-0.125, 0.125, 45.994, 46.006), {}, readable(), 3);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].capFrame, frameOf(-0.13, 0.13, 45.99, 46.01));
}

TEST(RenderGatesKeys, ContrastFailsOverTheFillsMeanOnTheDesktop) {
    const Fill solid = Fill::solid(light);
    const Fill blend = Fill::linear(white, black);
    const Fill clear = Fill::solid(ThemeColor{1, 1, 1, 0});
    const double desktopRatio = ThemeColor::contrast(white, ThemeColor::rgb(0x7A8696));
    const struct {
        const char* name;
        Fill fill;
        double minimum;
        bool fails;
    } cases[] = {
        {"light cap", solid, 3.0, true},
        {"dark cap", Fill::solid(dark), 3.0, false},
        {"blend judged at its mid grey", blend, 3.0, false},
        {"blend under a higher minimum", blend, 4.5, true},
        {"see-through shows the desktop", clear, desktopRatio, false},
        {"just under the desktop's ratio", clear, std::nextafter(desktopRatio, 21.0), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderGates::contrastFails(white, c.fill, c.minimum), c.fails) << c.name;
    }
}

// ------------------------------------------------------------------ faces

TEST(RenderGatesFaces, FaceContentInsideTheInsetCap) {
    const QRectF cap(0, 0, 46, 46);
    const struct {
        const char* name;
        std::vector<QRectF> faces;
        bool outside;
    } cases[] = {
        {"on the inset edge", {QRectF(1, 1, 44, 44)}, false},
        {"half a point inside the cap's edge", {QRectF(0.5, 10, 20, 20)}, true},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        auto failures = RenderGates::faceFailures(KeyID::keyK, cap, c.faces, std::nullopt, false);
        ASSERT_EQ(failures.size(), c.outside ? 1u : 0u) << c.name;
        if (c.outside) {
            EXPECT_EQ(failures[0], (outsideFailure(Gate::faceOutside, "KeyK", frameOf(0, 0, 46, 46),
                                                   frameOf(0.5, 10, 20, 20))));
        }
    }
}

TEST(RenderGatesFaces, LabelContrastMinimums) {
    const QRectF cap(0, 0, 46, 46);
    const ThemeColor grey = ThemeColor::rgb(0x767676);  // 4.54:1 on white
    const ThemeColor pale = ThemeColor::rgb(0x949494);  // 3.03:1 on white
    const double greyRatio = ThemeColor::contrast(grey, white);
    const double paleRatio = ThemeColor::contrast(pale, white);
    const FaceColours label{grey, white, pale, white, true};
    const FaceColours symbol{white, white, white, white, false};

    EXPECT_TRUE(RenderGates::faceFailures(KeyID::keyC, cap, {}, label, false).empty());
    EXPECT_TRUE(RenderGates::faceFailures(KeyID::keyC, cap, {}, symbol, true).empty());
    EXPECT_EQ(RenderGates::faceFailures(KeyID::keyC, cap, {}, label, true),
              (std::vector<GateFailure>{
                  contrastFailure(Gate::cheatContrast, "KeyC", greyRatio, 7.0, "#767676", "#FFFFFF"),
                  contrastFailure(Gate::pressedContrast, "KeyC", paleRatio, 7.0, "#949494", "#FFFFFF")}));
    const FaceColours swapped{pale, white, grey, white, true};
    auto failures = RenderGates::faceFailures(KeyID::keyC, cap, {}, swapped, false);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].gate, Gate::cheatContrast);
    EXPECT_EQ(failures[0].minimum, 4.5);
}

// ------------------------------------------------------------------ a painted board

// Three caps painted into a picture whose lower half was left empty: the frames and colours are the ones
// the painting used, so the failures are known in full.
TEST(RenderGatesBoard, SyntheticBoardGivesExactlyTheExpectedFailures) {
    QImage board = filled(200, 100, 0xFF1B1D22);
    const QRectF capA(4, 4, 46, 46), capB(54, 4, 46, 46), capC(104, 4, 46, 46);
    const QRectF legendA(16, 12, 20, 24), legendC(116, 12, 20, 24);
    paint(board, capA.toRect(), 0xFF303030);
    paint(board, legendA.toRect(), 0xFFFFFFFF);
    paint(board, capB.toRect(), 0xFF303030);  // no legend at all
    paint(board, capC.toRect(), 0xFFD8D8D8);
    paint(board, legendC.toRect(), 0xFFFFFFFF);  // white on light grey

    const ThemeColor capDark = ThemeColor::rgb(0x303030);
    std::vector<GateFailure> failures = RenderGates::blankFailures(board, false);
    const struct {
        KeyID key;
        QRectF cap;
        std::vector<QRectF> legends;
        KeyColours colours;
    } caps[] = {
        {KeyID::keyA, capA, {legendA}, KeyColours(capDark, white, light, black)},
        {KeyID::keyB, capB, {}, KeyColours(capDark, white, light, black)},
        {KeyID::keyC, capC, {legendC}, KeyColours(light, white, light, black)},
    };
    for (const auto& cap : caps) {
        auto more = RenderGates::keyFailures(cap.key, cap.cap, cap.legends, cap.colours,
                                             RenderGates::contrastMinimum);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    EXPECT_EQ(failures, (std::vector<GateFailure>{
                            missingFailure("KeyB", frameOf(54, 4, 46, 46)),
                            contrastFailure(Gate::contrast, "KeyC", ThemeColor::contrast(white, light), 3.0,
                                            "#FFFFFF", "#D8D8D8")}));

    // The same board with nothing painted on it is blank.
    EXPECT_EQ(RenderGates::blankFailures(filled(200, 100, 0xFF1B1D22), false),
              (std::vector{blankFailure(1)}));
}

// ------------------------------------------------------------------ pill

TEST(RenderGatesPill, CompositeOverBackdrops) {
    const std::vector<ThemeColor> backdrops(RenderGates::pillBackdrops.begin(),
                                            RenderGates::pillBackdrops.end());
    // Half-white glass: white text reads worst over the glass on the lighter desktop backdrop.
    const ThemeColor glass{1, 1, 1, 0.5};
    auto found = RenderGates::pillContrast(white, {glass}, backdrops);
    const ThemeColor overDesktop{(1 + 0x7A / 255.0) / 2, (1 + 0x86 / 255.0) / 2, (1 + 0x96 / 255.0) / 2, 1};
    EXPECT_EQ(found.on, overDesktop);
    EXPECT_EQ(found.ratio, ThemeColor::contrast(white, overDesktop));

    // Without a stack the backdrop is the composite, keeping its own alpha; a tie keeps the first.
    const ThemeColor first{0.5, 0.5, 0.5, 0.25};
    const ThemeColor second{0.5, 0.5, 0.5, 1};
    EXPECT_EQ(RenderGates::pillContrast(white, {}, {first, second}).on, first);

    // No backdrop: the top of the stack alone; nothing at all: the text over itself.
    auto alone = RenderGates::pillContrast(white, {black, dark}, {});
    EXPECT_EQ(alone.on, dark);
    EXPECT_EQ(alone.ratio, ThemeColor::contrast(white, dark));
    EXPECT_EQ(RenderGates::pillContrast(white, {}, {}), (RenderGates::CompositeContrast{1, white}));
}

TEST(RenderGatesPill, NameColourIsJudgedAtTheHigherMinimum) {
    const ThemeColor grey = ThemeColor::rgb(0x767676);  // 4.54:1 on white
    const ThemeColor pale = ThemeColor::rgb(0x8A8A8A);  // about 3.5:1 on white
    const std::vector<PillColourPair> pairs{{grey, {white}}, {pale, {white}}};
    EXPECT_TRUE(RenderGates::pillContrastFailures(3, pairs, grey, {black}).empty());
    auto failures = RenderGates::pillContrastFailures(3, pairs, pale, {black});
    EXPECT_EQ(failures, (std::vector<GateFailure>{contrastFailure(Gate::pillContrast, "chip 3",
                                                                  ThemeColor::contrast(pale, white), 4.5,
                                                                  "#8A8A8A", "#FFFFFF")}));
}

TEST(RenderGatesPill, TextOutsideItsChip) {
    const QRectF chip(10, 5, 80, 30);
    EXPECT_TRUE(RenderGates::pillTextOutside(0, chip, {chip, QRectF(20, 10, 10, 10)}).empty());
    EXPECT_EQ(RenderGates::pillTextOutside(
                  12, chip, {QRectF(20, 10, 10, 10), QRectF(85, 10, 10, 10), QRectF(0, 0, 1, 1)}),
              (std::vector<GateFailure>{outsideFailure(Gate::pillTextOutside, "chip 12",
                                                       frameOf(10, 5, 80, 30), frameOf(85, 10, 10, 10))}));
}

// ------------------------------------------------------------------ pointer effects

TEST(RenderGatesMouse, MeasurementsOverTime) {
    const MouseColours colours{ThemeColor::rgb(0x3478F6), ThemeColor::rgb(0xFF9500),
                               ThemeColor::rgb(0x34C759), ThemeColor::rgb(0xFFCC00)};
    const std::vector<ThemeColor> backdrops{white, black};
    EXPECT_TRUE(RenderGates::mouseContrasts(colours, false, 1, {}).empty());

    const auto start = RenderGates::mouseContrasts(colours, false, 0, backdrops);
    ASSERT_EQ(start.size(), 14u);
    const char* effects[] = {"left ripple",   "left trail dot",   "right ripple", "right trail dot",
                             "middle ripple", "middle trail dot", "halo ring"};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(start[i].effect, effects[i]);
        EXPECT_EQ(start[i].time, 0);
        EXPECT_EQ(start[i].backdrop, white);
        EXPECT_EQ(start[i + 7].backdrop, black);
    }
    // At full opacity an effect shows its own colour or its keyline, whichever stands out more.
    EXPECT_EQ(start[0].ratio, std::max(ThemeColor::contrast(colours.left, white),
                                       ThemeColor::contrast(ThemeColor{0, 0, 0, 0.85}, white)));

    // 0.07 s is 2.8 steps, measured through the third; 0.06 s is 2.4, measured through the second.
    const auto through = RenderGates::mouseContrasts(colours, true, 0.07, backdrops);
    EXPECT_EQ(through.size(), 2u * (6 * 4 + 1));
    EXPECT_DOUBLE_EQ(through[18].time, 0.075);
    EXPECT_EQ(RenderGates::mouseContrasts(colours, true, 0.06, backdrops).size(), 2u * (6 * 3 + 1));

    // Long after the ripple has faded nothing shows against either backdrop.
    const auto faded = RenderGates::mouseFailures(colours, false, 0.6, backdrops);
    ASSERT_FALSE(faded.empty());
    for (const auto& each : faded) {
        EXPECT_LT(each.ratio, RenderGates::mouseContrastMinimum);
        EXPECT_GT(each.time, 0.2) << each.effect;
    }
    EXPECT_EQ(RenderGates::mouseContrasts(colours, false, -1, backdrops).size(), 14u);
    EXPECT_EQ(RenderGates::mouseContrasts(colours, false, std::nan(""), backdrops).size(), 14u);
}

}  // namespace
}  // namespace orvanta
