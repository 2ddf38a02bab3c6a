#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/json/json_object_reader.h"
#include "core/json/json_value.h"
#include "support/fixtures.h"

namespace orvanta {

enum class Appearance { light, dark, automatic };

std::string_view rawValue(Appearance appearance) {
    switch (appearance) {
        case Appearance::light:
            return "light";
        case Appearance::dark:
            return "dark";
        case Appearance::automatic:
            return "auto";
    }
    return "light";
}

namespace {

constexpr std::array allAppearances{Appearance::light, Appearance::dark, Appearance::automatic};

std::optional<Appearance> appearanceNamed(std::string_view text) {
    for (Appearance appearance : allAppearances) {
        if (rawValue(appearance) == text) {
            return appearance;
        }
    }
    return std::nullopt;
}

using orvanta::testing::parsedJSON;

TEST(JSONObjectReader, AnythingButAnObjectAnswersDefaults) {
    for (const std::optional<JSONValue>& value :
         {std::optional<JSONValue>(), std::optional<JSONValue>(JSONValue()),
          std::optional<JSONValue>(JSONArray{1}), std::optional<JSONValue>("text")}) {
        JSONObjectReader reader(value, "plate");
        EXPECT_EQ(reader.string("s", "d"), "d");
        EXPECT_EQ(reader.integer("i", 7), 7);
        EXPECT_EQ(reader.number("n", 0.5, {0, 1}), 0.5);
        EXPECT_EQ(reader.choice("c", Appearance::dark, appearanceNamed), Appearance::dark);
        EXPECT_EQ(reader.object("o", [] { return JSONValue(); }), std::nullopt);
        EXPECT_EQ(reader.value("v"), std::nullopt);
        EXPECT_TRUE(reader.unread().empty());
        EXPECT_TRUE(reader.extras().empty());
    }
}

TEST(JSONObjectReader, PathsAreDottedFromTheRoot) {
    JSONObjectReader root(parsedJSON(R"({"plate": {"grid": 5}})"));
    EXPECT_EQ(root.pathOf("grid"), "grid");
    JSONObjectReader plate(root.value("plate"), root.pathOf("plate"));
    EXPECT_EQ(plate.path(), "plate");
    EXPECT_EQ(plate.pathOf("grid"), "plate.grid");
    EXPECT_EQ(plate.object("grid", [] { return JSONValue(JSONObject{}); }), std::nullopt);
    root.absorb(plate.unread());
    ASSERT_EQ(root.unread().size(), 1u);
    EXPECT_EQ(root.unread().at("plate.grid"), (UnreadValue{5, JSONObject{}}));
}

TEST(JSONObjectReader, Strings) {
    JSONObjectReader reader(parsedJSON(R"({"num": 5, "nul": null, "text": "t", "yes": true, "arr": ["a"]})"));
    EXPECT_EQ(reader.string("num", "x"), "x");
    EXPECT_EQ(reader.string("nul", "x"), "x");
    EXPECT_EQ(reader.string("text", "x"), "t");
    EXPECT_EQ(reader.string("missing", "x"), "x");
    EXPECT_EQ(reader.optionalString("nul", "d"), std::nullopt);
    EXPECT_EQ(reader.optionalString("text"), "t");
    EXPECT_EQ(reader.optionalString("missing", "d"), "d");
    EXPECT_EQ(reader.optionalString("yes"), std::nullopt);
    EXPECT_EQ(reader.optionalString("arr", "d"), "d");

    const UnreadValues expected{
        {"num", {5, "x"}},
        {"nul", {nullptr, "x"}},
        {"yes", {true, nullptr}},
        {"arr", {JSONArray{"a"}, "d"}},
    };
    EXPECT_EQ(reader.unread(), expected);
}

TEST(JSONObjectReader, Integers) {
    JSONObjectReader reader(parsedJSON(
        R"({"a": 2.9, "b": -2.9, "c": 1e300, "d": "12", "e": null, "f": -1e300, "g": 9007199254740993,
            "h": 1.8446744073709552e19, "i": 50})"));
    const ClosedRange hundreds{100, 900};
    EXPECT_EQ(reader.integer("a", 0), 2);
    EXPECT_EQ(reader.integer("b", 0), -2);
    EXPECT_EQ(reader.integer("c", 0, hundreds), 900);
    EXPECT_EQ(reader.integer("c", 0), 9007199254740992);
    EXPECT_EQ(reader.integer("f", 0), -9007199254740992);
    EXPECT_EQ(reader.integer("d", 3), 3);
    EXPECT_EQ(reader.integer("e", 3), 3);
    EXPECT_EQ(reader.integer("missing", 5, hundreds), 5);
    EXPECT_EQ(reader.integer("i", 0, hundreds), 100);
    // A wide range lets a whole number through exactly; a float too large for 64 bits gives the default.
    const ClosedRange wide{-9.3e18, 9.3e18};
    EXPECT_EQ(reader.integer("g", 0, wide), 9007199254740993);
    EXPECT_EQ(reader.integer("h", -1, {0, 1e20}), -1);

    const UnreadValues expected{{"d", {"12", 3}}, {"e", {nullptr, 3}}};
    EXPECT_EQ(reader.unread(), expected);
}

TEST(JSONObjectReader, Numbers) {
    JSONObjectReader reader(parsedJSON(R"({"big": 40, "low": -3, "text": "1", "ok": 0.25})"));
    const ClosedRange range{0, 12};
    EXPECT_EQ(reader.number("big", 1, range), 12);
    EXPECT_EQ(reader.number("low", 1, range), 0);
    EXPECT_EQ(reader.number("ok", 1, range), 0.25);
    EXPECT_EQ(reader.number("missing", 40, range), 12);  // the default is clamped too
    EXPECT_EQ(reader.number("text", 0.5), 0.5);
    EXPECT_EQ(reader.unread(), (UnreadValues{{"text", {"1", 0.5}}}));

    EXPECT_EQ(ClosedRange(0, 1).clamp(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(JSONObjectReader, NonFiniteNumbersFallBackSilently) {
    const double inf = std::numeric_limits<double>::infinity();
    JSONObjectReader reader(JSONObject{{"inf", inf}, {"nan", std::numeric_limits<double>::quiet_NaN()}});
    EXPECT_EQ(reader.number("inf", 2), 2);
    EXPECT_EQ(reader.number("nan", 2, {0, 1}), 1);
    EXPECT_EQ(reader.integer("inf", 4), 4);
    EXPECT_EQ(reader.integer("nan", 4), 4);
    EXPECT_TRUE(reader.unread().empty());
}

TEST(JSONObjectReader, Choices) {
    JSONObjectReader reader(parsedJSON(R"({"a": "auto", "b": "Dark", "c": 3, "d": null})"));
    EXPECT_EQ(reader.choice("a", Appearance::light, appearanceNamed), Appearance::automatic);
    EXPECT_EQ(reader.choice("b", Appearance::light, appearanceNamed), Appearance::light);
    EXPECT_EQ(reader.choice("c", Appearance::dark, std::span<const Appearance>(allAppearances)),
              Appearance::dark);
    EXPECT_EQ(reader.choice("d", Appearance::automatic, allAppearances), Appearance::automatic);
    EXPECT_EQ(reader.choice("missing", Appearance::dark, appearanceNamed), Appearance::dark);
    const UnreadValues expected{
        {"b", {"Dark", "light"}},
        {"c", {3, "dark"}},
        {"d", {nullptr, "auto"}},
    };
    EXPECT_EQ(reader.unread(), expected);
}

TEST(JSONObjectReader, Objects) {
    JSONObjectReader reader(parsedJSON(R"({"o": {"k": 1}, "n": null, "s": "x"})"));
    int calls = 0;
    auto readAs = [&calls] {
        ++calls;
        return JSONValue(JSONObject{{"default", true}});
    };
    EXPECT_EQ(reader.object("o", readAs), JSONValue(JSONObject{{"k", 1}}));
    EXPECT_EQ(reader.object("missing", readAs), std::nullopt);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(reader.object("n", readAs), std::nullopt);
    EXPECT_EQ(reader.object("s", readAs), std::nullopt);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reader.unread().at("s"), (UnreadValue{"x", JSONObject{{"default", true}}}));
    EXPECT_EQ(reader.unread().at("n").raw, JSONValue());
}

struct Size {
    double width = 0;
    bool operator==(const Size&) const = default;
};

enum class SizeError { refused };

TEST(JSONObjectReader, Parts) {
    JSONObjectReader reader(parsedJSON(R"({"good": {"w": 2}, "odd": [1], "nul": null, "bad": {"w": -1}})"),
                            "doc");
    auto toJSON = [](const Size& size) { return JSONValue(JSONObject{{"w", size.width}}); };
    std::string seenPath;
    auto read = [&seenPath](const JSONValue& value, const std::string& path) -> std::optional<Size> {
        seenPath = path;
        if (!value.isObject()) {
            return std::nullopt;
        }
        return Size{JSONObjectReader(value, path).number("w", 0)};
    };
    EXPECT_EQ(reader.part("good", Size{1}, toJSON, read), Size{2});
    EXPECT_EQ(seenPath, "doc.good");
    EXPECT_EQ(reader.part("odd", Size{1}, toJSON, read), Size{1});
    EXPECT_EQ(reader.part("odd", std::nullopt, toJSON, read), std::nullopt);
    EXPECT_EQ(reader.unread().at("doc.odd"),
              (UnreadValue{JSONArray{1}, nullptr}));  // the later read replaced it
    seenPath.clear();
    EXPECT_EQ(reader.part("nul", Size{1}, toJSON, read), Size{1});
    EXPECT_EQ(reader.part("missing", Size{1}, toJSON, read), Size{1});
    EXPECT_EQ(seenPath, "");
    EXPECT_EQ(reader.unread().size(), 1u);

    auto failing = [](const JSONValue& value,
                      const std::string&) -> std::expected<std::optional<Size>, SizeError> {
        const double width = *value.find("w")->asDouble();
        if (width < 0) {
            return std::unexpected(SizeError::refused);
        }
        return Size{width};
    };
    auto good = reader.part("good", std::nullopt, toJSON, failing);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, Size{2});
    auto bad = reader.part("bad", Size{1}, toJSON, failing);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), SizeError::refused);
}

TEST(JSONObjectReader, MarkUnreadKeepsOnlyWritableValues) {
    JSONObjectReader reader(JSONObject{}, "p");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    reader.markUnread("a", nan, 1);
    reader.markUnread("b", JSONArray{1, JSONObject{{"x", nan}}}, 1);
    EXPECT_TRUE(reader.unread().empty());
    reader.markUnread("c", "first", 1);
    reader.markUnread("c", "second", 2);
    EXPECT_EQ(reader.unread(), (UnreadValues{{"p.c", {"second", 2}}}));
    EXPECT_EQ(reader.known(), (std::set<std::string, std::less<>>{"a", "b", "c"}));

    reader.absorb({{"p.c", {"nested", 3}}, {"p.q.r", {4, 5}}});
    EXPECT_EQ(reader.unread().at("p.c"), (UnreadValue{"nested", 3}));
    EXPECT_EQ(reader.unread().size(), 2u);
}

TEST(JSONObjectReader, ExtrasAreTheMembersNeverAskedFor) {
    JSONObjectReader reader(parsedJSON(R"({"read": 1, "kept": {"deep": [1, null]}, "odd": "x", "n": null})"));
    reader.integer("read", 0);
    reader.string("absent", "");
    reader.value("odd");
    EXPECT_EQ(reader.extras(),
              (JSONObject{{"kept", JSONObject{{"deep", JSONArray{1, nullptr}}}}, {"n", nullptr}}));
    EXPECT_EQ(reader.known(), (std::set<std::string, std::less<>>{"absent", "odd", "read"}));
    EXPECT_TRUE(reader.unread().empty());
}

// The whole cycle a codec runs: read tolerantly, write what it knows over the extras, restore.
TEST(JSONObjectReader, UnreadValuesComeBackWhenWritten) {
    JSONObjectReader reader(parsedJSON(R"({"name": 5, "mode": "Bright", "future": {"x": 1}, "size": 99})"));
    const std::string name = reader.string("name", "x");
    const Appearance mode = reader.choice("mode", Appearance::dark, appearanceNamed);
    const double size = reader.number("size", 10, {0, 50});

    JSONValue written = reader.extras();
    written.set("name", name);
    written.set("mode", rawValue(mode));
    written.set("size", size);
    for (const auto& [path, unread] : reader.unread()) {
        written = std::move(written).restoring(unread, std::vector<std::string>{path});
    }
    EXPECT_EQ(written, parsedJSON(R"({"name": 5, "mode": "Bright", "future": {"x": 1}, "size": 50})"));
}

}  // namespace
}  // namespace orvanta
