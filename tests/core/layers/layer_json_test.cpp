#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/json/json_value.h"
#include "core/layers/layer.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

constexpr std::string_view layerID = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";

using orvanta::testing::parsedJSON;

// A layer object with a valid id and a one-part trigger, plus the members given.
JSONValue layerObject(std::string_view members = "") {
    std::string text = "{\"id\": \"" + std::string(layerID) +
                       "\", \"trigger\": {\"parts\": [{\"modifier\": \"option\", \"side\": \"right\"}]}";
    if (!members.empty())
        text += ", " + std::string(members);
    return parsedJSON(text + "}");
}

Layer readLayer(std::string_view members = "") {
    auto layer = layerFromJSON(layerObject(members));
    EXPECT_TRUE(layer) << members;
    return layer ? *layer : Layer(UUID{}, "", false, LayerKind::custom, LayerTrigger());
}

const JSONValue& member(const JSONValue& object, std::string_view key) {
    static const JSONValue none;
    const JSONValue* found = object.find(key);
    return found == nullptr ? none : *found;
}

TEST(LayerJSON, MinimalLayerTakesDefaults) {
    const Layer layer = readLayer();
    EXPECT_EQ(layer.id, *UUID::parse(layerID));
    EXPECT_EQ(layer.name, "Layer");
    EXPECT_FALSE(layer.enabled());
    EXPECT_EQ(layer.kind(), LayerKind::custom);
    EXPECT_EQ(layer.trigger, LayerTrigger({{TriggerModifier::option, TriggerPart::Side::right}}));
    EXPECT_EQ(layer.holdDelay(), 0.2);
    EXPECT_EQ(layer.appScope, std::nullopt);
    EXPECT_EQ(layer.fill(), std::nullopt);
    EXPECT_TRUE(layer.keys.empty());
    EXPECT_TRUE(layer.extras.empty());
    EXPECT_FALSE(layer.needsReview);
    EXPECT_EQ(layer.removedCharacters, 0);
    EXPECT_EQ(layer.leftOutKeys, 0);
    EXPECT_EQ(layer.arming(), (LayerArming{layer.id, layer.trigger, 0.2}));
}

TEST(LayerJSON, LowerCaseIdReadsAndWritesUpperCase) {
    auto layer = layerFromJSON(parsedJSON(R"({"id": "1b4e28ba-2fa1-11d2-883f-0016d3cca427",
        "trigger": {"parts": [{"modifier": "fn", "side": "either"}]}})"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(member(toJSON(*layer), "id"), JSONValue(layerID));
}

TEST(LayerJSON, RefusedLayers) {
    const std::string_view cases[] = {
        R"([])",
        R"({"trigger": {"parts": [{"modifier": "fn", "side": "either"}]}})",
        R"({"id": "not-a-uuid", "trigger": {"parts": [{"modifier": "fn", "side": "either"}]}})",
        R"({"id": 5, "trigger": {"parts": [{"modifier": "fn", "side": "either"}]}})",
        R"({"id": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427"})",
        R"({"id": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "trigger": null})",
        R"({"id": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "trigger": {"parts": []}})",
        R"({"id": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "trigger": {"parts": [{"modifier": "hyper"}]}})",
    };
    for (std::string_view text : cases)
        EXPECT_EQ(layerFromJSON(parsedJSON(text)), std::unexpected(LayerError::badLayer())) << text;
    for (std::string_view scope : {R"("appScope": ".org.example")", R"("appScope": "org..example")",
                                   R"("appScope": 3)", R"("appScope": "a b")"}) {
        EXPECT_EQ(layerFromJSON(layerObject(scope)), std::unexpected(LayerError::badLayer())) << scope;
    }
}

TEST(LayerJSON, AppScope) {
    EXPECT_EQ(readLayer(R"("appScope": "org.gnome.TextEditor")").appScope, "org.gnome.TextEditor");
    const Layer empty = readLayer(R"("appScope": "")");
    EXPECT_EQ(empty.appScope, std::nullopt);
    EXPECT_EQ(member(toJSON(empty), "appScope"), JSONValue());
    EXPECT_EQ(readLayer(R"("appScope": null)").appScope, std::nullopt);
}

