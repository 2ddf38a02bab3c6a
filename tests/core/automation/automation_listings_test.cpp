#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/automation/automation_listings.h"
#include "core/catalogue/built_in_themes.h"
#include "core/layers/layer_codec.h"

namespace orvanta {
namespace {

namespace Listings = AutomationListings;

std::string fixture(const std::string& name) {
    std::ifstream file(std::string(ORVANTA_TEST_DATA) + "/automation/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(AutomationListings, LayerRowsTextAndJSON) {
    const auto rows = Listings::layers(fixture("layers.json"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (Listings::LayerRow{"Édition", "rsuper-rshift", "org.gnome.TextEditor", true, false, 2}));
    EXPECT_EQ(rows[1], (Listings::LayerRow{"Imported", "rsuper", std::nullopt, false, true, 1}));
    EXPECT_EQ(Listings::text(rows),
              "Édition    rsuper-rshift   org.gnome.TextEditor   on                  2 keys\n"
              "Imported   rsuper          all apps               off, needs review   1 key\n"
              "rcmd       ctrl            all apps               off                 0 keys");
    const std::string json = Listings::json(std::span(rows).first(2));
    EXPECT_EQ(
        json,
        "[\n  {\n    \"app\": \"org.gnome.TextEditor\",\n    \"enabled\": true,\n    \"keys\": 2,\n"
        "    \"name\": \"Édition\",\n    \"needsReview\": false,\n    \"trigger\": \"rsuper-rshift\"\n  },\n"
        "  {\n    \"enabled\": false,\n    \"keys\": 1,\n    \"name\": \"Imported\",\n"
        "    \"needsReview\": true,\n    \"trigger\": \"rsuper\"\n  }\n]");
    EXPECT_TRUE(Listings::layers(std::nullopt).empty());
    EXPECT_TRUE(Listings::layers(std::string("{nope")).empty());
    EXPECT_EQ(Listings::text(std::span<const Listings::LayerRow>()),
              "No layers yet. Add one in Orvanta's Settings, in Layers, or with orvanta layers store.");
    EXPECT_EQ(Listings::json(std::span<const Listings::LayerRow>()), "[]");
}

TEST(AutomationListings, PicksLayersByNameOrTrigger) {
    auto file = LayerCodec::decodeFile(fixture("layers.json"));
    ASSERT_TRUE(file);
    const auto names = [](const std::vector<Layer>& layers) {
        std::vector<std::string> out;
        for (const Layer& layer : layers)
            out.push_back(layer.name);
        return out;
    };
    // A trigger in either keyboard's words picks the same layers; a name is matched as it is.
    EXPECT_EQ(names(Listings::layers(file->layers, std::string("rcmd"))),
              (std::vector<std::string>{"Imported", "rcmd"}));
    EXPECT_EQ(names(Listings::layers(file->layers, std::string("RSuper"))),
              (std::vector<std::string>{"Imported"}));
    EXPECT_EQ(names(Listings::layers(file->layers, std::string("EDITION"))),
              (std::vector<std::string>{"Édition"}));
    EXPECT_EQ(Listings::layers(file->layers, std::nullopt).size(), 3u);
}

Theme ownTheme(std::string id, std::string name) {
    Theme theme = BuiltInThemes::spaceBlack();
    theme.id = std::move(id);
    theme.name = std::move(name);
    theme.family = "";
    return theme;
}

TEST(AutomationListings, ThemeRows) {
    const std::vector<Theme> mine{
        ownTheme("mine-b", "Theme 10"), ownTheme("mine-a", "Theme 9"),
        ownTheme("mine-a", "Repeat"),   ownTheme("mine--x", "Bad"),
        ownTheme("mine-x-", "Bad"),     ownTheme("mine-", "Bad"),
        ownTheme("Mine-x", "Bad"),      ownTheme("mine-" + std::string(60, 'a'), "Bad"),
    };
    const std::vector<Theme> builtIns{BuiltInThemes::silver(), BuiltInThemes::spaceBlack()};
    const auto rows = Listings::themes(builtIns, mine, std::string("mine-b"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].family, BuiltInThemes::silver().family);
    EXPECT_EQ(rows[2], (Listings::ThemeRow{"mine-a", "Theme 9", std::nullopt, false}));
    EXPECT_EQ(rows[3], (Listings::ThemeRow{"mine-b", "Theme 10", std::nullopt, true}));
    const std::string text = Listings::text(rows);
    EXPECT_TRUE(text.starts_with("  " + BuiltInThemes::silver().id));
    EXPECT_NE(text.find("\n* mine-b"), std::string::npos);
    EXPECT_TRUE(text.ends_with("Mine"));
    EXPECT_EQ(Listings::text(std::span<const Listings::ThemeRow>()), "");
}

TEST(AutomationListings, MatchesIdThenNameThenPart) {
    const std::vector<Listings::Candidate> themes{
        {"ink", "Ink"}, {"paper", "Paper White"}, {"paper-2", "Paper White"}, {"noir-1", "Café Noir"}};
    EXPECT_EQ(Listings::match("  INK ", themes), "ink");
    EXPECT_EQ(Listings::match("paper white", themes), std::nullopt);
    EXPECT_EQ(Listings::match("cafe", themes), "noir-1");
    EXPECT_EQ(Listings::match("NOIR", themes), "noir-1");
    EXPECT_EQ(Listings::match("CAFÉ noir", themes), "noir-1");
    EXPECT_EQ(Listings::match("e", themes), std::nullopt);
    EXPECT_EQ(Listings::match(" ", themes), std::nullopt);
}

}  // namespace
}  // namespace orvanta
