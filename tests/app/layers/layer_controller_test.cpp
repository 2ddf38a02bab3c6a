#include "app/layers/layer_controller.h"

#include <gtest/gtest.h>

#include "support/fake_layer_tap.h"
#include "support/layer_samples.h"
#include "support/manual_scheduler.h"
#include "support/recording_key_poster.h"
#include "support/recording_text_poster.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::rightCommand;
using testing::rightShiftCommand;
using testing::sampleLayer;

std::map<KeyID, LayerKey> typing(KeyID key, std::string text) {
    return {{key, LayerKey(LayerAction::typeText(std::move(text)))}};
}

class LayerControllerTest : public ::testing::Test {
protected:
    LayerControllerTest()
        : store(fs::path("/nonexistent/orvanta-test/Layers.json"), nullptr, nullptr, 0, &storeScheduler),
          runner(
              [this](const std::string& id) -> std::optional<fs::path> {
                  ++urlAsks;
                  if (installedApps.contains(id))
                      return fs::path("/apps/" + id + ".desktop");
                  return std::nullopt;
              },
              [](const fs::path&) {}, keys, texts, [] { return false; }, scheduler,
              [this](const std::string& sentence) { notices.push_back(sentence); }) {}

    // Stores without writing: the store's timer never fires.
    void setLayers(std::vector<Layer> layers) { store.setLayers(std::move(layers)); }

    LayerController& make() {
        controller = std::make_unique<LayerController>(
            store, tap, runner, [this] { return front; }, [this] { return now; }, nullptr,
            [this] { return ownKey; });
        controller->onRoutesChanged = [this] { ++published; };
        controller->onRan = [this](const Layer& layer, KeyID key) { ran.emplace_back(layer.name, key); };
        return *controller;
    }

    std::vector<std::string> routed() const {
        std::vector<std::string> names;
        for (const LayerRoute& route : controller->routes())
            names.push_back(controller->layer(route.id)->name);
        return names;
    }

    testing::ManualScheduler storeScheduler;
    LayerStore store;
    std::shared_ptr<testing::FakeLayerTap> tap = std::make_shared<testing::FakeLayerTap>();
    std::shared_ptr<RecordingKeyPoster> keys = std::make_shared<RecordingKeyPoster>();
    std::shared_ptr<testing::RecordingTextPoster> texts = std::make_shared<testing::RecordingTextPoster>();
    testing::ManualScheduler scheduler;
    std::set<std::string> installedApps;
    int urlAsks = 0;
    std::vector<std::string> notices;
    LayerActionRunner runner;
    std::optional<FrontApp> front;
    uint64_t now = 10'000'000'000;
    bool ownKey = false;
    int published = 0;
    std::vector<std::pair<std::string, KeyID>> ran;
    std::unique_ptr<LayerController> controller;
};

TEST_F(LayerControllerTest, AScopedLayerShadowsAnAllAppsLayerOfTheSameTriggerOnlyInItsApp) {
    setLayers({sampleLayer("Everywhere", rightCommand(), typing(KeyID::keyA, "a")),
               sampleLayer("Editor only", rightCommand(), typing(KeyID::keyB, "b"), "org.example.Editor")});
    LayerController& c = make();
    front = FrontApp{1, "org.example.Editor", "Editor", ""};
    c.frontAppChanged(front);
    EXPECT_EQ(routed(), std::vector<std::string>{"Editor only"});
    EXPECT_EQ(tap->routes, c.routes());
    ASSERT_EQ(c.armings().size(), 1u);

    c.frontAppChanged(FrontApp{2, "org.example.Other", "Other", ""});
    EXPECT_EQ(routed(), std::vector<std::string>{"Everywhere"});

    // While one of our own windows is key, no application is in front.
    ownKey = true;
    c.frontAppChanged(front);
    EXPECT_EQ(routed(), std::vector<std::string>{"Everywhere"});
}

TEST_F(LayerControllerTest, UnusableLayersNeverGoLiveNorWantTheTap) {
    Layer off = sampleLayer("Off");
    off.setEnabled(false);
    Layer review = sampleLayer("Review");
    review.needsReview = true;
    Layer shiftOnly =
        sampleLayer("Shift", LayerTrigger({TriggerPart(TriggerModifier::shift, TriggerPart::Side::either)}));
    Layer empty = sampleLayer("Empty", LayerTrigger());
    setLayers({off, review, shiftOnly, empty});
    LayerController& c = make();
    c.frontAppChanged(std::nullopt);
    EXPECT_FALSE(c.wantsTap());
    EXPECT_FALSE(tap->installed);
    EXPECT_TRUE(c.routes().empty());
}

TEST_F(LayerControllerTest, AScopedLayerKeepsAnInstalledTapButCreatesNone) {
    setLayers({sampleLayer("Editor only", rightCommand(), typing(KeyID::keyB, "b"), "org.example.Editor")});
    LayerController& c = make();
    c.frontAppChanged(FrontApp{2, "org.example.Other", "Other", ""});
    EXPECT_FALSE(tap->installed);
    c.frontAppChanged(FrontApp{1, "org.example.Editor", "Editor", ""});
    EXPECT_TRUE(tap->installed);
    c.frontAppChanged(FrontApp{2, "org.example.Other", "Other", ""});
    EXPECT_TRUE(tap->installed);
    EXPECT_TRUE(tap->routes.empty());
}