TEST(LayerJSON, HoldDelay) {
    const struct {
        std::string_view members;
        double delay;
    } cases[] = {
        {R"("kind": "apps")", 0},
        {R"("holdDelay": 0.5)", 0.5},
        {R"("holdDelay": 0)", 0},
        {R"("holdDelay": -1)", 0.2},
        {R"("kind": "apps", "holdDelay": -1)", 0},
        {R"("holdDelay": 9)", 5.0},
        {R"("holdDelay": 5e-324)", 5e-324},
        {R"("holdDelay": null)", 0.2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readLayer(c.members).holdDelay(), c.delay) << c.members;
}

TEST(LayerJSON, AssignedDelayPassesTheDelayRuleSoTheLayerStillWrites) {
    Layer layer = readLayer(R"("kind": "apps")");
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -0.5}) {
        layer.setHoldDelay(bad);
        EXPECT_EQ(layer.holdDelay(), Layer::appsHoldDelay);
        EXPECT_TRUE(toJSON(layer).write());
    }
    layer.setKind(LayerKind::custom);
    layer.setHoldDelay(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(layer.holdDelay(), Layer::customHoldDelay);
    layer.setHoldDelay(12);
    EXPECT_EQ(layer.holdDelay(), Layer::maxHoldDelay);
    layer.setHoldDelay(-0.0);
    EXPECT_FALSE(std::signbit(layer.holdDelay()));

    const Layer made(UUID{}, "Made", true, LayerKind::custom, LayerTrigger::hyper(),
                     std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt, {}, {}, false, -3,
                     -1);
    EXPECT_EQ(made.holdDelay(), Layer::customHoldDelay);
    EXPECT_EQ(made.removedCharacters, 0);
    EXPECT_EQ(made.leftOutKeys, 0);
}

// A value this version cannot use is written back as it was until the field is set.
TEST(LayerJSON, UnusableValuesAreKeptUntilSet) {
    const struct {
        std::string_view key, members, raw;
        void (*set)(Layer&);
        JSONValue written;
    } cases[] = {
        {"kind", R"("kind": "widgets")", R"("widgets")", [](Layer& l) { l.setKind(LayerKind::apps); },
         "apps"},
        {"holdDelay", R"("holdDelay": "1")", R"("1")", [](Layer& l) { l.setHoldDelay(0.25); }, 0.25},
        {"fill", R"("fill": "sparkle")", R"("sparkle")", [](Layer& l) { l.setFill(FillMode::blank); },
         "blank"},
        {"fill", R"("fill": 4)", R"(4)", [](Layer& l) { l.setFill(std::nullopt); }, JSONValue()},
        {"enabled", R"("enabled": "yes")", R"("yes")", [](Layer& l) { l.setEnabled(true); }, true},
    };
    for (const auto& c : cases) {
        Layer layer = readLayer(c.members);
        EXPECT_EQ(layer.kind(), LayerKind::custom) << c.members;
        EXPECT_EQ(layer.holdDelay(), 0.2) << c.members;
        EXPECT_EQ(layer.fill(), std::nullopt) << c.members;
        EXPECT_FALSE(layer.enabled()) << c.members;
        EXPECT_EQ(member(toJSON(layer), c.key), parsedJSON(c.raw)) << c.members;

        // Setting an unrelated field keeps the raw value.
        layer.name = "Renamed";
        EXPECT_EQ(member(toJSON(layer), c.key), parsedJSON(c.raw)) << c.members;

        c.set(layer);
        EXPECT_EQ(member(toJSON(layer), c.key), c.written) << c.members;
        EXPECT_TRUE(layer.extras.empty()) << c.members;
    }
}

TEST(LayerJSON, FieldsRead) {
    const Layer layer = readLayer(R"("kind": "apps", "name": "Apps", "fill": "dimmed", "enabled": true,
                                     "holdDelay": 0.375)");
    EXPECT_EQ(layer.kind(), LayerKind::apps);
    EXPECT_EQ(layer.name, "Apps");
    EXPECT_EQ(layer.fill(), FillMode::dimmed);
    EXPECT_TRUE(layer.enabled());
    EXPECT_EQ(layer.holdDelay(), 0.375);
    EXPECT_TRUE(layer.extras.empty());
}

