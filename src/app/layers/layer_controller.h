#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/layers/layer_action_runner.h"
#include "app/layers/layer_store.h"
#include "app/overlay/coordinator_services.h"
#include "app/shell/application_lookup.h"
#include "app/shell/perf_meter.h"
#include "core/layers/layer_tapping.h"
#include "core/shortcuts/front_app.h"

namespace orvanta {

// The run-time centre of layers: decides from the stored layers and the front application which layers
// are live, keeps the layer tap installed with their routes (or removed), publishes the armings and
// routes the overlay mirrors, and runs a pressed layer key's action unless the press is stale. Main
// thread only.
class LayerController final : public LayerControlling {
public:
    // A press older than this runs nothing: the person has moved on.
    static constexpr uint64_t staleRunNs = 1'000'000'000;

    LayerController(LayerStore& store, std::shared_ptr<LayerTapping> tap, LayerActionRunner& runner,
                    std::function<std::optional<FrontApp>()> frontApp, std::function<uint64_t()> uptimeNs,
                    std::shared_ptr<AppLookup> lookup, std::function<bool()> ownWindowIsKey);

    void frontAppChanged(const std::optional<FrontApp>& app);
    void ownWindowKeyChanged();
    // After every change of the stored layers.
    void layersChanged();
    // Layers stand aside (while a shortcut is being recorded).
    void setSuspended(bool suspended);
    bool isSuspended() const { return isSuspended_; }
    void uninstall();
    // When the tap is wanted but could not be installed: another try, with the routes as they are.
    void retryTapIfNeeded();
    // The tap is wanted but not installed: what retryTapIfNeeded() would try again.
    bool isTapMissing() const;
    void tapReenabled();
    // A layer key pressed at `pressedAt` (ns of the uptime clock), or clicked on the board (none).
    void run(const UUID& layer, KeyID key, std::optional<uint64_t> pressedAt);

    const Layer* layer(const UUID& id) const;
    std::optional<std::filesystem::path> appURL(const std::string& bundleID) {
        return lookup_->url(bundleID);
    }
    LayerTapReport tapReport() const;
    AppLookup& lookup() const { return *lookup_; }
    const std::shared_ptr<AppLookup>& sharedLookup() const { return lookup_; }
    bool wantsTap() const;

    // The overlay's view.
    const std::vector<LayerRoute>& routes() const override { return routes_; }
    const std::vector<LayerArming>& armings() const override { return armings_; }
    const Layer* storedLayer(const UUID& id) const override { return layer(id); }
    bool isInstalled(const std::string& bundleID) const override { return lookup_->isInstalled(bundleID); }
    const LayerTapping& tap() const override { return *tap_; }
    void modifiersReleased() override;

    // The virtual key codes a layer's keys arrive under, modifiers left out.
    static std::set<uint16_t> codes(const Layer& layer);
    // The keys the layer tap takes while their layer's trigger is held: those of the routes in place.
    KeySet liveKeys() const;

private:
    void recompute();
    void refresh();
    void publish(bool notify);
    static bool usable(const Layer& layer);

    LayerStore& store_;
    std::shared_ptr<LayerTapping> tap_;
    LayerActionRunner& runner_;
    std::shared_ptr<AppLookup> lookup_;
    std::optional<FrontApp> frontApp_;
    std::vector<LayerArming> armings_;
    std::vector<LayerRoute> routes_;
    std::vector<LayerArming> wantedArmings_;
    std::vector<LayerRoute> wantedRoutes_;
    std::function<uint64_t()> uptimeNs_;
    std::function<bool()> ownWindowIsKey_;
    bool isSuspended_ = false;
    std::set<std::string> namedApps_;
};

// Hands the layer tap's callbacks to the controller while it exists: the tap is made before the
// controller and may outlive it.
struct LayerTapRelay {
    LayerController* controller = nullptr;
};

}  // namespace orvanta
