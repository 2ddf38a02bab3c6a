#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/combos/combo.h"
#include "core/json/json_value.h"
#include "core/pill/pill_settings.h"
#include "core/settings/app_candidate.h"
#include "core/settings/overlay_settings.h"
#include "core/text/uuid.h"

namespace orvanta {

// The kinds of profile the program provides itself.
enum class BuiltInProfile : uint8_t { recording, presenting, learning };

// recording, presenting, learning: the order menus list them in.
std::span<const BuiltInProfile, 3> allBuiltInProfiles();
// "recording", "presenting", "learning": the stored form.
std::string_view rawValue(BuiltInProfile kind);
// Only the lower-case raw values name a kind.
std::optional<BuiltInProfile> builtInProfileFromRawValue(std::string_view text);
// "Recording", "Presenting", "Learning".
std::string_view name(BuiltInProfile kind);

// The part of the overlay settings a profile carries: which surfaces show, the theme, the key sizes,
// the pill and where each surface sits.
struct ProfileLook {
    // The range sizes are clamped into when a look is read; a look built in code may lie outside it.
    static constexpr ClosedRange unitRange{26, 64};

    OverlayMode mode;
    std::string themeID;
    double unit;      // key size of the board in keyboard mode
    double bothUnit;  // key size of the board in both mode
    PillSettings pill;
    SurfaceLayout keyboardLayout;
    SurfaceLayout bothLayout;
    SurfaceLayout pillLayout;
    JSONObject extras;    // members of the stored look this version does not read
    UnreadValues unread;  // stored values read but corrected, by member name, to be written back

    // The look of default overlay settings.
    ProfileLook();
    // Captures the covered fields; nothing is carried or unread.
    explicit ProfileLook(const OverlaySettings& settings);
    // This look captured anew from the settings, keeping what this version does not read of it: its own
    // members, and those of its pill and surface layouts that the settings do not have.
    ProfileLook recaptured(const OverlaySettings& settings) const;

    // The settings with every covered field replaced by the look's, the rest unchanged. Nothing is
    // clamped: capturing and applying are exact inverses.
    OverlaySettings applied(OverlaySettings settings) const;

    bool operator==(const ProfileLook&) const = default;
};

// A named look with its own hot key, the applications that switch to it, and the captured value of
// each other settings section.
struct Profile {
    UUID id;
    std::string name;  // from storage: 1 to 40 characters
    std::optional<BuiltInProfile> builtIn;
    ProfileLook look;
    std::optional<Combo> hotKey;
    std::vector<AppCandidate> apps;  // from storage: no bundle identifier twice
    JSONObject sections;             // by settings section key, as the section stores itself
    JSONObject extras;               // members of the stored profile this version does not read
    UnreadValues unread;             // "hotKey" and "sections" as stored, when they could not be read
    JSONArray unreadApps;            // stored application entries that did not read

    bool operator==(const Profile&) const = default;
};

// Every profile, with the one the person chose last and the one whose look is in force. Neither needs
// to name a profile of the list.
struct ProfileSet {
    static constexpr int64_t currentVersion = 1;

    int64_t version = currentVersion;
    std::vector<Profile> profiles;  // in the person's order; from storage, no id twice
    std::optional<UUID> chosen;
    std::optional<UUID> active;
    JSONArray unparsed;  // stored profile entries that did not read, written back after the others
    JSONObject extras;   // top-level members not read

    // The first profile with that id, or none.
    const Profile* profile(const UUID& id) const;
    // The first profile of that kind, or none.
    const Profile* builtIn(BuiltInProfile kind) const;

    bool operator==(const ProfileSet&) const = default;
};

}  // namespace orvanta