TEST(LayerJSON, Names) {
    const std::string seventy(70, 'n');
    const struct {
        std::string members, name;
        int removed;
    } cases[] = {
        {"\"name\": \"" + seventy + "\"", std::string(64, 'n'), 0},
        {R"("name": "   ")", "Layer", 0},
        {R"("name": " \n ")", "Layer", 0},
        {R"("name": "\u200B")", "Layer", 1},
        {R"("name": "  Work  ")", "  Work  ", 0},
        {R"("name": "Wo\u0000rk")", "Work", 1},
        {R"("name": 7)", "Layer", 0},
    };
    for (const auto& c : cases) {
        const Layer layer = readLayer(c.members);
        EXPECT_EQ(layer.name, c.name) << c.members;
        EXPECT_EQ(layer.removedCharacters, c.removed) << c.members;
        EXPECT_TRUE(layer.extras.empty()) << c.members;
    }
}

TEST(LayerJSON, Review) {
    const struct {
        std::string_view members;
        bool needsReview;
        int removed, leftOut;
    } cases[] = {
        {R"("needsReview": true, "enabled": true)", true, 0, 0},
        {R"("needsReview": "yes", "enabled": true)", true, 0, 0},
        {R"("needsReview": false, "enabled": true)", false, 0, 0},
        {R"("needsReview": true, "removedCharacters": 3, "name": "A\u200Bb\u202E")", true, 5, 0},
        {R"("needsReview": true, "removedCharacters": 1e12, "leftOutKeys": 1e12)", true, 2'000'000, 100'000},
        {R"("needsReview": true, "removedCharacters": -4, "leftOutKeys": 2.9)", true, 0, 2},
        {R"("needsReview": true, "removedCharacters": "3", "leftOutKeys": "2")", true, 0, 0},
    };
    for (const auto& c : cases) {
        const Layer layer = readLayer(c.members);
        EXPECT_EQ(layer.needsReview, c.needsReview) << c.members;
        EXPECT_EQ(layer.enabled(), !c.needsReview) << c.members;
        EXPECT_EQ(layer.removedCharacters, c.removed) << c.members;
        EXPECT_EQ(layer.leftOutKeys, c.leftOut) << c.members;
        EXPECT_TRUE(layer.extras.empty()) << c.members;
    }
}

TEST(LayerJSON, ReviewCountsAreWrittenOnlyWhileReviewIsNeeded) {
    Layer layer = readLayer(R"("needsReview": true, "removedCharacters": 3, "leftOutKeys": 2)");
    layer.setEnabled(true);
    const JSONValue written = toJSON(layer);
    EXPECT_EQ(member(written, "needsReview"), JSONValue(true));
    EXPECT_EQ(member(written, "enabled"), JSONValue(true));
    EXPECT_EQ(member(written, "removedCharacters"), JSONValue(3));
    EXPECT_EQ(member(written, "leftOutKeys"), JSONValue(2));
    const auto reread = layerFromJSON(written);
    ASSERT_TRUE(reread);
    EXPECT_FALSE(reread->enabled());
    EXPECT_EQ(reread->removedCharacters, 3);

    layer.needsReview = false;
    const JSONValue reviewed = toJSON(layer);
    for (std::string_view key : {"needsReview", "removedCharacters", "leftOutKeys"})
        EXPECT_EQ(reviewed.find(key), nullptr) << key;
    const auto again = layerFromJSON(reviewed);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->removedCharacters, 0);
    EXPECT_EQ(again->leftOutKeys, 0);
    EXPECT_TRUE(again->enabled());
}

TEST(LayerJSON, UnknownMembersRoundTrip) {
    const Layer layer = readLayer(R"("colour": {"r": 1}, "future": [1, "/"])");
    EXPECT_EQ(layer.extras.size(), 2u);
    const JSONValue written = toJSON(layer);
    EXPECT_EQ(member(written, "colour"), parsedJSON(R"({"r": 1})"));
    EXPECT_EQ(member(written, "future"), parsedJSON(R"([1, "/"])"));
    EXPECT_EQ(layerFromJSON(written), layer);
}

