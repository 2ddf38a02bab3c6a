#include "render/legends/symbol_images.h"

#include <gtest/gtest.h>

#include "core/layers/symbol_catalog.h"
#include "legends_test_support.h"
#include "render/symbols/symbol_set.h"
#include "render/symbols/theme_symbols.h"

namespace orvanta {
namespace {

constexpr std::string_view unknown = "no.such.symbol";

TEST(SymbolImages, FilledVariantsOnlyForTheCanvasNames) {
    for (std::string_view name : SymbolImages::filledInCanvas()) {
        const std::string filled = std::string(name) + ".fill";
        EXPECT_EQ(SymbolImages::resolvedName(name), SymbolSet::has(filled) ? filled : std::string(name));
    }
    // A name outside the list stays itself even when the set has a filled variant.
    ASSERT_TRUE(SymbolSet::has("lock.fill"));
    EXPECT_EQ(SymbolImages::resolvedName("lock"), "lock");
    EXPECT_EQ(SymbolImages::resolvedName(unknown), unknown);
}

TEST(SymbolImages, SizesFollowThePointSize) {
    const auto small = SymbolImages::size("globe", 10, 500);
    const auto large = SymbolImages::size("globe", 20, 500);
    ASSERT_TRUE(small && large);
    EXPECT_GT(small->width(), 0);
    EXPECT_NEAR(large->height(), 2 * small->height(), 1e-9);
    EXPECT_EQ(SymbolImages::size(unknown, 10, 500), std::nullopt);
}

TEST(SymbolImages, ImagesAreTintedAndShared) {
    const ThemeColor red{1, 0, 0, 1};
    const auto first = SymbolImages::image("globe", 12, 500, red, 2);
    ASSERT_TRUE(first);
    const QSizeF points = *SymbolImages::size("globe", 12, 500);
    EXPECT_EQ(first->width(), static_cast<int>(std::ceil(points.width() * 2)));
    EXPECT_EQ(first->height(), static_cast<int>(std::ceil(points.height() * 2)));
    EXPECT_EQ(first->devicePixelRatio(), 2);

    // Every inked pixel is the tint.
    int inked = 0;
    for (int y = 0; y < first->height(); ++y) {
        for (int x = 0; x < first->width(); ++x) {
            const QColor pixel = first->pixelColor(x, y);
            if (pixel.alpha() > 200) {
                ++inked;
                EXPECT_GE(pixel.red(), 250);
                EXPECT_LE(pixel.green(), 3);
            }
        }
    }
    EXPECT_GT(inked, 10);

    const auto again = SymbolImages::image("globe", 12, 500, red, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->cacheKey(), first->cacheKey());
    const auto blue = SymbolImages::image("globe", 12, 500, ThemeColor{0, 0, 1, 1}, 2);
    ASSERT_TRUE(blue);
    EXPECT_NE(blue->cacheKey(), first->cacheKey());

    EXPECT_EQ(SymbolImages::image(unknown, 12, 500, red, 2), std::nullopt);
    EXPECT_EQ(SymbolImages::image("globe", 12, 500, red, 0), std::nullopt);
}

// A layer key may name any catalogue symbol: each one shows, from the program's artwork or, for the few
// it has none of, from the icon theme the program falls back to.
TEST(SymbolImages, EveryCatalogueSymbolDraws) {
    ThemeSymbols::useDesktopFallbackTheme();
    const ThemeColor ink{1, 1, 1, 1};
    for (const std::string& name : SymbolCatalog::names()) {
        const auto image = SymbolImages::image(name, 14, 400, ink, 2);
        ASSERT_TRUE(image) << name;
        int inked = 0;
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x) {
                inked += image->pixelColor(x, y).alpha() > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 20) << name;
        EXPECT_TRUE(SymbolSet::has(name) || ThemeSymbols::iconName(name)) << name;
    }
}

}  // namespace
}  // namespace orvanta
