#include "core/pill/pill_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvanta {
namespace {

TEST(PillSettings, SettersClampEveryPath) {
    PillSettings settings;
    EXPECT_EQ(settings, PillSettings(PillFilter::everything, 4, 2.5, 1.0));

    settings.setHistoryLength(-5);
    EXPECT_EQ(settings.historyLength(), 1);
    settings.setHistoryLength(99);
    EXPECT_EQ(settings.historyLength(), 8);

    settings.setFadeAfter(std::nan(""));
    EXPECT_EQ(settings.fadeAfter(), 2.5);
    settings.setFadeAfter(0.25);
    EXPECT_EQ(settings.fadeAfter(), 1.0);
    settings.setFadeAfter(3.75);
    EXPECT_EQ(settings.fadeAfter(), 3.75);

    settings.setScale(std::numeric_limits<double>::infinity());
    EXPECT_EQ(settings.scale(), 1.0);
    settings.setScale(2);
    EXPECT_EQ(settings.scale(), 1.25);
    settings.setScale(0.5);
    EXPECT_EQ(settings.scale(), 0.8);

    // The memberwise initialiser clamps too.
    EXPECT_EQ(PillSettings(PillFilter::shortcutsOnly, 0, 12, 0.5),
              PillSettings(PillFilter::shortcutsOnly, 1, 10, 0.8));
}

TEST(PillFilter, TextValues) {
    for (PillFilter filter : allPillFilters()) EXPECT_EQ(pillFilterFromRawValue(rawValue(filter)), filter);
    EXPECT_FALSE(pillFilterFromRawValue("all"));
    EXPECT_EQ(rawValue(PillFilter::shortcutsAndSpecialKeys), "shortcutsAndSpecialKeys");
}

}  // namespace
}  // namespace orvanta