TEST(LayerJSON, UnreadableKeyEntriesAreSetAsideAndWrittenBack) {
    const Layer layer = readLayer(R"("keys": {
        "KeyA": {"action": {"type": "typeText", "text": "hi"}},
        "KeyZZ": {"action": {"type": "typeText", "text": "hi"}},
        "KeyB": {"action": {"type": "typeText", "text": "\u0001\u0002"}},
        "KeyC": {"action": {"type": "launchRocket"}, "future": true},
        "KeyD": {"action": {"type": "showSymbol", "name": "star"}, "display": {"emoji": "x"}},
        "KeyE": "nope"})");
    ASSERT_EQ(layer.keys.size(), 1u);
    EXPECT_EQ(layer.keys.at(KeyID::keyA).action, LayerAction::typeText("hi"));
    const JSONValue extras(layer.extras);
    const JSONObject* kept = member(extras, "keys").asObject();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), 5u);

    const JSONValue written = toJSON(layer);
    EXPECT_EQ(member(member(written, "keys"), "KeyZZ"),
              parsedJSON(R"({"action": {"type": "typeText", "text": "hi"}})"));
    EXPECT_EQ(member(member(written, "keys"), "KeyC"),
              parsedJSON(R"({"action": {"type": "launchRocket"}, "future": true})"));
    EXPECT_EQ(member(member(written, "keys"), "KeyE"), JSONValue("nope"));
    EXPECT_EQ(member(member(written, "keys"), "KeyA"),
              parsedJSON(R"({"action": {"type": "typeText", "text": "hi"}})"));
    // The removed characters of a key that was set aside are not counted.
    EXPECT_EQ(layer.removedCharacters, 0);
    EXPECT_EQ(layerFromJSON(written), layer);

    Layer imported = layer;
    imported.dropUnknownParts();
    EXPECT_EQ(imported.leftOutKeys, 5);
    EXPECT_TRUE(imported.extras.empty());
    EXPECT_EQ(toJSON(imported).find("keys")->asObject()->size(), 1u);
}

TEST(LayerJSON, KeysThatAreNotAnObject) {
    Layer layer = readLayer(R"("keys": 5)");
    EXPECT_TRUE(layer.keys.empty());
    EXPECT_EQ(member(toJSON(layer), "keys"), JSONValue(5));
    layer.keys.emplace(KeyID::keyQ, LayerKey{LayerAction::typeText("q")});
    EXPECT_EQ(member(toJSON(layer), "keys"),
              parsedJSON(R"({"KeyQ": {"action": {"type": "typeText", "text": "q"}}})"));

    EXPECT_EQ(member(toJSON(readLayer(R"("keys": null)")), "keys"), parsedJSON("{}"));
    EXPECT_EQ(member(toJSON(readLayer()), "keys"), parsedJSON("{}"));
}

TEST(LayerJSON, KeyCountsCleanedCharacters) {
    const Layer layer = readLayer(R"("keys": {"KeyA": {"action": {"type": "typeText", "text": "a\u200Bb"},
        "caption": "c\u200B", "display": {"label": "\u200Bl"}, "note": 1}})");
    const LayerKey& key = layer.keys.at(KeyID::keyA);
    EXPECT_EQ(key.action, LayerAction::typeText("ab"));
    EXPECT_EQ(key.caption, "c");
    EXPECT_EQ(key.display, CapFace::label("l"));
    EXPECT_EQ(JSONValue(key.extras), parsedJSON(R"({"note": 1})"));
    EXPECT_EQ(layer.removedCharacters, 3);
}

TEST(LayerJSON, WrittenLayerShape) {
    Layer layer(*UUID::parse(layerID), "Work", true, LayerKind::custom,
                LayerTrigger({{TriggerModifier::command, TriggerPart::Side::left}}), 0.5,
                "org.gnome.Nautilus", FillMode::visible);
    layer.keys.emplace(KeyID::keyT, LayerKey{LayerAction::typeText("a/b")});
    EXPECT_EQ(toJSON(layer), parsedJSON(R"({
        "id": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "name": "Work", "enabled": true, "kind": "custom",
        "trigger": {"parts": [{"modifier": "command", "side": "left"}]}, "holdDelay": 0.5,
        "appScope": "org.gnome.Nautilus", "fill": "visible",
        "keys": {"KeyT": {"action": {"type": "typeText", "text": "a/b"}}}})"));
    EXPECT_EQ(layerFromJSON(toJSON(layer)), layer);
}

}  // namespace
}  // namespace orvanta
