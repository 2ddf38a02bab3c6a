#include "app/profiles/profile_controller_shortcuts.h"
#include "app/profiles/profile_sections.h"
#include "app/wiring/app_wiring.h"

namespace orvanta {

// The profiles, their hot keys and the sections of the other settings they keep; what their hot keys may
// not repeat.
OrvantaShortcutCheck::Taken AppWiring::shortcutsBesideProfiles() const {
    OrvantaShortcutCheck::Taken taken;
    if (product_) {
        taken = ProductWiring::commandShortcuts(parts_.product->preferences->value());
    } else {
        taken = ProfileHotKeys::ownShortcuts();
    }
    if (presentation_)
        for (auto& pair : presentation_->shortcuts().registered())
            taken.push_back(std::move(pair));
    return taken;
}

std::shared_ptr<ProfileShortcuts> AppWiring::profileShortcuts() const {
    if (!profileController_)
        return nullptr;
    return std::make_shared<ProfileControllerShortcuts>([weak = std::weak_ptr<AppWiring*>(self_)] {
        auto self = weak.lock();
        return self && *self ? (*self)->profileController_.get() : nullptr;
    });
}

void AppWiring::buildProfiles() {
    profileStore_ = std::make_unique<ProfileStore>(*parts_.defaults);
    profileHotKeys_ =
        std::make_unique<ProfileHotKeys>(parts_.registerHotKey, [weak = std::weak_ptr<AppWiring*>(self_)] {
            auto self = weak.lock();
            return self && *self ? (*self)->shortcutsBesideProfiles() : ProfileHotKeys::ownShortcuts();
        });
    ProfileController::Parts profiles;
    profiles.store = profileStore_.get();
    profiles.settings = parts_.settings;
    std::weak_ptr<Coordinator> coordinator = coordinator_;
    profiles.reloadSettings = [coordinator] {
        if (auto held = coordinator.lock())
            held->reloadSettings();
    };
    profiles.hotKeys = profileHotKeys_.get();
    std::weak_ptr<FrontAppTracker> frontApps = parts_.frontApps;
    profiles.frontApp = [frontApps]() -> std::optional<FrontApp> {
        auto tracker = frontApps.lock();
        return tracker ? tracker->current() : std::nullopt;
    };
    profiles.system = [this]() -> const SystemShortcutIndex* {
        if (!desktopShortcuts_.entries().empty() || !shortcutBook_)
            return &desktopShortcuts_;
        return &shortcutBook_->system();
    };
    // Own themes are named as the built-in ones are.
    profiles.themeName = [library = std::weak_ptr<ThemeLibrary>(parts_.themeLibrary)](
                             const std::string& id) -> std::optional<std::string> {
        auto held = library.lock();
        if (auto theme = held ? held->theme(id) : builtInTheme(id))
            return theme->name;
        return std::nullopt;
    };
    profileController_ = std::make_unique<ProfileController>(std::move(profiles));
    profileController_->onChange = weakly([](AppWiring& self) { self.statusMenu_->itemsChanged(); });
    if (presentation_) {
        profileController_->registerSection(std::make_shared<MouseProfileSection>(presentation_->store()));
        profileController_->registerSection(std::make_shared<SoundProfileSection>(presentation_->store()));
    }
}

}  // namespace orvanta
