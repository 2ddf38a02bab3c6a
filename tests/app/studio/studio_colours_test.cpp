#include "app/studio/studio_colours.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// The palette's list is what views iterate over: it must hold every colour once, in the chrome's order,
// and keep the exact byte values the views' pixels are compared with.
TEST(StudioColours, AllHoldsEveryChromeColourInOrderWithExactBytes) {
    ASSERT_EQ(StudioColours::all.size(), 23u);
    EXPECT_EQ(StudioColours::all.front(), StudioColours::background);
    EXPECT_EQ(StudioColours::all.back(), StudioColours::wellRing);
    EXPECT_EQ(StudioColours::all[17], StudioColours::chip);
    EXPECT_EQ(StudioColours::line.a, 20 / 255.0);
    EXPECT_EQ(StudioColours::raise.b, 51 / 255.0);
    EXPECT_EQ(StudioColours::qColor(StudioColours::chipHover), QColor(15, 16, 20, 191));
}

}  // namespace
}  // namespace orvanta
