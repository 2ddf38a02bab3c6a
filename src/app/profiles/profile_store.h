#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/shell/settings_slot.h"
#include "core/profiles/profile.h"
#include "system/defaults/user_defaults.h"

namespace orvanta {

// Keeps the profile set under "profiles.v1". It never invents a set: with nothing stored, or nothing
// readable, it holds none and the controller seeds one. Unreadable data is copied aside at once, before
// anything can overwrite it, and a sentence for the Profiles pane says so. Main thread only.
class ProfileStore final {
public:
    static constexpr std::string_view key = "profiles.v1";
    static const std::string& loadProblemText();

    explicit ProfileStore(UserDefaults& defaults, WallClock now = systemWallClock());

    const std::optional<ProfileSet>& value() const { return current_; }
    // Writes the set at once; none keeps whatever is stored. A set that cannot be encoded stays in
    // memory and the stored data stays as it was.
    void setValue(std::optional<ProfileSet> value);
    // Reads the stored set again, after a person changed it in the file; false when nothing readable
    // changed (an unreadable one is kept aside as at the start, and the held set stays).
    bool reload();

    const std::optional<std::string>& loadProblem() const { return loadProblem_; }
    const std::optional<std::string>& keptAsideKey() const { return keptAsideKey_; }

private:
    std::string keepAside(const DefaultsValue& value);

    UserDefaults& defaults_;
    WallClock now_;
    std::optional<ProfileSet> current_;
    std::optional<std::string> loadProblem_;
    std::optional<std::string> keptAsideKey_;
};

}  // namespace orvanta
