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
    for (PillFilter filter : allPillFilters())
        EXPECT_EQ(pillFilterFromRawValue(rawValue(filter)), filter);
    EXPECT_FALSE(pillFilterFromRawValue("all"));
    EXPECT_EQ(rawValue(PillFilter::shortcutsAndSpecialKeys), "shortcutsAndSpecialKeys");
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

PillSettings read(std::string_view text) {
    auto json = JSONValue::parse(text);
    EXPECT_TRUE(json) << text;
    auto settings = pillSettingsFromJSON(*json);
    EXPECT_TRUE(settings) << text;
    return settings.value_or(PillSettings());
}

TEST(PillSettingsJSON, EachMemberReadByItself) {
    const struct {
        std::string_view text;
        PillSettings expected;
    } cases[] = {
        {"{}", PillSettings()},
        {R"({"historyLength": 0})", PillSettings(PillFilter::everything, 1, 2.5, 1.0)},
        {R"({"historyLength": 99})", PillSettings(PillFilter::everything, 8, 2.5, 1.0)},
        {R"({"historyLength": "3"})", PillSettings()},
        {R"({"historyLength": 3.5})", PillSettings()},
        {R"({"fadeAfter": 0.2, "scale": 2})", PillSettings(PillFilter::everything, 4, 1.0, 1.25)},
        {R"({"fadeAfter": 12, "scale": 0.5})", PillSettings(PillFilter::everything, 4, 10.0, 0.8)},
        {R"({"fadeAfter": 3.75, "scale": "big"})", PillSettings(PillFilter::everything, 4, 3.75, 1.0)},
        {R"({"filter": "all", "historyLength": 2})", PillSettings(PillFilter::everything, 2, 2.5, 1.0)},
        // A member of a newer release is kept to be written back.
        {R"({"filter": "shortcutsOnly", "extra": true})",
         [] {
             PillSettings kept(PillFilter::shortcutsOnly, 4, 2.5, 1.0);
             kept.extras.emplace("extra", JSONValue(true));
             return kept;
         }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.text), c.expected) << c.text;

    EXPECT_FALSE(pillSettingsFromJSON(JSONValue(JSONArray{})));
}

TEST(PillSettingsJSON, WritesAllFourAndReadsBack) {
    PillSettings settings(PillFilter::shortcutsAndSpecialKeys, 7, 1.25, 0.875);
    JSONValue json = toJSON(settings);
    ASSERT_TRUE(json.asObject());
    EXPECT_EQ(json.asObject()->size(), 4u);
    EXPECT_EQ(*json.find("filter")->asString(), "shortcutsAndSpecialKeys");
    EXPECT_EQ(pillSettingsFromJSON(json), settings);
}

}  // namespace
}  // namespace orvanta
