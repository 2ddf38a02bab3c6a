#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/json/json_value.h"
#include "core/layers/layer_codec.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

std::string fixture(std::string_view name) {
    return orvanta::testing::fixture("layers/" + std::string(name));
}

using orvanta::testing::parsedJSON;

std::string layerEntry(std::string_view id, std::string_view extra = "") {
    return "{\"id\": \"" + std::string(id) +
           "\", \"trigger\": {\"parts\": [{\"modifier\": \"fn\", \"side\": \"either\"}]}" +
           std::string(extra) + "}";
}

TEST(LayerCodec, EmptyFileKeepsItsOtherMembers) {
    const auto file = LayerCodec::decodeFile(R"({"version": 1, "layers": [], "note": {"by": "hand"}})");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->version, 1);
    EXPECT_TRUE(file->layers.empty());
    EXPECT_TRUE(file->unparsed.empty());
    EXPECT_EQ(JSONValue(file->extras), parsedJSON(R"({"note": {"by": "hand"}})"));
    EXPECT_EQ(parsedJSON(*LayerCodec::encode(*file)),
              parsedJSON(R"({"version": 1, "layers": [], "note": {"by": "hand"}})"));
}

TEST(LayerCodec, Versions) {
    const struct {
        std::string_view version;
        std::expected<int64_t, LayerError> read;
    } cases[] = {
        {R"("version": 0,)", std::unexpected(LayerError::unsupportedVersion(0))},
        {R"("version": -2,)", std::unexpected(LayerError::unsupportedVersion(-2))},
        {R"("version": -1e300,)", std::unexpected(LayerError::unsupportedVersion(-9007199254740992))},
        {R"("version": 0.5,)", std::unexpected(LayerError::unsupportedVersion(0))},
        {R"("version": 1.7,)", 1},
        {R"("version": "2",)", 1},
        {R"("version": null,)", 1},
        {"", 1},
        {R"("version": 4,)", 4},
        {R"("version": 1e300,)", 9007199254740992},
    };
    for (const auto& c : cases) {
        const std::string text = "{" + std::string(c.version) + " \"layers\": []}";
        const auto file = LayerCodec::decodeFile(text);
        if (c.read) {
            ASSERT_TRUE(file) << text;
            EXPECT_EQ(file->version, *c.read) << text;
            EXPECT_TRUE(file->extras.empty()) << text;
        } else {
            EXPECT_EQ(file, std::unexpected(c.read.error())) << text;
        }
    }
}

