#include "app/wiring/app_wiring.h"
#include "core/brand.h"
#include "core/geometry/keyboard_model.h"

namespace orvanta {

// The layer machinery: the runner of layer keys, the tap and the relay its callbacks go through, the
// controller, and the editing model the Layers pane and the menu show.
void AppWiring::buildLayers() {
    LayerParts& layers = *parts_.layers;
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
    layerRunner_ = std::make_unique<LayerActionRunner>(
        layers.appURL, layers.openApp, layers.keyPoster, layers.textPoster, layers.modifiersHeld,
        *layers.scheduler, [weakCoordinator](const std::string& sentence) {
            if (auto coordinator = weakCoordinator.lock())
                coordinator->showNotice(sentence);
        });
    layerRunner_->anyKeyDown = parts_.anyKeyDown;
    layerRunner_->pcBoard = [weakCoordinator] {
        const auto coordinator = weakCoordinator.lock();
        return coordinator && isPC(coordinator->geometry().model);
    };
    layerRunner_->recheckScheduler = layers.recheckScheduler;
    // The tap is made before the controller and may call back after it is gone: through the relay.
    layerRelay_ = std::make_shared<LayerTapRelay>();
    std::weak_ptr<LayerTapRelay> relay = layerRelay_;
    layerTap_ = layers.makeTap(
        [relay](const UUID& layer, KeyID key, uint64_t timestamp) {
            if (auto held = relay.lock(); held && held->controller)
                held->controller->run(layer, key, timestamp);
        },
        [relay] {
            if (auto held = relay.lock(); held && held->controller)
                held->controller->tapReenabled();
        });
    std::weak_ptr<FrontAppTracker> frontApps = parts_.frontApps;
    layerController_ = std::make_shared<LayerController>(
        *layers.store, layerTap_, *layerRunner_,
        [frontApps]() -> std::optional<FrontApp> {
            auto tracker = frontApps.lock();
            return tracker ? tracker->current() : std::nullopt;
        },
        parts_.uptimeNs, layers.appLookup,
        weaklyAnswering([](const AppWiring& self) { return self.ownWindowHasKeyboard(); }));
    layerRelay_->controller = layerController_.get();
    std::weak_ptr<LayerController> weakLayers = layerController_;
    layerRunner_->layerKeys = [weakLayers] {
        auto layers = weakLayers.lock();
        return layers ? layers->liveKeys() : KeySet();
    };
    coordinator_->attach(std::static_pointer_cast<LayerControlling>(layerController_));
    // Every install and removal of the layer tap is published: one that failed waits for the retry.
    layerController_->onRoutesChanged = [shown = std::move(layerController_->onRoutesChanged),
                                         retry = weakly([](AppWiring& self) { self.tapMayBeMissing(); })] {
        if (shown)
            shown();
        retry();
    };
    LayerEditorModel::Providers providers;
    providers.geometry = [weakCoordinator] {
        auto coordinator = weakCoordinator.lock();
        return coordinator ? coordinator->geometry()
                           : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    };
    providers.legends = [weakCoordinator] {
        auto coordinator = weakCoordinator.lock();
        return coordinator ? coordinator->currentLegends() : LegendSet{};
    };
    providers.keyMap = layers.keyMap ? layers.keyMap : [] { return CommandKeyMap::us(); };
    std::weak_ptr<AppWiring*> weakSelf = self_;
    providers.runningApps = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self ? (*self)->seenApps_ : std::vector<AppCandidate>{};
    };
    auto favourites = layers.favourites;
    auto running = providers.runningApps;
    providers.dockApps = [favourites, running] {
        if (favourites)
            if (auto apps = favourites())
                return *apps;
        return running();
    };
    std::weak_ptr<LayerController> lookupOwner = layerController_;
    providers.appURL = [lookupOwner](const std::string& id) -> std::optional<std::filesystem::path> {
        auto controller = lookupOwner.lock();
        return controller ? controller->appURL(id) : std::nullopt;
    };
    providers.ownBundleID = std::string(Brand::bundleIdentifier);
    providers.fnKeysAreStandard = parts_.fnKeysAreStandard;
    if (layers.applications)
        layerEditor_ = std::make_unique<LayerEditorModel>(*layerController_, *layers.store,
                                                          *layers.applications, std::move(providers));

    std::weak_ptr<LayerController> weakController = layerController_;
    parts_.overlay->onLayerKeyClicked = [weakController](const UUID& layer, KeyID key) {
        if (auto controller = weakController.lock())
            controller->run(layer, key, std::nullopt);
    };
}

}  // namespace orvanta
