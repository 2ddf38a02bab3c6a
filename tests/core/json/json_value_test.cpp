#include "core/json/json_value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include "support/cannot_run.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

using orvanta::testing::parsedJSON;

TEST(JSONValue, ParsesEveryKindIntoTheTree) {
    const JSONValue value =
        parsedJSON(R"({"s": "a\u00e9/b", "n": -1.5, "t": true, "o": {"k": null}, "a": [1, "x"]})");
    ASSERT_TRUE(value.isObject());
    EXPECT_EQ(*value.find("s")->asString(), "a\xC3\xA9/b");
    EXPECT_EQ(value.find("n")->asDouble(), -1.5);
    EXPECT_EQ(value.find("t")->asBool(), true);
    EXPECT_TRUE(value.find("o")->find("k")->isNull());
    EXPECT_EQ(*value.find("a"), JSONValue(JSONArray{1, "x"}));
    EXPECT_EQ(value.find("missing"), nullptr);
    EXPECT_EQ(JSONValue("x").find("s"), nullptr);
}

TEST(JSONValue, RefusesBadText) {
    const std::string deepest(JSONValue::maxDepth, '[');
    std::string deepObjects;
    for (std::size_t i = 0; i <= JSONValue::maxDepth; ++i) {
        deepObjects += "{\"a\":";
    }
    const struct {
        std::string text;
        JSONError::Kind error;
    } cases[] = {
        {"", JSONError::malformed},
        {"{", JSONError::malformed},
        {"[1,]", JSONError::malformed},
        {"{\"a\" 1}", JSONError::malformed},
        {"1 2", JSONError::malformed},
        {"NaN", JSONError::malformed},
        {"'x'", JSONError::malformed},
        {"\"tab\there\"", JSONError::malformed},
        {"\"\\ud800\"", JSONError::malformed},  // a lone surrogate escape
        {"\"\xC3\"", JSONError::invalidUTF8},
        {"\"\xC0\xAF\"", JSONError::invalidUTF8},      // overlong "/"
        {"\"\xED\xA0\x80\"", JSONError::invalidUTF8},  // encoded surrogate
        {"\"\xF4\x90\x80\x80\"", JSONError::invalidUTF8},
        {"1e400", JSONError::numberOutOfRange},
        {"[-1e999]", JSONError::numberOutOfRange},
        {deepest + "[" + std::string(JSONValue::maxDepth + 1, ']'), JSONError::tooDeep},
        {std::string(100000, '['), JSONError::tooDeep},
        {deepObjects, JSONError::tooDeep},
    };
    for (const auto& c : cases) {
        auto value = JSONValue::parse(c.text);
        ASSERT_FALSE(value) << c.text.substr(0, 40);
        EXPECT_EQ(value.error().kind, c.error) << c.text.substr(0, 40);
    }
    EXPECT_EQ(message(JSONError::notAJSONValue), "Not a JSON value");
}

TEST(JSONValue, SaysWhereTheTextStoppedBeingJSON) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        JSONError error;
    } cases[] = {
        // A NUL byte ends nothing: what follows it is still part of the text, and the NUL is refused.
        {"{}\0{\"a\": 1}"s, {JSONError::malformed, 2}},
        {"{\"a\": \"x\0y\"}"s, {JSONError::malformed, 8}},
        {"\0"s, {JSONError::malformed, 0}},
        {"[1, 2, x]", {JSONError::malformed, 7}},
        {"\n\n\n}", {JSONError::malformed, 3}},
        {"{\"a\": tru}", {JSONError::malformed, 6}},
        {"\"\\q\"", {JSONError::malformed, 2}},
        {"[1e999]", {JSONError::numberOutOfRange, 1}},
        {"\"\\ud800\\u0041\"", {JSONError::malformed, 13}},
    };
    for (const auto& c : cases) {
        auto value = JSONValue::parse(c.text);
        ASSERT_FALSE(value) << c.text;
        EXPECT_EQ(value.error(), c.error) << c.text << " stopped at " << value.error().offset;
    }
}