TEST(LayerCodec, Refusals) {
    const struct {
        std::string_view text;
        LayerError error;
    } cases[] = {
        {"", LayerError::notJSON()},
        {"[]", LayerError::notJSON()},
        {R"("layers")", LayerError::notJSON()},
        {R"({"layers": [)", LayerError::notJSON()},
        {"{\"layers\": [], \"bad\": \"\xff\"}", LayerError::notJSON()},
        {R"({})", LayerError::notLayers()},
        {R"({"layers": {}})", LayerError::notLayers()},
        {R"({"layers": null})", LayerError::notLayers()},
        // The version is judged before the layers.
        {R"({"version": 0, "layers": 5})", LayerError::unsupportedVersion(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerCodec::decodeFile(c.text), std::unexpected(c.error)) << c.text;
}

TEST(LayerCodec, SizeLimitComesBeforeParsing) {
    // Padding with spaces keeps the text valid JSON, so only the size can refuse it.
    std::string text = R"({"layers": []})";
    text.resize(LayerCodec::maxFileBytes, ' ');
    EXPECT_TRUE(LayerCodec::decodeFile(text));
    text.push_back(' ');
    EXPECT_EQ(LayerCodec::decodeFile(text), std::unexpected(LayerError::tooLarge()));
    // Not even JSON: still tooLarge, as nothing is parsed.
    EXPECT_EQ(LayerCodec::decodeFile(std::string(LayerCodec::maxFileBytes + 1, '[')),
              std::unexpected(LayerError::tooLarge()));
}

TEST(LayerCodec, NewerFileSetsAsideWhatItCannotReadAndWritesItBack) {
    const std::string text = fixture("newer_version.json");
    const auto file = LayerCodec::decodeFile(text);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->version, 3);
    ASSERT_EQ(file->layers.size(), 2u);
    EXPECT_EQ(file->layers[0].name, "Apps");
    EXPECT_EQ(file->layers[1].name, "Symbols");
    ASSERT_EQ(file->unparsed.size(), 2u);
    EXPECT_EQ(*file->unparsed[0].find("name"), JSONValue("Gestures"));
    EXPECT_EQ(*file->unparsed[1].find("name"), JSONValue("Apps again"));
    // The repeated id is not blamed on the newer version.
    EXPECT_EQ(file->unparsedFromNewer, 1);
    EXPECT_EQ(JSONValue(file->extras), parsedJSON(R"({"exportedBy": "a later release"})"));

    const auto written = LayerCodec::encode(*file);
    ASSERT_TRUE(written);
    const JSONValue tree = parsedJSON(*written);
    EXPECT_EQ(*tree.find("version"), JSONValue(3));
    EXPECT_EQ(*tree.find("exportedBy"), JSONValue("a later release"));
    const JSONArray& layers = *tree.find("layers")->asArray();
    ASSERT_EQ(layers.size(), 4u);
    const JSONValue original = parsedJSON(text);
    EXPECT_EQ(layers[2], (*original.find("layers")->asArray())[1]);
    EXPECT_EQ(layers[3], (*original.find("layers")->asArray())[3]);

    const auto reread = LayerCodec::decodeFile(*written);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->layers, file->layers);
    EXPECT_EQ(reread->unparsed, file->unparsed);
    EXPECT_EQ(LayerCodec::encode(*reread), written);
}

TEST(LayerCodec, UnreadableLayerOfVersionOneIsNotBlamedOnANewerVersion) {
    const std::string text = "{\"layers\": [" + layerEntry("6F1C4A2E-8B3D-4E5F-9A0B-1C2D3E4F5A6B") + ", 7, " +
                             layerEntry("6F1C4A2E-8B3D-4E5F-9A0B-1C2D3E4F5A6B", ", \"name\": \"twin\"") +
                             "]}";
    const auto file = LayerCodec::decodeFile(text);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->layers.size(), 1u);
    EXPECT_EQ(file->unparsed.size(), 2u);
    EXPECT_EQ(file->unparsedFromNewer, 0);
    const auto decoded = LayerCodec::decode(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->skipped, 2);
    EXPECT_EQ(decoded->layers, file->layers);
}

TEST(LayerCodec, WrittenFilesAreSortedIndentedAndKeepSlashes) {
    Layer layer(*UUID::parse("6F1C4A2E-8B3D-4E5F-9A0B-1C2D3E4F5A6B"), "Web", false, LayerKind::custom,
                LayerTrigger::hyper());
    layer.keys.emplace(KeyID::keyW, LayerKey(LayerAction::typeText("https://example.org/")));
    const std::vector<Layer> layers{layer};
    const auto written = LayerCodec::encode(layers);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("\"https://example.org/\""), std::string::npos);
    EXPECT_EQ(written->find("\\/"), std::string::npos);
    EXPECT_NE(written->find("\n  "), std::string::npos);
    // Sorted at every level: the top, the layer, and the action.
    EXPECT_LT(written->find("\"layers\""), written->find("\"version\""));
    EXPECT_LT(written->find("\"appScope\""), written->find("\"enabled\""));
    EXPECT_LT(written->find("\"enabled\""), written->find("\"trigger\""));
    EXPECT_LT(written->find("\"text\""), written->find("\"type\""));

    const JSONValue tree = parsedJSON(*written);
    ASSERT_TRUE(tree.isObject());
    EXPECT_EQ(tree.asObject()->size(), 2u);
    EXPECT_EQ(*tree.find("version"), JSONValue(1));
    const auto reread = LayerCodec::decode(*written);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->layers, layers);
    EXPECT_EQ(reread->skipped, 0);
}

}  // namespace
}  // namespace orvanta
