#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/theme/theme_codec.h"
#include "support/fixtures.h"

using namespace orvanta;

namespace {

std::string fixture(std::string_view name) {
    return orvanta::testing::fixture("theme/" + std::string(name));
}

using orvanta::testing::parsedJSON;

Theme decoded(std::string_view text) {
    auto theme = ThemeCodec::decode(text);
    EXPECT_TRUE(theme) << text;
    return theme ? *theme : Theme::defaults();
}

// The theme's file form as a tree, the way a file written now would read back.
JSONValue written(const Theme& theme) {
    auto text = ThemeCodec::encode(theme);
    EXPECT_TRUE(text);
    return text ? parsedJSON(*text) : JSONValue();
}

const JSONValue& at(const JSONValue& tree, std::initializer_list<std::string_view> path) {
    static const JSONValue missing = JSONValue("<missing>");
    const JSONValue* node = &tree;
    for (std::string_view key : path) {
        node = node->find(key);
        if (node == nullptr) {
            return missing;
        }
    }
    return *node;
}

// Every member of `original`, at every depth, is in `tree` with the same value.
void expectHolds(const JSONValue& tree, const JSONValue& original, const std::string& path = "") {
    const JSONObject* members = original.asObject();
    if (members == nullptr || !tree.isObject()) {
        EXPECT_EQ(tree, original) << path;
        return;
    }
    for (const auto& [key, value] : *members) {
        const JSONValue* member = tree.find(key);
        ASSERT_NE(member, nullptr) << path << "." << key;
        expectHolds(*member, value, path + "." + key);
    }
}

}  // namespace