TEST(JSONValue, ReadsNumbersAsTheLibraryDid) {
    const struct {
        std::string_view text;
        JSONNumber number;
    } cases[] = {
        {"0", JSONNumber(std::int64_t{0})},
        {"-0", JSONNumber(std::int64_t{0})},
        {"-9223372036854775808", JSONNumber(std::numeric_limits<std::int64_t>::min())},
        {"18446744073709551615", JSONNumber(std::numeric_limits<std::uint64_t>::max())},
        {"18446744073709551616", JSONNumber(18446744073709551616.0)},
        {"-9223372036854775809", JSONNumber(-9223372036854775809.0)},
        {"1.5e3", JSONNumber(1500.0)},
        {"1E-400", JSONNumber(0.0)},
        {"0.0000000000000000000000000001e-300", JSONNumber(0.0)},
        {"4.9e-324", JSONNumber(4.9e-324)},
        {"1797693134862315708145274237317043567980e269", JSONNumber(1.797693134862315708e308)},
    };
    for (const auto& c : cases) {
        auto value = JSONValue::parse(c.text);
        ASSERT_TRUE(value) << c.text;
        ASSERT_TRUE(value->isNumber()) << c.text;
        EXPECT_EQ(*value->asNumber(), c.number) << c.text;
        EXPECT_EQ(value->asNumber()->isInteger(), c.number.isInteger()) << c.text;
    }
}

// Hostile documents are refused by their size before anything is read, and text under the limit is
// read in one pass whatever it holds, so neither costs more than a moment.
TEST(JSONValue, HostileTextIsRefusedQuickly) {
    const auto seconds = [](const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        auto value = JSONValue::parse(text);
        EXPECT_FALSE(value);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (std::size_t megabytes : {50, 100}) {
        std::string lines(megabytes << 20, '\n');
        lines.back() = '!';
        EXPECT_LT(seconds(lines), 1.0) << megabytes << " MB";
        EXPECT_EQ(JSONValue::parse(lines).error(), JSONError::tooLarge);
    }
    std::string underTheLimit(JSONValue::maxDocumentBytes, '\n');
    underTheLimit.back() = '!';
    EXPECT_LT(seconds(underTheLimit), 1.0);
    EXPECT_EQ(JSONValue::parse(underTheLimit).error(),
              (JSONError{JSONError::malformed, JSONValue::maxDocumentBytes - 1}));
    EXPECT_TRUE(JSONValue::parse(R"({"a": [1, 2]})", 13));
    EXPECT_EQ(JSONValue::parse(R"({"a": [1, 2]})", 12).error(), JSONError::tooLarge);
}

TEST(JSONValue, AcceptsTheDeepestAllowedNestingAndALeadingBOM) {
    const std::string text = std::string(JSONValue::maxDepth, '[') + std::string(JSONValue::maxDepth, ']');
    auto value = JSONValue::parse(text);
    ASSERT_TRUE(value);
    auto written = value->write(JSONStyle::compact);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, text);
    EXPECT_EQ(parsedJSON("\xEF\xBB\xBF{}"), JSONValue(JSONObject{}));
}

TEST(JSONValue, RepeatedMemberKeepsTheLastValue) {
    EXPECT_EQ(parsedJSON(R"({"a": 1, "a": {"b": 2}})"), JSONValue(JSONObject{{"a", JSONObject{{"b", 2}}}}));
}

TEST(JSONValue, WritesPrettyTextWithSortedKeysAndPlainSlashes) {
    const JSONValue value = JSONObject{
        {"zeta", JSONArray{1, true, nullptr}},
        {"alpha", "a/b \"q\" \\ \n \x01 \xC3\xA9"},
        {"mid", JSONObject{}},
        {"list", JSONArray{}},
        {"nested", JSONObject{{"y", 0.5}, {"x", -2}}},
    };
    auto written = value.write();
    ASSERT_TRUE(written);
    EXPECT_EQ(*written,
              "{\n"
              "  \"alpha\": \"a/b \\\"q\\\" \\\\ \\n \\u0001 \xC3\xA9\",\n"
              "  \"list\": [],\n"
              "  \"mid\": {},\n"
              "  \"nested\": {\n"
              "    \"x\": -2,\n"
              "    \"y\": 0.5\n"
              "  },\n"
              "  \"zeta\": [\n"
              "    1,\n"
              "    true,\n"
              "    null\n"
              "  ]\n"
              "}");
    EXPECT_EQ(parsedJSON(*written), value);
}

