#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/gates/gate_failure.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

GateFailure contrastA() {
    GateFailure failure;
    failure.gate = GateFailure::Gate::contrast;
    failure.key = "KeyA";
    failure.ratio = 1.4512345678;
    failure.minimum = 3.0;
    failure.legend = "#FFFFFF";
    failure.cap = "#D8D8D8";
    return failure;
}

GateFailure outsideA() {
    GateFailure failure;
    failure.gate = GateFailure::Gate::legendOutside;
    failure.key = "KeyA";
    failure.capFrame = GateFailure::Frame{0, 2.5, 46, 46};
    failure.legendFrame = GateFailure::Frame{-3.25, 10, 12.5, 0.1};
    return failure;
}

GateFailure blank(std::int64_t colours) {
    GateFailure failure;
    failure.gate = GateFailure::Gate::blank;
    failure.colours = colours;
    return failure;
}

std::set<std::string> keysOf(const JSONValue& json) {
    std::set<std::string> keys;
    for (const auto& [key, value] : *json.asObject()) {
        keys.insert(key);
    }
    return keys;
}

using orvanta::testing::parsedJSON;

TEST(GateFailure, GateNamesAreTheCaseNames) {
    const std::string_view names[] = {"blank",           "legendOutside",   "legendMissing",
                                      "contrast",        "pressedContrast", "pillContrast",
                                      "pillTextOutside", "cheatContrast",   "faceOutside"};
    for (std::string_view name : names) {
        auto gate = gateFromName(name);
        ASSERT_TRUE(gate) << name;
        EXPECT_EQ(rawValue(*gate), name);
    }
    EXPECT_FALSE(gateFromName("Contrast"));
    EXPECT_FALSE(gateFromName(""));
}

TEST(GateFailure, EncodesOnlyPresentFields) {
    EXPECT_EQ(keysOf(toJSON(blank(1))), (std::set<std::string>{"gate", "colours"}));
    EXPECT_EQ(keysOf(toJSON(contrastA())),
              (std::set<std::string>{"gate", "key", "ratio", "minimum", "legend", "cap"}));
    EXPECT_EQ(keysOf(toJSON(outsideA())), (std::set<std::string>{"gate", "key", "capFrame", "legendFrame"}));

    const JSONValue json = toJSON(outsideA());
    EXPECT_EQ(*json.find("gate")->asString(), "legendOutside");
    const JSONArray& frame = *json.find("capFrame")->asArray();
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_EQ(frame[1].asDouble(), 2.5);
    EXPECT_EQ(*toJSON(blank(1)).find("colours")->asNumber()->int64(), 1);
}

TEST(GateFailure, RoundTripsThroughJSONText) {
    GateFailure every = contrastA();
    every.capFrame = GateFailure::Frame{1.25, 2, 3.33, 4.07};
    every.legendFrame = GateFailure::Frame{0, 0, 0, 0};
    every.colours = 3;
    for (const GateFailure& failure : {contrastA(), outsideA(), blank(0), blank(1), every, GateFailure{}}) {
        auto text = toJSON(failure).write(JSONStyle::compact);
        ASSERT_TRUE(text);
        auto back = gateFailureFromJSON(parsedJSON(*text));
        ASSERT_TRUE(back) << *text << ": " << back.error().description;
        EXPECT_EQ(*back, failure) << *text;
    }
}

TEST(GateFailure, ReadingIgnoresUnknownKeysAndNulls) {
    auto extra =
        gateFailureFromJSON(parsedJSON(R"({"gate":"contrast","key":"KeyB","note":[1,2],"ratio":null})"));
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->gate, GateFailure::Gate::contrast);
    EXPECT_EQ(extra->key, "KeyB");
    EXPECT_FALSE(extra->ratio);
    EXPECT_FALSE(extra->minimum);
}

