#include "app/wiring/app_wiring.h"
#include "app/wiring/update_menu_items.h"

namespace orvanta {

// The product level: the commands its hot keys run, where placements go, the updates and their menu
// items, and what the first-run window reads of the rest.
void AppWiring::buildProduct() {
    // The commands the program can perform so far; the others get their hot keys once they exist.
    std::map<AppCommand, std::function<void()>> actions{
        {AppCommand::showHide, weakly([](AppWiring& self) { self.toggleOverlay(); })},
        {AppCommand::clickToType, weakly([](AppWiring& self) { self.clickToTypeRequested(); })},
        {AppCommand::cheatsheetList, weakly([](AppWiring& self) { self.cheatsheetList().open(); })},
        {AppCommand::editCheatsheet, weakly([](AppWiring& self) {
             std::optional<AppCandidate> app;
             if (self.parts_.frontApps && self.parts_.frontApps->current())
                 app = AppCandidate{self.parts_.frontApps->current()->bundleID,
                                    self.parts_.frontApps->current()->name, std::nullopt, std::nullopt};
             self.settingsWindow_->show(SettingsPane::cheatsheets, app);
         })},
        {AppCommand::settings,
         weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::general); })},
    };
    if (studio_)
        actions.emplace(AppCommand::themeStudio, weakly([](AppWiring& self) { self.showStudio(); }));
    std::weak_ptr<OverlaySurface> weakBoard = parts_.overlay;
    std::vector<PlacementSlots::Target> placementTargets{
        [weakBoard](const std::optional<PlacementOverride>& placement) {
            if (auto board = weakBoard.lock())
                board->setPlacementOverride(placement);
        }};
    if (parts_.pill) {
        std::weak_ptr<PillOverlay> weakPill = parts_.pill;
        placementTargets.push_back([weakPill](const std::optional<PlacementOverride>& placement) {
            if (auto pill = weakPill.lock())
                pill->setPlacementOverride(placement);
        });
    }
    // The hot keys listen from the moment the board shows, before the rest has started: a press
    // meanwhile waits for the start instead of going unheard.
    for (auto& [command, action] : actions)
        action = [weak = std::weak_ptr<AppWiring*>(self_), action = std::move(action)] {
            auto self = weak.lock();
            if (!self || !*self)
                return;
            if ((*self)->started_)
                action();
            else
                (*self)->pressedBeforeStart_.push_back(action);
        };
    ProductParts product = *parts_.product;
    product.windowRelease = parts_.windowRelease;
    product_ = std::make_unique<ProductWiring>(std::move(product), coordinator_, parts_.registerHotKey,
                                               std::move(actions), nullptr, parts_.overlay, parts_.settings,
                                               std::move(placementTargets));
    if (parts_.product->makeUpdates)
        product_->setUpdates(parts_.product->makeUpdates(weakly([](AppWiring& self) {
            // The package installer takes the keyboard: nothing may stay shown as held.
            self.parts_.overlay->releaseHeldKeys();
            self.coordinator_->resetKeys();
        })));
    if (product_->updates())
        new UpdateMenuItems(*statusMenu_, product_->updates(),
                            weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::about); }));
    WelcomeSources welcome;
    welcome.pill = parts_.pill;
    welcome.systemTrusted = weaklyAnswering(
        [](const AppWiring& self) { return self.permission_ && self.permission_->isTrusted(); });
    welcome.showHideKeys = [weak = std::weak_ptr<AppWiring*>(self_)]() -> std::optional<std::string> {
        auto self = weak.lock();
        return self && *self ? (*self)->commandKeys(AppCommand::showHide) : std::nullopt;
    };
    welcome.themes = builtInTheme;
    welcome.trayShown = weaklyAnswering([](const AppWiring& self) { return self.traysItem(); });
    welcome.returnToOpener =
        weaklyAnswering([](AppWiring& self) { return self.returnToSettings(self.welcomeFromSettings_); });
    welcome.reduceMotion = [options = parts_.displayOptions] { return options && options().reduceMotion; };
    welcome.frontPID = [frontApps = parts_.frontApps]() -> std::optional<int32_t> {
        if (frontApps && frontApps->current())
            return frontApps->current()->pid;
        return std::nullopt;
    };
    product_->setWelcomeSources(std::move(welcome));
}

}  // namespace orvanta