TEST(JSONValue, WritingFailsOnNonFiniteNumbersAndExcessDepth) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const JSONValue& value : {JSONValue(nan), JSONValue(JSONArray{1, JSONObject{{"k", -inf}}})}) {
        auto written = value.write();
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), JSONError::nonFiniteNumber);
        EXPECT_FALSE(value.isEncodable());
    }
    JSONValue deep;
    for (std::size_t i = 0; i <= JSONValue::maxDepth; ++i) {
        deep = JSONArray{std::move(deep)};
    }
    auto written = deep.write();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), JSONError::tooDeep);
}

TEST(JSONValue, NumbersReadBackAsTheSameValue) {
    const double values[] = {0.1,
                             -2.5e-300,
                             1e300,
                             123.0,
                             1e15,
                             -0.0,
                             5e-324,
                             1.0 / 3,
                             9007199254740993.0 * 128,
                             std::numeric_limits<double>::max()};
    for (double v : values) {
        auto written = JSONValue(v).write();
        ASSERT_TRUE(written) << v;
        const JSONValue back = parsedJSON(*written);
        ASSERT_TRUE(back.isNumber()) << *written;
        EXPECT_EQ(*back.asDouble(), v) << *written;
        EXPECT_EQ(std::signbit(*back.asDouble()), std::signbit(v)) << *written;
        EXPECT_EQ(back, JSONValue(v)) << *written;
    }
}

