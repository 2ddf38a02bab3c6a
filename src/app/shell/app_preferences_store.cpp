#include "app/shell/app_preferences_store.h"

namespace orvanta {

AppPreferencesStore::AppPreferencesStore(UserDefaults& defaults, Encode encode, WallClock clock)
    : slot_(defaults, key, std::move(clock)),
      encode_(encode ? std::move(encode)
                     : Encode([](const AppPreferences& value) { return encodeSettings(toJSON(value)); })),
      log_(LogCategory::settings) {
    if (auto tree = slot_.read()) {
        if (auto decoded = appPreferencesFromJSON(*tree))
            current_ = std::move(*decoded);
        else
            slot_.rejectRead();
    }
}

void AppPreferencesStore::reload() {
    AppPreferences fresh;
    if (auto tree = slot_.read()) {
        auto decoded = appPreferencesFromJSON(*tree);
        if (!decoded) {
            slot_.rejectRead();
            return;
        }
        fresh = std::move(*decoded);
    }
    if (fresh == current_)
        return;
    current_ = std::move(fresh);
    if (onChange)
        onChange();
}

bool AppPreferencesStore::setValue(AppPreferences value) {
    auto bytes = encode_(value);
    if (!bytes) {
        log_.error("app preferences could not be saved; the change was not taken");
        return false;
    }
    current_ = std::move(value);
    slot_.write(std::move(*bytes));
    if (onChange)
        onChange();
    return true;
}

}  // namespace orvanta
