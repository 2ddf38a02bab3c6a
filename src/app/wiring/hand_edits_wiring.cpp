#include "app/shell/app_preferences_store.h"
#include "app/shell/presentation_store.h"
#include "app/wiring/app_wiring.h"

namespace orvanta {

// A hand edit of the settings file reaches each entry's owner, which reads it again and applies it.
void AppWiring::settingsChangedOnDisk(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key == SettingsStore::key) {
            if (parts_.settings && parts_.settings->reload())
                coordinator_->reloadSettings();
        } else if (key == PresentationStore::key) {
            if (parts_.presentation && parts_.presentation->store)
                parts_.presentation->store->reload();
        } else if (key == AppPreferencesStore::key) {
            if (parts_.product && parts_.product->preferences)
                parts_.product->preferences->reload();
        } else if (key == ProfileStore::key) {
            if (profileStore_ && profileStore_->reload() && profileController_)
                profileController_->storedSetChanged();
        } else if (key == clickToTypeKey) {
            clickToType_.reload(isAccessibilityOn_);
        }
    }
}

std::function<void(const std::vector<std::string>&)> AppWiring::settingsChangedHandler() {
    return weakly(
        [](AppWiring& self, const std::vector<std::string>& keys) { self.settingsChangedOnDisk(keys); });
}

}  // namespace orvanta