TEST(JSONValue, WholeNumbersKeepAllSixtyFourBits) {
    const JSONValue value = parsedJSON(
        "[9223372036854775807, -9223372036854775808, 18446744073709551615, "
        "9007199254740993]");
    const JSONArray& numbers = *value.asArray();
    EXPECT_EQ(numbers[0].asNumber()->int64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(numbers[1].asNumber()->int64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(numbers[2].asNumber()->uint64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(numbers[2].asNumber()->int64(), std::nullopt);
    EXPECT_EQ(numbers[3].asNumber()->int64(), 9007199254740993);
    // Exact integers stay distinct even where their floats coincide.
    EXPECT_NE(numbers[3], JSONValue(9007199254740992));
    EXPECT_NE(numbers[3], JSONValue(9007199254740992.0));
    EXPECT_EQ(*value.write(JSONStyle::compact),
              "[9223372036854775807,-9223372036854775808,18446744073709551615,9007199254740993]");
    const std::uint64_t flags = 0x8000000000100008ULL;
    EXPECT_EQ(parsedJSON(*JSONValue(flags).write()).asNumber()->uint64(), flags);
}

TEST(JSONValue, EqualityIsStructuralAndHashingAgrees) {
    const JSONValue a = parsedJSON(R"({"x": [1, {"p": "q"}], "y": 0})");
    const JSONValue b = parsedJSON(R"({"y": -0.0, "x": [1.0, {"p": "q"}]})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(JSONValue(0), JSONValue(-0.0));
    EXPECT_EQ(JSONValue(5).hash(), JSONValue(5.0).hash());
    EXPECT_EQ(JSONValue(std::uint64_t{7}), JSONValue(7));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(JSONValue(nan), JSONValue(nan));
    const JSONValue different[] = {JSONValue(),          JSONValue(false),     JSONValue(0),
                                   JSONValue(""),        JSONObject{},         JSONArray{},
                                   JSONArray{nullptr},   JSONArray{1, 2},      JSONArray{2, 1},
                                   JSONObject{{"x", 1}}, JSONObject{{"x", 2}}, JSONObject{{"y", 1}}};
    std::unordered_set<JSONValue> distinct;
    for (std::size_t i = 0; i < std::size(different); ++i) {
        distinct.insert(different[i]);
        for (std::size_t j = 0; j < std::size(different); ++j) {
            EXPECT_EQ(different[i] == different[j], i == j) << i << " " << j;
        }
    }
    EXPECT_EQ(distinct.size(), std::size(different));
}

TEST(JSONValue, CopiesShareNothing) {
    JSONValue original = JSONObject{{"inner", JSONObject{{"k", 1}}}};
    JSONValue copy = original;
    copy.find("inner")->set("k", 2);
    EXPECT_EQ(*original.find("inner")->find("k"), JSONValue(1));
}

TEST(JSONValue, SetBuildsObjectsInPlace) {
    JSONValue value;
    value.set("a", 1);
    value.set("b", JSONObject{}).set("c", "d");
    value.set("a", "replaced");
    EXPECT_EQ(value, JSONValue(JSONObject{{"a", "replaced"}, {"b", JSONObject{{"c", "d"}}}}));
}

TEST(JSONValue, CompactText) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        JSONValue value;
        std::string text;
    } cases[] = {
        {"#12", "#12"},
        {"a/b", "a/b"},
        {nullptr, "null"},
        {true, "true"},
        {JSONObject{{"b", JSONArray{true, nullptr}}, {"a", "x/y"}}, R"({"a":"x/y","b":[true,null]})"},
        {JSONObject{{"k", "a/b"}}, R"({"k":"a/b"})"},
        {JSONArray{1, inf, -inf}, "[1,inf,-inf]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.compactText(), c.text);
    }
}

TEST(JSONValue, Restoring) {
    const UnreadValue five{5, "x"};
    const std::vector<std::string> grid{"plate", "grid"};
    const JSONValue holdsSubstitute = JSONObject{{"plate", JSONObject{{"grid", "x"}, {"w", 1}}}};
    EXPECT_EQ(holdsSubstitute.restoring(five, grid),
              JSONValue(JSONObject{{"plate", JSONObject{{"grid", 5}, {"w", 1}}}}));

    const JSONValue changed = JSONObject{{"plate", JSONObject{{"grid", "y"}}}};
    EXPECT_EQ(changed.restoring(five, grid), changed);
    const JSONValue noPlate = JSONObject{{"other", 1}};
    EXPECT_EQ(noPlate.restoring(five, grid), noPlate);
    EXPECT_EQ(JSONValue(JSONArray{}).restoring(five, grid), JSONValue(JSONArray{}));
    EXPECT_EQ(holdsSubstitute.restoring(five, {}), holdsSubstitute);

    // A null substitute stands for a member the writer left out.
    const UnreadValue dropped{JSONArray{1}, nullptr};
    const std::vector<std::string> key{"k"};
    EXPECT_EQ(JSONValue(JSONObject{}).restoring(dropped, key), JSONValue(JSONObject{{"k", JSONArray{1}}}));
    EXPECT_EQ(JSONValue(JSONObject{{"k", nullptr}}).restoring(dropped, key),
              JSONValue(JSONObject{{"k", JSONArray{1}}}));

    JSONValue moved = holdsSubstitute;
    EXPECT_EQ(std::move(moved).restoring(five, grid), holdsSubstitute.restoring(five, grid));
}

TEST(JSONValue, NumbersIgnoreTheProcessLocale) {
    const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    const char* used = nullptr;
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : locales) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            used = name;
            break;
        }
    }
    if (used == nullptr) {
        ORVANTA_CANNOT_RUN_HERE("no locale with a decimal comma is installed");
    }
    auto written = JSONValue(JSONArray{1.5, 1e-7}).write(JSONStyle::compact);
    auto back = JSONValue::parse("[2.25]");
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, "[1.5,1e-07]");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, JSONValue(JSONArray{2.25}));
}

}  // namespace
}  // namespace orvanta
