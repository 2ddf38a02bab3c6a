#include "app/shell/settings_store.h"

namespace orvanta {

SettingsStore::SettingsStore(UserDefaults& defaults, WallClock clock)
    : slot_(defaults, key, std::move(clock)), log_(LogCategory::settings) {
    if (auto tree = slot_.read()) {
        if (auto decoded = overlaySettingsFromJSON(*tree))
            current_ = std::move(*decoded);
        else
            slot_.rejectRead();
    }
}

bool SettingsStore::reload() {
    OverlaySettings fresh;
    if (auto tree = slot_.read()) {
        auto decoded = overlaySettingsFromJSON(*tree);
        if (!decoded) {
            slot_.rejectRead();
            return false;
        }
        fresh = std::move(*decoded);
    }
    if (fresh == current_)
        return false;
    current_ = std::move(fresh);
    return true;
}

bool SettingsStore::setValue(OverlaySettings value) {
    auto bytes = encodeSettings(toJSON(value));
    if (!bytes) {
        log_.error("overlay settings could not be saved; the change was not taken");
        return false;
    }
    current_ = std::move(value);
    slot_.write(std::move(*bytes));
    return true;
}

}  // namespace orvanta
