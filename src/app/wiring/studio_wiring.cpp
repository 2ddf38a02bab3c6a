#include <utility>

#include "app/overlay/screen_space.h"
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
    // The window opens where the always-on-top board and pill leave its tray and stage in reach.
    services.overlayFrames = weaklyAnsweringFrames();
    studio_ = std::make_unique<StudioWindowController>(studioModel_, *studio.host, std::move(services),
                                                       studio.frames, parts_.windowRelease);
    studio.host->returnToOpener =
        weaklyAnswering([](AppWiring& self) { return self.returnToSettings(self.studioFromSettings_); });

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
    // A theme chosen from the menu, a profile or automation changes what the Use button says.
    auto previousTheme = coordinator_->onThemeChanged;
    coordinator_->onThemeChanged = [previousTheme, weak = weakly([](AppWiring& self) {
                                                       self.studioModel_->themeOnShowChanged();
                                                   })](const Theme& theme) {
        if (previousTheme)
            previousTheme(theme);
        weak();
    };
}

std::function<std::vector<QRect>()> AppWiring::weaklyAnsweringFrames() {
    return [weak = std::weak_ptr<AppWiring*>(self_)] {
        auto self = weak.lock();
        return self && *self ? (*self)->overlayFrames() : std::vector<QRect>{};
    };
}

std::vector<QRect> AppWiring::overlayFrames() const {
    std::vector<QRect> frames;
    if (!coordinator_->isVisible())
        return frames;
    if (coordinator_->showsBoard())
        frames.push_back(ScreenSpace::toQt(parts_.overlay->occupiedFrame()).toAlignedRect());
    if (parts_.pill)
        if (const auto occupied = parts_.pill->occupiedFrame())
            frames.push_back(ScreenSpace::toQt(*occupied).toAlignedRect());
    return frames;
}

void AppWiring::hookStudioSounds() {
    if (!studioModel_ || !presentation_)
        return;
    // A sound picked in the Studio plays as the person types to try it; closing the Studio gives the
    // person's own sound settings back.
    studioModel_->onSoundPicked = weakly([](AppWiring& self, const std::optional<std::string>& id) {
        if (self.presentation_)
            self.presentation_->studioSoundPicked(id);
    });
    studioModel_->onClosed = weakly([](AppWiring& self) {
        if (self.presentation_)
            self.presentation_->studioClosed();
    });
}

void AppWiring::showStudio() {
    if (!studio_)
        return;
    if (!studio_->isOpen())
        studioFromSettings_ = settingsWindow_->isActive();
    studio_->show();
}

void AppWiring::showWelcomeAgain() {
    if (!product_)
        return;
    const WelcomeWindowController* open = product_->welcome();
    if (!open || !open->isOpen())
        welcomeFromSettings_ = settingsWindow_->isActive();
    product_->showWelcome(WelcomeModel::Step::look);
}

bool AppWiring::returnToSettings(bool& fromSettings) {
    if (!std::exchange(fromSettings, false) || !settingsWindow_->isOpen() || !settingsWindow_->isBuilt())
        return false;
    QWidget& settings = settingsWindow_->window();
    if (!settings.isVisible() || settings.isMinimized())
        return false;
    settingsHost_->present(settings);
    return true;
}

}  // namespace orvanta
