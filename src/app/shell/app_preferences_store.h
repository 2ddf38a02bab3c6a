#pragma once
#include <functional>
#include <string_view>

#include "app/shell/settings_slot.h"
#include "core/settings/app_preferences.h"

namespace orvanta {

// Holds the application-wide preferences and writes the whole value as JSON under "app.v1" on every
// accepted change, then calls onChange.
class AppPreferencesStore final {
public:
    static constexpr std::string_view key = AppPreferences::defaultsKey;
    using Encode = std::function<std::expected<std::string, JSONError>(const AppPreferences&)>;

    explicit AppPreferencesStore(UserDefaults& defaults, Encode encode = {},
                                 WallClock clock = systemWallClock());

    const AppPreferences& value() const { return current_; }
    // A value that cannot be encoded is refused and logged: the previous one stays, nothing is written
    // and onChange is not called. Answers whether the value was taken.
    bool setValue(AppPreferences value);
    // Reads the stored value again, after a person changed it in the file, and calls onChange when it
    // changed.
    void reload();

    // What the updater asks: whether to look for updates by itself.
    bool checksForUpdates() const { return current_.checksForUpdates; }

    // One handler; assigning replaces the previous one. Main thread.
    std::function<void()> onChange;

    const SettingsSlot& slot() const { return slot_; }

private:
    SettingsSlot slot_;
    Encode encode_;
    AppPreferences current_;
    Logger log_;
};

}  // namespace orvanta
