#pragma once
#include <string_view>

#include "app/shell/settings_slot.h"
#include "core/settings/overlay_settings.h"

namespace orvanta {

// Holds the overlay settings and writes the whole value as JSON under "overlay.v1" on every change. It
// announces nothing: the coordinator announces changes of the overlay settings.
class SettingsStore final {
public:
    static constexpr std::string_view key = OverlaySettings::defaultsKey;

    explicit SettingsStore(UserDefaults& defaults, WallClock clock = systemWallClock());

    const OverlaySettings& value() const { return current_; }
    // Every write stores the whole value, equal or not. A value that cannot be encoded (a size that is not
    // a number) is refused: it would sit in memory and fail every later save, losing all later changes at
    // the next launch. The previous value stays, nothing is written, and it is logged. Answers whether the
    // value was taken.
    bool setValue(OverlaySettings value);
    // Reads the stored value again, after a person changed it in the file; false when it did not change.
    // A value that cannot be read is kept aside at the next write, as at the start, and the held one stays.
    bool reload();

    const SettingsSlot& slot() const { return slot_; }

private:
    SettingsSlot slot_;
    OverlaySettings current_;
    Logger log_;
};

}  // namespace orvanta