TEST(ThemeCodec, NameAloneTakesEveryDefault) {
    const Theme theme = decoded(R"({"name":"N"})");
    Theme expected = Theme::defaults();
    expected.name = "N";
    EXPECT_TRUE(theme == expected);

    const JSONValue tree = written(theme);
    for (const char* key : {"version", "id", "name", "family", "basedOn", "plate", "caps", "legends", "press",
                            "lockLight", "pill", "cheatsheet", "backlight", "sound", "mouse", "overrides"}) {
        EXPECT_NE(tree.find(key), nullptr) << key;
    }
    EXPECT_EQ(tree.asObject()->size(), 16u);
    EXPECT_EQ(at(tree, {"id"}), JSONValue("untitled"));
    EXPECT_EQ(at(tree, {"family"}), JSONValue("Custom"));
    for (const char* key : {"basedOn", "sound", "mouse"}) {
        EXPECT_TRUE(at(tree, {key}).isNull()) << key;
    }
    EXPECT_EQ(at(tree, {"overrides"}), JSONValue(JSONObject{}));
    EXPECT_EQ(at(tree, {"plate", "fill"}), parsedJSON(R"({"top":"#E9EBEF","bottom":"#CFD3DA"})"));
    EXPECT_EQ(at(tree, {"plate", "shadow"}), parsedJSON(R"({"color":"#050A1E59","radius":40,"x":0,"y":18})"));
}

TEST(ThemeCodec, Versions) {
    EXPECT_EQ(ThemeCodec::decode(R"({"name":"N","version":0})"),
              std::unexpected(ThemeError::unsupportedVersion(0)));
    EXPECT_EQ(ThemeCodec::decode(R"({"name":"N","version":-1})"),
              std::unexpected(ThemeError::unsupportedVersion(-1)));
    EXPECT_EQ(ThemeCodec::decode(R"({"name":"N","version":-1e300})"),
              std::unexpected(ThemeError::unsupportedVersion(-9007199254740992)));

    const Theme later = decoded(R"({"name":"N","version":2})");
    EXPECT_EQ(later.version, 2);
    EXPECT_EQ(at(written(later), {"version"}), JSONValue(2));
    EXPECT_EQ(decoded(R"({"name":"N","version":1.9})").version, 1);

    Theme text = decoded(R"({"name":"N","version":"2"})");
    EXPECT_EQ(text.version, 1);
    EXPECT_EQ(at(written(text), {"version"}), JSONValue("2"));
    text.version = 3;
    EXPECT_EQ(at(written(text), {"version"}), JSONValue(3));
}

TEST(ThemeCodec, UnusableIDsAreReplacedNotCarried) {
    for (const char* json :
         {R"({"name":"N","id":"Ocean Blue"})", R"({"name":"N","id":7})", R"({"name":"N","id":"a--b"})"}) {
        const Theme theme = decoded(json);
        EXPECT_EQ(theme.id, "untitled") << json;
        EXPECT_TRUE(theme.unread.empty()) << json;
        EXPECT_EQ(at(written(theme), {"id"}), JSONValue("untitled")) << json;
    }
    EXPECT_EQ(decoded(R"({"name":"N","id":"mine-0a1b2c3d"})").id, "mine-0a1b2c3d");
}

TEST(ThemeCodec, Names) {
    for (const char* json :
         {R"({"name":"   "})", R"({"name":5})", R"({"name":null})", R"({})", R"({"name":"\u200b\t"})"}) {
        EXPECT_EQ(ThemeCodec::decode(json), std::unexpected(ThemeError::missingName())) << json;
    }
    const std::string seventy(70, 'n');
    EXPECT_EQ(decoded(R"({"name":")" + seventy + "\"}").name, std::string(60, 'n'));

    const Theme family = decoded(R"({"name":"N","family":"  \t "})");
    EXPECT_EQ(family.family, "Custom");
    EXPECT_EQ(decoded(R"({"name":"N","family":" Sea\nside "})").family, "Seaside");
}

TEST(ThemeCodec, RefusalsCarryFieldAndValue) {
    const struct {
        const char* json;
        ThemeError error;
    } cases[] = {
        {R"({"name":"N","caps":{"alpha":"red"}})", ThemeError::badColor("caps.alpha", "red")},
        {R"({"name":"N","caps":{"alpha":{"top":"#FFFFFF","bottom":3}}})",
         ThemeError::badColor("caps.alpha.bottom", "3")},
        {R"({"name":"N","lockLight":null})", ThemeError::badColor("lockLight", "null")},
        {R"({"name":"N","mouse":{"left":null}})", ThemeError::badColor("mouse.left", "null")},
        {R"({"name":"N","caps":{"side":{"a/b":1}}})", ThemeError::badColor("caps.side", R"({"a/b":1})")},
        {R"({"name":"N","caps":{"ring":"#12"}})", ThemeError::badColor("caps.ring", "#12")},
        {R"({"name":"N","plate":{"frame":{"color":"blue","width":1}}})",
         ThemeError::badColor("plate.frame.color", "blue")},
        {R"({"name":"N","plate":{"grid":{"color":1,"spacing":8,"lineWidth":1}}})",
         ThemeError::badColor("plate.grid.color", "1")},
        {R"({"name":"N","legends":{"glow":{"color":"glow"}}})",
         ThemeError::badColor("legends.glow.color", "glow")},
        {R"({"name":"N","backlight":{"color":true}})", ThemeError::badColor("backlight.color", "true")},
        {R"({"name":"N","overrides":{"KeyA":{"legend":"white"}}})",
         ThemeError::badColor("overrides.KeyA.legend", "white")},
        {R"({"name":"N","overrides":{"KeyA":{"cap":{"top":"x","bottom":"#000"}}}})",
         ThemeError::badColor("overrides.KeyA.cap.top", "x")},
        {"[1]", ThemeError::notJSON()},
        {"42", ThemeError::notJSON()},
        {R"("name")", ThemeError::notJSON()},
        {R"({"name":"N",})", ThemeError::notJSON()},
        {"", ThemeError::notJSON()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThemeCodec::decode(c.json), std::unexpected(c.error)) << c.json;
    }
}

TEST(ThemeCodec, FirstRefusalInReadingOrderWins) {
    EXPECT_EQ(ThemeCodec::decode(fixture("bad_plate_fill_and_lock_light.orvantatheme")),
              std::unexpected(ThemeError::badColor("plate.fill", "#GGGGGG")));
    EXPECT_EQ(ThemeCodec::decode(fixture("bad_lock_light_no_name.orvantatheme")),
              std::unexpected(ThemeError::badColor("lockLight", "#123456789")));
    EXPECT_EQ(ThemeCodec::decode(R"({"version":0,"lockLight":"x"})"),
              std::unexpected(ThemeError::unsupportedVersion(0)));
}

TEST(ThemeCodec, SizeLimit) {
    const std::string head = R"({"name":"Big","pad":")";
    std::string exact = head + std::string(ThemeCodec::maxFileBytes - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(exact.size(), ThemeCodec::maxFileBytes);
    EXPECT_TRUE(ThemeCodec::decode(exact));
    exact.insert(head.size(), "x");
    EXPECT_EQ(ThemeCodec::decode(exact), std::unexpected(ThemeError::tooLarge()));
}

// A file nested beyond what the JSON reader takes, or holding bytes that are not UTF-8, is a file
// that is not JSON: refused, never a crash and never read in part.
TEST(ThemeCodec, DeepOrMalformedTextIsNotJSON) {
    EXPECT_EQ(ThemeCodec::decode(fixture("deep_nesting.orvantatheme")),
              std::unexpected(ThemeError::notJSON()));
    EXPECT_EQ(ThemeCodec::decode(fixture("invalid_utf8.orvantatheme")),
              std::unexpected(ThemeError::notJSON()));
    const std::string deepMember =
        R"({"name":"N","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(ThemeCodec::decode(deepMember), std::unexpected(ThemeError::notJSON()));
    EXPECT_EQ(ThemeCodec::decode(std::string_view("{\"name\":\"N\0\"}", 13)),
              std::unexpected(ThemeError::notJSON()));
}

TEST(ThemeCodec, NumbersAreClamped) {
    const Theme theme = decoded(
        R"({"name":"N","caps":{"gap":40,"depth":-3},"legends":{"weight":950.7,"size":1e300},)"
        R"("plate":{"corners":[70,4,4,4],"padding":0,"shadow":{"radius":-1,"x":99,"y":-99}},"press":{"fadeMs":5000}})");
    EXPECT_EQ(theme.caps.gap, 12);
    EXPECT_EQ(theme.caps.depth, 0);
    EXPECT_EQ(theme.legends.weight, 900);
    EXPECT_EQ(theme.legends.size, 30);
    EXPECT_EQ(theme.plate.corners, (CornerRadii{60, 4, 4, 4}));
    EXPECT_EQ(theme.plate.padding, 2);
    EXPECT_EQ(theme.plate.shadow, (Shadow{ThemeColor{0, 0, 0, 1}, 0, 60, -60, {}}));
    EXPECT_EQ(theme.press.fadeMs, 2000);
    EXPECT_TRUE(theme.unread.empty());
    const JSONValue tree = written(theme);
    EXPECT_EQ(at(tree, {"caps", "gap"}), JSONValue(12));
    EXPECT_EQ(at(tree, {"legends", "weight"}), JSONValue(900));
    EXPECT_EQ(decoded(R"({"name":"N","legends":{"weight":450.9}})").legends.weight, 450);
}

TEST(ThemeCodec, OptionalMembersAndNull) {
    const Theme theme = decoded(R"({"name":"N","caps":{"ring":null},"sound":null,"mouse":null,)"
                                R"("plate":{"shadow":null,"frame":null,"corners":null},"basedOn":null})");
    EXPECT_EQ(theme.caps.ring, std::nullopt);
    EXPECT_EQ(theme.sound, std::nullopt);
    EXPECT_EQ(theme.mouse, std::nullopt);
    EXPECT_EQ(theme.plate.shadow, std::nullopt);
    EXPECT_TRUE(theme.unread.empty());
    EXPECT_TRUE(at(written(theme), {"plate", "shadow"}).isNull());

    const Theme override = decoded(R"({"name":"N","overrides":{"KeyA":{"cap":null,"legend":null}}})");
    ASSERT_EQ(override.overrides.size(), 1u);
    EXPECT_EQ(override.overrides.at(KeyID::keyA), (KeyOverride{std::nullopt, std::nullopt, {}}));
    EXPECT_EQ(at(written(override), {"overrides", "KeyA"}), JSONValue(JSONObject{}));
}

TEST(ThemeCodec, UnreadValuesAreWrittenBackWhileUnchanged) {
    const std::string text = fixture("unread_values.orvantatheme");
    const JSONValue original = parsedJSON(text);
    Theme theme = decoded(text);

    EXPECT_EQ(theme.version, 1);
    EXPECT_EQ(theme.family, "Custom");
    EXPECT_EQ(theme.pill, PillStyle::light);
    EXPECT_TRUE(theme.plate == Theme::defaults().plate);
    EXPECT_EQ(theme.caps.alpha, Theme::defaults().caps.alpha);
    EXPECT_EQ(theme.caps.gap, 5);
    EXPECT_EQ(theme.sound, std::nullopt);
    EXPECT_EQ(theme.mouse, std::nullopt);
    EXPECT_EQ(theme.overrides.at(KeyID::keyA), (KeyOverride{std::nullopt, std::nullopt, {}}));
    EXPECT_EQ(theme.unread.at("caps.alpha"), (UnreadValue{parsedJSON(R"({"top":"#FFFFFF"})"), "#FBFBFD"}));
    EXPECT_EQ(theme.unread.at("overrides.KeyA.cap"), (UnreadValue{4, nullptr}));

    // Unchanged, every value the file held comes back as it was.
    expectHolds(written(theme), original);

    // Once the plate or the caps' alpha is changed, the changed value is written instead.
    theme.plate.padding = 20;
    theme.caps.alpha = Fill::solid(ThemeColor::rgb(0x000000));
    const JSONValue edited = written(theme);
    EXPECT_EQ(at(edited, {"plate", "padding"}), JSONValue(20));
    EXPECT_EQ(at(edited, {"caps", "alpha"}), JSONValue("#000000"));
    EXPECT_EQ(at(edited, {"caps", "gap"}), JSONValue("wide"));
    EXPECT_EQ(at(edited, {"sound"}), JSONValue("banana"));
}

TEST(ThemeCodec, RichFileSurvivesReadAndWrite) {
    const std::string text = fixture("rich.orvantatheme");
    const JSONValue original = parsedJSON(text);
    const Theme theme = decoded(text);

    EXPECT_EQ(theme.id, "mine-0a1b2c3d");
    EXPECT_EQ(theme.basedOn, "harbour");
    EXPECT_EQ(theme.sound, "thock");
    EXPECT_EQ(theme.pill, PillStyle::glass);
    EXPECT_EQ(theme.plate.material, PlateMaterial::smoked);
    EXPECT_EQ(theme.plate.frame, (PlateFrame{ThemeColor::rgba(0xFFFFFF33), 1.5, {{"style", "dashed"}}}));
    EXPECT_EQ(theme.plate.grid, (PlateGrid{ThemeColor::rgba(0xFFFFFF14), 12, 0.5, {{"dots", true}}}));
    EXPECT_EQ(theme.plate.extras, (JSONObject{{"texture", "waves/north.png"}}));
    EXPECT_EQ(theme.caps.alpha, Fill::gradient({GradientFill::Radial{0.5, 0.2, 1.2, 0.9},
                                                ThemeColor::rgb(0xE3EEFC),
                                                ThemeColor::rgb(0xC7DBF5),
                                                {{"angle", 33}}}));
    EXPECT_EQ(theme.legends.family, "Inter Display");
    EXPECT_EQ(theme.legends.weight, 600);
    EXPECT_EQ(theme.mouse->middle, std::nullopt);
    EXPECT_EQ(theme.mouse->extras, (JSONObject{{"trail", "#000"}}));
    EXPECT_EQ(theme.overrides.size(), 3u);
    EXPECT_EQ(theme.overrides.at(KeyID::escape).extras, (JSONObject{{"sticker", "cat"}}));
    EXPECT_EQ(theme.unknownOverrides,
              (JSONObject{{"Hyper", parsedJSON(R"({"cap":"#000000"})")}, {"KeyQ", 7}}));
    EXPECT_TRUE(theme.unread.empty());

    const JSONValue tree = written(theme);
    EXPECT_EQ(tree, original);
    EXPECT_TRUE(decoded(*ThemeCodec::encode(theme)) == theme);
}

TEST(ThemeCodec, OverridesBeyondTheLimitOrNotKeysAreCarried) {
    const std::string text = fixture("crowded_overrides.orvantatheme");
    const Theme theme = decoded(text);
    EXPECT_TRUE(theme.overrides.empty());
    EXPECT_EQ(theme.unknownOverrides.size(), 603u);
    EXPECT_EQ(at(written(theme), {"overrides"}), at(parsedJSON(text), {"overrides"}));

    // Below the limit the same key is read.
    EXPECT_EQ(
        decoded(R"({"name":"N","overrides":{"KeyZ":{"legend":"#FFF"}}})").overrides.at(KeyID::keyZ).legend,
        ThemeColor::rgb(0xFFFFFF));
}

TEST(ThemeCodec, WrittenTextIsPrettySortedAndKeepsSlashes) {
    Theme theme = Theme::defaults();
    theme.name = "Day/Night";
    theme.legends.modifierSize = 9.5;
    auto text = ThemeCodec::encode(theme);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"Day/Night\""), std::string::npos);
    EXPECT_NE(text->find("\n  \"backlight\": {\n"), std::string::npos);
    EXPECT_LT(text->find("\"backlight\""), text->find("\"basedOn\""));
    EXPECT_NE(text->find("\"modifierSize\": 9.5"), std::string::npos);
}

TEST(ThemeCodec, EncodingFailsOnlyForNonFiniteNumbers) {
    Theme theme = Theme::defaults();
    theme.caps.gap = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ThemeCodec::encode(theme), std::unexpected(JSONError::nonFiniteNumber));
}
