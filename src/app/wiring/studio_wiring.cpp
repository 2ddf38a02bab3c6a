#include "app/studio/studio_host.h"
#include "app/wiring/app_wiring.h"
#include "core/catalogue/built_in_themes.h"

namespace orvanta {

// The Theme Studio exists only with a theme library and the window services of the launch. Its model and
// window live as long as the wiring; everything they ask of the rest of the program goes through the
// coordinator and the profile controller, held weakly.
void AppWiring::buildStudio() {
    if (!parts_.themeLibrary || !parts_.studio || !parts_.studio->host || !parts_.studio->autosave)
        return;
    StudioParts& studio = *parts_.studio;
    std::weak_ptr<Coordinator> coordinator = coordinator_;
    StudioModelParts model;
    model.library = parts_.themeLibrary;
    model.apply = [coordinator](const std::string& id) {
        if (auto held = coordinator.lock())
            held->select(id);
    };
    model.themeOnShow = [coordinator]() -> std::string {
        auto held = coordinator.lock();
        return held ? held->savedThemeID() : std::string(BuiltInThemes::defaultID);
    };
    model.geometry = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->geometry()
                    : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    };
    model.legends = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->currentLegends() : LegendSet{};
    };
    model.profilesUsing = [weak = std::weak_ptr<AppWiring*>(self_)](const std::string& id) {
        auto self = weak.lock();
        if (!self || !*self || !(*self)->profileController_)
            return std::vector<std::string>{};
        return (*self)->profileController_->profilesUsing(id);
    };
    model.autosave = studio.autosave;
    model.host = studio.host;
    model.thumbnails = studio.thumbnails;
    if (studio.thumbnails)
        studio.thumbnails->setBoard(model.geometry);
    model.fonts = studio.fonts;
    studioModel_ = StudioModel::make(std::move(model));

    StudioWindowController::Services services;
    services.clock = parts_.clock;
    services.isKeyDown = parts_.isKeyDown;
    services.capsLockOn = parts_.capsLockOn;
    services.keyScheduler = studio.keyScheduler;
    services.accessibility =
        parts_.displayOptions ? parts_.displayOptions : AccessibilityDisplayOptions::live;
    // The stage shows only what the overlay's privacy rules would let the board show.
    services.keysShown = [coordinator](const KeyStateSnapshot& snapshot) {
        auto held = coordinator.lock();
        return held ? held->privacyFiltered(snapshot) : KeyStateSnapshot{};
    };
    studio_ = std::make_unique<StudioWindowController>(studioModel_, *studio.host, std::move(services),
                                                       studio.frames);

    auto chain = [](std::function<void()>& slot, std::function<void()> next) {
        slot = [previous = slot, next = std::move(next)] {
            if (previous)
                previous();
            next();
        };
    };
    chain(coordinator_->onShownKeysChanged,
          weakly([](AppWiring& self) { self.studio_->shownKeysChanged(); }));
    chain(coordinator_->onBoardChanged, weakly([](AppWiring& self) { self.studio_->boardChanged(); }));
}

void AppWiring::showStudio() {
    if (studio_)
        studio_->show();
}

}  // namespace orvanta
