#include "core/faces/cheatsheet_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvanta {
namespace {

TEST(CheatsheetSettings, HoldDelaySnapsToTheNearestOfferedDelay) {
    const struct {
        double given, stored;
    } cases[] = {
        {0.2, 0.2},
        {0.8, 0.8},
        {0.45, 0.4},
        {0.3, 0.2},  // a tie keeps the smaller
        {0.5, 0.4},
        {0.7, 0.6},
        {0.75, 0.8},
        {1.5, 0.8},
        {-3, 0.2},
        {1e17, 0.8},  // every distance rounds to the same double here
        {-1e300, 0.2},
        {std::numeric_limits<double>::infinity(), 0.4},
        {-std::numeric_limits<double>::infinity(), 0.4},
        {std::nan(""), 0.4},
    };
    for (const auto& c : cases) {
        CheatsheetSettings settings;
        settings.setHoldDelay(c.given);
        EXPECT_EQ(settings.holdDelay(), c.stored) << c.given;
        EXPECT_EQ(CheatsheetSettings(FillMode::blank, OptionHold::shortcuts, c.given).holdDelay(), c.stored)
            << c.given;
    }
}

TEST(CheatsheetSettings, RawValues) {
    EXPECT_EQ(fillModeFromRawValue("visible"), FillMode::visible);
    EXPECT_EQ(fillModeFromRawValue("dimmed"), FillMode::dimmed);
    EXPECT_EQ(fillModeFromRawValue("blank"), FillMode::blank);
    EXPECT_EQ(fillModeFromRawValue("Blank"), std::nullopt);
    EXPECT_EQ(optionHoldFromRawValue("characters"), OptionHold::characters);
    EXPECT_EQ(optionHoldFromRawValue("shortcuts"), OptionHold::shortcuts);
    EXPECT_EQ(optionHoldFromRawValue(""), std::nullopt);
}

TEST(CheatsheetSettings, DecodingFallsBackMemberByMember) {
    const CheatsheetSettings defaults(FillMode::dimmed, OptionHold::characters, 0.4);
    const struct {
        const char* json;
        CheatsheetSettings expected;
    } cases[] = {
        {R"({})", defaults},
        {R"({"fill": "sparkly", "holdDelay": "0.6"})", defaults},
        {R"({"fill": 1, "optionHold": true, "holdDelay": null})", defaults},
        {R"({"holdDelay": 0.75})", {FillMode::dimmed, OptionHold::characters, 0.8}},
        {R"({"fill": "blank", "optionHold": "shortcuts", "holdDelay": 0.6})",
         {FillMode::blank, OptionHold::shortcuts, 0.6}},
        {R"({"fill": "visible", "optionHold": "emoji", "holdDelay": 1e300})",
         {FillMode::visible, OptionHold::characters, 0.8}},
    };
    for (const auto& c : cases) {
        auto json = JSONValue::parse(c.json);
        ASSERT_TRUE(json) << c.json;
        auto settings = cheatsheetSettingsFromJSON(*json);
        ASSERT_TRUE(settings) << c.json;
        EXPECT_EQ(*settings, c.expected) << c.json;
    }
}

TEST(CheatsheetSettings, OnlyANonObjectFailsToDecode) {
    for (const JSONValue& json : {JSONValue("dimmed"), JSONValue(0.4), JSONValue(JSONArray{}), JSONValue()}) {
        auto settings = cheatsheetSettingsFromJSON(json);
        ASSERT_FALSE(settings) << json.compactText();
        EXPECT_EQ(settings.error().kind, DecodeError::Kind::typeMismatch);
    }
}

TEST(CheatsheetSettings, EncodesAllThreeMembersAndReadsThemBack) {
    const CheatsheetSettings settings(FillMode::blank, OptionHold::shortcuts, 0.6);
    const JSONValue json = toJSON(settings);
    JSONObject expected;
    expected.emplace("fill", "blank");
    expected.emplace("optionHold", "shortcuts");
    expected.emplace("holdDelay", 0.6);
    EXPECT_EQ(json, JSONValue(expected));
    EXPECT_EQ(cheatsheetSettingsFromJSON(json), settings);
}

}  // namespace
}  // namespace orvanta