TEST_F(LayerControllerTest, SuspendingEmptiesTheRoutesOnceAndResumingRestoresThem) {
    setLayers({sampleLayer("One", rightCommand(), typing(KeyID::keyA, "a"))});
    LayerController& c = make();
    c.frontAppChanged(std::nullopt);
    const auto before = c.routes();
    const int publishedBefore = published;
    c.setSuspended(true);
    c.setSuspended(true);
    EXPECT_EQ(published, publishedBefore + 1);
    EXPECT_TRUE(c.routes().empty());
    EXPECT_TRUE(tap->installed);
    c.run(c.routes().empty() ? before[0].id : UUID(), KeyID::keyA, std::nullopt);
    EXPECT_TRUE(texts->typed.empty());
    c.setSuspended(false);
    EXPECT_EQ(c.routes(), before);
}

TEST_F(LayerControllerTest, RoutesCarryTheKeyCodesOfTheLayerKeysWithoutModifiers) {
    std::map<KeyID, LayerKey> keysOfLayer{
        {KeyID::keyA, LayerKey(LayerAction::showSymbol("globe"))},
        {KeyID::f4, LayerKey(LayerAction::typeText("x"))},
        {KeyID::shiftLeft, LayerKey(LayerAction::typeText("y"))},
    };
    std::set<uint16_t> expected{*macKeyCode(KeyID::keyA), *macKeyCode(KeyID::f4)};
    for (uint16_t alias : KeyAliases::codes(KeyID::f4))
        expected.insert(alias);
    EXPECT_EQ(LayerController::codes(sampleLayer("L", rightCommand(), keysOfLayer)), expected);
}

TEST_F(LayerControllerTest, AStalePressRunsNothingAndSaysWhy) {
    setLayers({sampleLayer("One", rightCommand(), typing(KeyID::keyA, "typed"))});
    LayerController& c = make();
    c.frontAppChanged(std::nullopt);
    const UUID id = c.routes().at(0).id;

    c.run(id, KeyID::keyA, now - LayerController::staleRunNs);
    EXPECT_EQ(texts->typed.size(), 1u);
    c.run(id, KeyID::keyA, now - LayerController::staleRunNs - 1);
    EXPECT_EQ(texts->typed.size(), 1u);
    tap->passedWhileLate = 2;
    c.run(id, KeyID::keyA, now - 5'000'000'000);
    EXPECT_EQ(notices, (std::vector<std::string>{LayerActionRunner::lateNotice(),
                                                 LayerActionRunner::lateKeysPassedNotice()}));
    EXPECT_EQ(LayerActionRunner::lateNotice(),
              "Orvanta was busy, so that layer key did nothing. Press it again.");
    // A click on the board carries no press time; a key not in the layer does nothing.
    c.run(id, KeyID::keyA, std::nullopt);
    c.run(id, KeyID::keyB, std::nullopt);
    EXPECT_EQ(texts->typed.size(), 2u);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(LayerControllerTest, ASymbolKeyIsRoutedAndRunsNothingButIsShown) {
    setLayers(
        {sampleLayer("One", rightCommand(), {{KeyID::keyG, LayerKey(LayerAction::showSymbol("globe"))}})});
    LayerController& c = make();
    c.frontAppChanged(std::nullopt);
    ASSERT_EQ(c.routes().size(), 1u);
    c.run(c.routes()[0].id, KeyID::keyG, now);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, KeyID>>{{"One", KeyID::keyG}}));
    EXPECT_TRUE(keys->posted.empty());
}

TEST_F(LayerControllerTest, ARefusedTapIsRetriedAndUninstallPublishesNothing) {
    setLayers({sampleLayer("One", rightCommand(), typing(KeyID::keyA, "a"))});
    tap->canInstall = false;
    LayerController& c = make();
    c.frontAppChanged(std::nullopt);
    EXPECT_TRUE(c.routes().empty());
    EXPECT_FALSE(c.tapReport().installed);
    EXPECT_TRUE(c.isTapMissing());
    tap->canInstall = true;
    c.retryTapIfNeeded();
    EXPECT_EQ(c.routes().size(), 1u);
    EXPECT_TRUE(c.tapReport().installed);
    EXPECT_FALSE(c.isTapMissing());
    c.uninstall();
    EXPECT_TRUE(c.routes().empty());
    EXPECT_TRUE(c.armings().empty());
    EXPECT_TRUE(c.isTapMissing()) << "removed while its layers still want it";
    setLayers({});
    c.layersChanged();
    EXPECT_FALSE(c.isTapMissing()) << "no layer wants it";
}

TEST_F(LayerControllerTest, AnApplicationNoLongerNamedIsForgottenByTheLookup) {
    installedApps = {"org.example.Editor"};
    Layer layer =
        sampleLayer("Apps", rightCommand(),
                    {{KeyID::keyE, LayerKey(LayerAction::openApp("org.example.Editor", "Editor"))}});
    setLayers({layer});
    LayerController& c = make();
    c.layersChanged();
    EXPECT_TRUE(c.isInstalled("org.example.Editor"));
    EXPECT_TRUE(c.isInstalled("org.example.Editor"));
    EXPECT_EQ(urlAsks, 1);

    layer.name = "Renamed";
    setLayers({layer});
    c.layersChanged();
    EXPECT_TRUE(c.isInstalled("org.example.Editor"));
    EXPECT_EQ(urlAsks, 1);

    layer.keys.clear();
    setLayers({layer});
    c.layersChanged();
    EXPECT_TRUE(c.isInstalled("org.example.Editor"));
    EXPECT_EQ(urlAsks, 2);
}

}  // namespace
}  // namespace orvanta
