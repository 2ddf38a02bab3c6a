#include <gtest/gtest.h>

#include "core/json/json_value.h"
#include "core/layers/layer_trigger.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

using Side = TriggerPart::Side;
using M = TriggerModifier;

using orvanta::testing::parsedJSON;

TEST(LayerTriggerJSON, WritesRawTextsAndReadsBack) {
    const LayerTrigger trigger({{M::fn, Side::either}, {M::option, Side::left}, {M::command, Side::right}});
    const JSONValue json = toJSON(trigger);
    EXPECT_EQ(json, parsedJSON(R"({"parts": [{"modifier": "fn", "side": "either"},
                                         {"modifier": "option", "side": "left"},
                                         {"modifier": "command", "side": "right"}]})"));
    EXPECT_EQ(layerTriggerFromJSON(json), trigger);
    EXPECT_EQ(layerTriggerFromJSON(toJSON(LayerTrigger())), LayerTrigger());
}

TEST(LayerTriggerJSON, ReadingNormalises) {
    EXPECT_EQ(triggerPartFromJSON(parsedJSON(R"({"modifier": "fn", "side": "left"})")),
              TriggerPart(M::fn, Side::either));
    const auto trigger = layerTriggerFromJSON(parsedJSON(R"({"parts": [
        {"modifier": "command", "side": "either"}, {"modifier": "control", "side": "left"},
        {"modifier": "control", "side": "left"}, {"modifier": "fn", "side": "right"}]})"));
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->parts(),
              (std::vector<TriggerPart>{
                  {M::fn, Side::either}, {M::control, Side::left}, {M::command, Side::either}}));
}

TEST(LayerTriggerJSON, Refusals) {
    using Kind = DecodeError::Kind;
    const struct {
        std::string_view text;
        Kind kind;
        std::string_view path;
    } cases[] = {
        {R"([])", Kind::typeMismatch, ""},
        {R"({})", Kind::keyNotFound, "parts"},
        {R"({"parts": null})", Kind::typeMismatch, "parts"},
        {R"({"parts": {"modifier": "fn", "side": "either"}})", Kind::typeMismatch, "parts"},
        {R"({"parts": ["fn"]})", Kind::typeMismatch, "parts.0"},
        {R"({"parts": [{"side": "left"}]})", Kind::keyNotFound, "parts.0.modifier"},
        {R"({"parts": [{"modifier": "fn"}]})", Kind::keyNotFound, "parts.0.side"},
        {R"({"parts": [{"modifier": "fn", "side": "either"}, {"modifier": "Shift", "side": "left"}]})",
         Kind::dataCorrupted, "parts.1.modifier"},
        {R"({"parts": [{"modifier": "fn", "side": "both"}]})", Kind::dataCorrupted, "parts.0.side"},
        {R"({"parts": [{"modifier": "shift", "side": 1}]})", Kind::typeMismatch, "parts.0.side"},
    };
    for (const auto& c : cases) {
        const auto trigger = layerTriggerFromJSON(parsedJSON(c.text));
        ASSERT_FALSE(trigger) << c.text;
        EXPECT_EQ(trigger.error().kind, c.kind) << c.text;
        EXPECT_EQ(trigger.error().path, c.path) << c.text;
    }
}

}  // namespace
}  // namespace orvanta
