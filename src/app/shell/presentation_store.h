#pragma once
#include <functional>
#include <string_view>

#include "app/shell/settings_slot.h"
#include "core/settings/presentation_settings.h"

namespace orvanta {

// Holds the presentation aids' settings and writes the whole value as JSON under "presentation.v1" on
// every accepted change, then hands the new value to onChange.
class PresentationStore final {
public:
    static constexpr std::string_view key = PresentationSettings::defaultsKey;
    using Encode = std::function<std::expected<std::string, JSONError>(const PresentationSettings&)>;

    explicit PresentationStore(UserDefaults& defaults, Encode encode = {},
                               WallClock clock = systemWallClock());

    const PresentationSettings& value() const { return current_; }
    // A value that cannot be encoded is refused and logged: the previous one stays, nothing is written
    // and onChange is not called. Answers whether the value was taken.
    bool setValue(PresentationSettings value);
    // Reads the stored value again, after a person changed it in the file, and hands a changed one to
    // onChange.
    void reload();

    // One handler; assigning replaces the previous one. Main thread.
    std::function<void(const PresentationSettings&)> onChange;

    const SettingsSlot& slot() const { return slot_; }

private:
    SettingsSlot slot_;
    Encode encode_;
    PresentationSettings current_;
    Logger log_;
};

}  // namespace orvanta