TEST(GateFailure, ReadingRefusesBadValues) {
    const char* refused[] = {
        R"({"key":"KeyA"})",
        R"({"gate":null})",
        R"({"gate":"legibility"})",
        R"({"gate":3})",
        R"({"gate":"contrast","ratio":"2.5"})",
        R"({"gate":"contrast","key":7})",
        R"({"gate":"legendOutside","capFrame":5})",
        R"({"gate":"legendOutside","capFrame":[1,2,3]})",
        R"({"gate":"legendOutside","legendFrame":[1,2,"3",4]})",
        R"({"gate":"blank","colours":1.5})",
        R"({"gate":"blank","colours":"1"})",
        R"(["gate","blank"])",
        // Values no gate produces.
        R"({"gate":"blank","colours":-1})",
        R"({"gate":"blank","colours":21})",
        R"({"gate":"contrast","ratio":-2,"minimum":3})",
        R"({"gate":"contrast","ratio":0.5,"minimum":3})",
        R"({"gate":"contrast","ratio":2,"minimum":22})",
        R"({"gate":"contrast","ratio":1e308,"minimum":3})",
        R"({"gate":"legendOutside","capFrame":[0,0,1e308,46]})",
        R"({"gate":"legendOutside","capFrame":[0,0,-46,46]})",
        R"({"gate":"legendOutside","legendFrame":[-1e7,0,4,4]})",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(gateFailureFromJSON(parsedJSON(text))) << text;
    }
}

TEST(GateFailure, ValuesAtTheEdgesOfWhatGatesProduceRead) {
    const char* read[] = {
        R"({"gate":"blank","colours":0})",
        R"({"gate":"blank","colours":20})",
        R"({"gate":"contrast","ratio":1,"minimum":21})",
        R"({"gate":"legendOutside","capFrame":[-1000,-1000,0,0]})",
    };
    for (const char* text : read) {
        EXPECT_TRUE(gateFailureFromJSON(parsedJSON(text))) << text;
    }
}

// A report is outside input: its texts must not be able to forge lines or steer the terminal.
TEST(GateFailure, SummariesAndRefusalsEscapeControlCharacters) {
    GateFailure forged = contrastA();
    forged.key = "KeyA\ncontrast KeyB 9.00:1 under 3:1";
    forged.legend = "\x1B]0;title\x07#FFF";
    forged.cap =
        "#000\xC2\x9B"
        "31m\\";
    EXPECT_EQ(forged.summary(),
              "contrast KeyA\\x0Acontrast KeyB 9.00:1 under 3:1 1.45:1 under 3:1 "
              "(\\x1B]0;title\\x07#FFF on #000\\u{9B}31m\\\\)");
    auto refused = gateFailureFromJSON(parsedJSON(R"({"gate":"contrast","ratio":"\u001b[2J"})"));
    ASSERT_FALSE(refused);
    // The refusal quotes the value with its control characters escaped too.
    EXPECT_EQ(refused.error().description.find('\x1B'), std::string::npos);
    auto unknownGate = gateFailureFromJSON(parsedJSON(R"({"gate":"\u001b[2J"})"));
    ASSERT_FALSE(unknownGate);
    EXPECT_EQ(unknownGate.error().description, "\"\\x1B[2J\" is not a legibility gate");
}

TEST(GateFailure, Summaries) {
    GateFailure rounding = contrastA();
    rounding.gate = GateFailure::Gate::cheatContrast;
    rounding.ratio = 2.999;
    rounding.minimum = 7.0;
    GateFailure ratioOnly;
    ratioOnly.gate = GateFailure::Gate::contrast;
    ratioOnly.key = "KeyQ";
    ratioOnly.ratio = 2.0;
    ratioOnly.legend = "#000000";
    GateFailure chip;
    chip.gate = GateFailure::Gate::pillContrast;
    chip.key = "chip 2";
    chip.ratio = 4.25;
    chip.minimum = 4.5;
    chip.legend = "#FFFFFF80";
    chip.cap = "#7A8696";
    GateFailure missing;
    missing.gate = GateFailure::Gate::legendMissing;
    missing.key = "KeyZ";
    missing.capFrame = GateFailure::Frame{0, 0, 46, 46};

    const struct {
        GateFailure failure;
        std::string line;
    } cases[] = {
        {contrastA(), "contrast KeyA 1.45:1 under 3:1 (#FFFFFF on #D8D8D8)"},
        {blank(1), "blank 1 colour(s) over 5%"},
        {blank(0), "blank 0 colour(s) over 5%"},
        {rounding, "cheatContrast KeyA 3.00:1 under 7:1 (#FFFFFF on #D8D8D8)"},
        {ratioOnly, "contrast KeyQ"},
        {chip, "pillContrast chip 2 4.25:1 under 4.5:1 (#FFFFFF80 on #7A8696)"},
        {outsideA(), "legendOutside KeyA legend [-3.25, 10.0, 12.5, 0.1] outside cap [0.0, 2.5, 46.0, 46.0]"},
        {missing, "legendMissing KeyZ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.summary(), c.line);
    }
}

}  // namespace
}  // namespace orvanta
