#include <gtest/gtest.h>

#include <string>

#include "caps_test_support.h"
#include "render/board/pixel_glyphs.h"

namespace orvanta::testing {
namespace {

// The mask's rows as "#" and "." for comparing with hand-tuned glyphs.
std::vector<std::string> rows(const PixelGlyphs::Mask& mask) {
    std::vector<std::string> out;
    for (int y = 0; y < mask.height; ++y) {
        std::string row;
        for (int x = 0; x < mask.width; ++x) {
            row += mask.coverage[static_cast<std::size_t>(y * mask.width + x)] ? '#' : '.';
        }
        out.push_back(row);
    }
    return out;
}

std::vector<std::string> strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

TEST(PixelGlyphs, NothingInkedGivesNoneAndIsRemembered) {
    EXPECT_FALSE(PixelGlyphs::mask("", 14));
    EXPECT_FALSE(PixelGlyphs::mask("   ", 14));
    const std::size_t masks = PixelGlyphs::cachedMasks();
    EXPECT_FALSE(PixelGlyphs::mask("   ", 20));
    EXPECT_EQ(PixelGlyphs::cachedMasks(), masks);
    EXPECT_FALSE(PixelGlyphs::image("   ", 14, 400, {1, 1, 1, 1}));
}

TEST(PixelGlyphs, HandTunedGlyphsComeOutAsDrawn) {
    const struct {
        char character;
        int width, height;
        double originY;
    } cases[] = {{'M', 5, 7, 0}, {'~', 5, 2, 3}, {'*', 5, 5, 1}, {'0', 5, 7, 0}, {'W', 5, 7, 0}};
    for (const auto& k : cases) {
        const auto mask = PixelGlyphs::mask(std::string(1, k.character), 14);
        ASSERT_TRUE(mask) << k.character;
        EXPECT_EQ(mask->width, k.width) << k.character;
        EXPECT_EQ(mask->height, k.height) << k.character;
        EXPECT_EQ(mask->origin.y(), k.originY) << k.character;
        EXPECT_EQ(rows(*mask), strings(PixelGlyphs::handTuned().at(k.character).rows)) << k.character;
    }
}

TEST(PixelGlyphs, FontCharactersBesideAStampedOne) {
    const auto mixed = PixelGlyphs::mask("M1", 14);
    const auto one = PixelGlyphs::mask("1", 14);
    ASSERT_TRUE(mixed);
    ASSERT_TRUE(one);
    // The 1 is drawn by the face to the right of the stamped M.
    EXPECT_GT(mixed->width, 5 + one->width);
    EXPECT_EQ(rows(*mixed)[static_cast<std::size_t>(mixed->height - 1)].substr(0, 5), "#...#");
    // Font capitals are seven cells tall.
    const auto capital = PixelGlyphs::mask("H", 14);
    ASSERT_TRUE(capital);
    EXPECT_EQ(capital->height, 7);
    EXPECT_EQ(capital->origin.y(), 0);
}

TEST(PixelGlyphs, CellSizeScalesWithTheSizeAndTheImageDoesNot) {
    const ThemeColor white{1, 1, 1, 1};
    const auto small = PixelGlyphs::image("K", 20, 400, white);
    const auto large = PixelGlyphs::image("K", 40, 700, white);
    ASSERT_TRUE(small);
    ASSERT_TRUE(large);
    EXPECT_DOUBLE_EQ(small->cell, 20 * PixelGlyphs::capHeightPerPoint() / 7);
    EXPECT_DOUBLE_EQ(large->cell, 2 * small->cell);
    EXPECT_EQ(small->image, large->image);
    EXPECT_EQ(small->image.size(),
              QSize(PixelGlyphs::mask("K", 20)->width, PixelGlyphs::mask("K", 20)->height));
}

TEST(PixelGlyphs, TintIsPremultipliedAndRounded) {
    PixelGlyphs::Mask mask;
    mask.width = 2;
    mask.height = 1;
    mask.coverage = {255, 0};
    const QImage image = PixelGlyphs::tinted(mask, {1, 0, 0, 0.5});
    const auto* pixel = image.constScanLine(0);
    EXPECT_EQ(pixel[0], 128);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 128);
    EXPECT_EQ(pixel[7], 0);
}

TEST(PixelGlyphs, ImageCacheEmptiesWhenFull) {
    const std::size_t masks = PixelGlyphs::cachedMasks();
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(PixelGlyphs::image("A", 14, 400, {i / 1024.0, 0, 0, 1}));
        EXPECT_LE(PixelGlyphs::cachedImages(), PixelGlyphs::imageLimit);
    }
    EXPECT_LT(PixelGlyphs::cachedImages(), PixelGlyphs::imageLimit);
    EXPECT_LE(PixelGlyphs::cachedMasks(), masks + 1);
    EXPECT_TRUE(PixelGlyphs::mask("A", 14));
}

TEST(PixelGlyphs, MaskSourceAnswersTheLayoutsMasks) {
    const PixelGlyphMasks source;
    const auto mask = source.mask("M", 28);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width, 5);
    EXPECT_EQ(mask->height, 7);
    EXPECT_DOUBLE_EQ(mask->cell, PixelGlyphs::cellSize(28));
    EXPECT_FALSE(source.mask("", 28));
}

}  // namespace
}  // namespace orvanta::testing
