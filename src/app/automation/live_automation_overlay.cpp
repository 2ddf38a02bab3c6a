#include "app/automation/live_automation_overlay.h"

#include "app/overlay/coordinator.h"

namespace orvanta {

LiveAutomationOverlay::LiveAutomationOverlay(std::weak_ptr<Coordinator> coordinator,
                                             std::weak_ptr<OverlaySurface> board)
    : coordinator_(std::move(coordinator)), board_(std::move(board)) {}

bool LiveAutomationOverlay::isThere() const {
    return !coordinator_.expired();
}

bool LiveAutomationOverlay::countsShown() const {
    auto held = coordinator_.lock();
    return held && held->shownAsAsked();
}

void LiveAutomationOverlay::toggleVisible() {
    if (auto held = coordinator_.lock())
        held->toggleAsAsked();
}

void LiveAutomationOverlay::showIfHidden() {
    if (auto held = coordinator_.lock())
        held->showAsAsked();
}

void LiveAutomationOverlay::visibilityPolicyChanged() {
    if (auto held = coordinator_.lock())
        held->visibilityPolicyChanged();
}

void LiveAutomationOverlay::select(const std::string& themeID) {
    if (auto held = coordinator_.lock())
        held->select(themeID);
}

std::optional<Theme> LiveAutomationOverlay::temporaryTheme() const {
    auto held = coordinator_.lock();
    return held ? held->temporaryTheme() : std::nullopt;
}

void LiveAutomationOverlay::setTemporaryTheme(const std::optional<Theme>& theme) {
    if (auto held = coordinator_.lock())
        held->setTemporaryTheme(theme);
}

std::optional<Layer> LiveAutomationOverlay::temporaryLayer() const {
    auto held = coordinator_.lock();
    return held ? held->temporaryLayer() : std::nullopt;
}

void LiveAutomationOverlay::setTemporaryLayer(const std::optional<Layer>& layer) {
    if (auto held = coordinator_.lock())
        held->setTemporaryLayer(layer);
}

LegendSet LiveAutomationOverlay::legends() const {
    auto held = coordinator_.lock();
    return held ? held->currentLegends() : LegendSet{};
}

std::optional<ScreenRect> LiveAutomationOverlay::boardFrame() const {
    auto board = board_.lock();
    if (!board)
        return std::nullopt;
    return board->boardFrame();
}

double LiveAutomationOverlay::drawnUnit() const {
    auto board = board_.lock();
    return board ? board->drawnUnit() : 0;
}

void LiveAutomationOverlay::setNextHideFade(std::optional<double> seconds) {
    if (auto board = board_.lock())
        board->setNextHideFade(seconds);
}

void LiveAutomationOverlay::observeShown(std::function<void(bool shown)> handler) {
    auto held = coordinator_.lock();
    if (!held)
        return;
    // Standing aside for a window of ours is not hiding: what a command put on stays for when it goes.
    held->onShownChange = [previous = std::move(held->onShownChange), handler = std::move(handler),
                           weak = coordinator_](bool shown) {
        if (previous)
            previous(shown);
        auto coordinator = weak.lock();
        handler(shown || (coordinator && coordinator->standsAside()));
    };
}

void LiveAutomationOverlay::setTemporaryLayerApps(std::function<bool(const std::string&)> rule) {
    if (auto held = coordinator_.lock())
        held->temporaryLayerApps = std::move(rule);
}

}  // namespace orvanta
