#include "app/layers/layer_controller.h"

#include <algorithm>

#include "core/keys/key_id.h"
#include "core/log/log.h"

namespace orvanta {

namespace {

const Logger& layerControllerLog() {
    static const Logger logger(LogCategory::layers);
    return logger;
}

}  // namespace

LayerController::LayerController(LayerStore& store, std::shared_ptr<LayerTapping> tap,
                                 LayerActionRunner& runner, std::function<std::optional<FrontApp>()> frontApp,
                                 std::function<uint64_t()> uptimeNs, std::shared_ptr<AppLookup> lookup,
                                 std::function<bool()> ownWindowIsKey)
    : store_(store),
      tap_(std::move(tap)),
      runner_(runner),
      lookup_(std::move(lookup)),
      uptimeNs_(std::move(uptimeNs)),
      ownWindowIsKey_(std::move(ownWindowIsKey)) {
    if (!lookup_) {
        LayerActionRunner* held = &runner_;
        lookup_ = std::make_shared<AppLookup>([held](const std::string& id) { return held->url(id); },
                                              &AppLookup::liveIcon);
    }
    if (frontApp)
        frontApp_ = frontApp();
    recompute();
    publish(false);
}

bool LayerController::usable(const Layer& layer) {
    return layer.enabled() && !layer.needsReview && !layer.trigger.parts().empty() &&
           !layer.trigger.catchesTyping();
}

std::set<uint16_t> LayerController::codes(const Layer& layer) {
    std::set<uint16_t> codes;
    for (const auto& [key, entry] : layer.keys) {
        if (kind(key) == KeyKind::modifier)
            continue;
        if (const auto code = macKeyCode(key))
            codes.insert(*code);
        for (uint16_t alias : KeyAliases::codes(key))
            codes.insert(alias);
    }
    return codes;
}

KeySet LayerController::liveKeys() const {
    KeySet keys;
    for (const LayerRoute& route : routes_)
        for (uint16_t code : route.keyCodes)
            if (const auto key =
                    keyIDFromMacKeyCode(code).or_else([code] { return KeyAliases::keyIDForAliasCode(code); }))
                keys.insert(*key);
    return keys;
}

void LayerController::recompute() {
    wantedArmings_.clear();
    wantedRoutes_.clear();
    if (isSuspended_)
        return;
    std::optional<std::string> front;
    if (!(ownWindowIsKey_ && ownWindowIsKey_()) && frontApp_)
        front = frontApp_->bundleID;
    std::vector<const Layer*> candidates;
    for (const Layer& layer : store_.layers()) {
        if (!usable(layer))
            continue;
        if (layer.appScope && (!front || *front != *layer.appScope))
            continue;
        candidates.push_back(&layer);
    }
    // A layer for one application shadows an all-applications layer of the same trigger there.
    std::vector<LayerTrigger> scoped;
    for (const Layer* layer : candidates)
        if (layer->appScope)
            scoped.push_back(layer->trigger);
    for (const Layer* layer : candidates) {
        if (!layer->appScope && std::find(scoped.begin(), scoped.end(), layer->trigger) != scoped.end())
            continue;
        wantedArmings_.push_back({layer->id, layer->trigger, layer->holdDelay()});
        wantedRoutes_.push_back({layer->id, layer->trigger, layer->holdDelay(), codes(*layer)});
    }
}

bool LayerController::wantsTap() const {
    return std::any_of(store_.layers().begin(), store_.layers().end(), usable);
}

void LayerController::publish(bool notify) {
    if (tap_->isInstalled()) {
        armings_ = wantedArmings_;
        routes_ = wantedRoutes_;
    } else {
        armings_.clear();
        routes_.clear();
    }
    if (notify && onRoutesChanged)
        onRoutesChanged();
}

void LayerController::refresh() {
    recompute();
    if (wantsTap())
        tap_->install(wantedRoutes_);
    else
        tap_->uninstall();
    publish(true);
}

void LayerController::frontAppChanged(const std::optional<FrontApp>& app) {
    frontApp_ = app;
    refresh();
}

void LayerController::ownWindowKeyChanged() {
    refresh();
}

void LayerController::layersChanged() {
    std::set<std::string> named;
    for (const Layer& layer : store_.layers())
        for (const auto& [key, entry] : layer.keys)
            if (const auto* app = std::get_if<LayerAction::OpenApp>(&entry.action.value))
                named.insert(app->bundleID);
    std::vector<std::string> dropped;
    std::set_difference(namedApps_.begin(), namedApps_.end(), named.begin(), named.end(),
                        std::back_inserter(dropped));
    lookup_->forget(dropped);
    namedApps_ = std::move(named);
    refresh();
}

void LayerController::setSuspended(bool suspended) {
    if (suspended == isSuspended_)
        return;
    isSuspended_ = suspended;
    if (suspended)
        runner_.dropPending();
    refresh();
}

void LayerController::uninstall() {
    tap_->uninstall();
    publish(true);
}

bool LayerController::isTapMissing() const {
    return wantsTap() && !tap_->isInstalled();
}

void LayerController::retryTapIfNeeded() {
    if (!isTapMissing())
        return;
    tap_->install(wantedRoutes_);
    if (tap_->isInstalled())
        publish(true);
}

void LayerController::tapReenabled() {
    if (onTapReenabled)
        onTapReenabled();
}

void LayerController::run(const UUID& id, KeyID key, std::optional<uint64_t> pressedAt) {
    if (isSuspended_)
        return;
    const Layer* found = layer(id);
    if (!found || !usable(*found) || found->keys.empty())
        return;
    const auto entry = found->keys.find(key);
    if (entry == found->keys.end())
        return;
    if (pressedAt && uptimeNs_) {
        const uint64_t now = uptimeNs_();
        if (now > *pressedAt && now - *pressedAt > staleRunNs) {
            // Which key is left out: the log keeps no typing.
            layerControllerLog().notice(
                "a layer key reached the main thread {} ms after its press and did nothing",
                (now - *pressedAt) / 1'000'000);
            runner_.notify(tap_->keysPassedWhileLate() < 1 ? LayerActionRunner::lateNotice()
                                                           : LayerActionRunner::lateKeysPassedNotice());
            return;
        }
    }
    // The runner may change the layers (it never does today); keep what onRan needs.
    const Layer ran = *found;
    runner_.run(entry->second.action, pressedAt ? std::optional<KeyID>(key) : std::nullopt);
    if (onRan)
        onRan(ran, key);
}

void LayerController::modifiersReleased() {
    runner_.modifiersReleased();
}

const Layer* LayerController::layer(const UUID& id) const {
    for (const Layer& layer : store_.layers())
        if (layer.id == id)
            return &layer;
    return nullptr;
}

LayerTapReport LayerController::tapReport() const {
    if (!tap_->isInstalled())
        return {false, std::nullopt};
    return {true, tap_->callbackMicros()};
}

}  // namespace orvanta
