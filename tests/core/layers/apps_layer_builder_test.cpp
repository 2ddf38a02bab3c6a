#include "core/layers/apps_layer_builder.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using AppsLayerBuilder::build;
using AppsLayerBuilder::letterKeys;

AppCandidate app(std::string id, std::string name) {
    return {std::move(id), std::move(name), std::nullopt, std::nullopt};
}

std::map<KeyID, std::string> placedNames(const std::map<KeyID, LayerKey>& keys) {
    std::map<KeyID, std::string> names;
    for (const auto& [key, entry] : keys)
        names[key] = std::get<LayerAction::OpenApp>(entry.action.value).name;
    return names;
}

TEST(AppsLayerBuilder, FavouritesBeforeRunningEachOnTheFirstFreeLetterOfItsName) {
    const auto letters = letterKeys(CommandKeyMap::us());
    const auto placed = build({app("org.mozilla.firefox", "Firefox"), app("org.example.Files", "Files")},
                              {app("org.mozilla.firefox", "Firefox"), app("org.example.Slack", "Slack")},
                              letters, {}, nullptr);
    EXPECT_EQ(placedNames(placed.keys),
              (std::map<KeyID, std::string>{
                  {KeyID::keyF, "Firefox"}, {KeyID::keyI, "Files"}, {KeyID::keyS, "Slack"}}));
    EXPECT_TRUE(placed.unplaced.empty());
}

TEST(AppsLayerBuilder, NamesAreFoldedAndVendorsDropped) {
    EXPECT_EQ(AppsLayerBuilder::letters(" Microsoft Word"), (std::vector<std::string>{"w", "o", "r", "d"}));
    EXPECT_EQ(AppsLayerBuilder::letters("microsoft word").front(), "m");
    EXPECT_EQ(AppsLayerBuilder::letters("Éditeur").front(), "e");
    const auto letters = letterKeys(CommandKeyMap::us());
    const auto placed =
        build({app("com.microsoft.Word", "Microsoft Word")}, {}, letters, {KeyID::keyW}, nullptr);
    EXPECT_EQ(placedNames(placed.keys), (std::map<KeyID, std::string>{{KeyID::keyO, "Microsoft Word"}}));
}

TEST(AppsLayerBuilder, FallsBackToTheBundleNameThenTheIdentifierOnlyWhenANameFindsNoKey) {
    const auto letters = letterKeys(CommandKeyMap::us());
    const auto bundleName = [](const std::string& id) -> std::optional<std::string> {
        return id == "org.example.Tool" ? std::optional<std::string>("Tool") : std::nullopt;
    };
    EXPECT_EQ(AppsLayerBuilder::placeable(app("org.example.Tool", "日本"), letters, bundleName).front(),
              KeyID::keyT);
    EXPECT_EQ(AppsLayerBuilder::placeable(app("com.example.Notes", "123"), letters, nullptr).front(),
              KeyID::keyN);
    // Three applications named by one letter: the later ones find it taken and try nothing else.
    const auto placed =
        build({app("a.one", "X"), app("b.two", "X"), app("c.three", "X")}, {}, letters, {}, nullptr);
    EXPECT_EQ(placed.keys.size(), 1u);
    EXPECT_EQ(placed.unplaced.size(), 2u);
}

TEST(AppsLayerBuilder, MakesAnAppsLayerOnRightCommand) {
    const UUID id = UUID::random();
    const auto made = AppsLayerBuilder::makeLayer({app("org.example.Mail", "Mail")}, {},
                                                  letterKeys(CommandKeyMap::us()), id, nullptr);
    EXPECT_EQ(made.layer.id, id);
    EXPECT_EQ(made.layer.name, "Apps");
    EXPECT_EQ(made.layer.kind(), LayerKind::apps);
    EXPECT_TRUE(made.layer.enabled());
    EXPECT_EQ(made.layer.holdDelay(), 0);
    EXPECT_EQ(made.layer.trigger.title(), "Right Super");
    EXPECT_EQ(made.layer.keys.size(), 1u);
}

}  // namespace
}  // namespace orvanta
