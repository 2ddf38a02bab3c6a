#include "core/profiles/profile_rules.h"

#include <algorithm>

#include "core/profiles/profile_codec.h"
#include "core/text/unicode.h"
#include "core/theme/theme_limits.h"

namespace orvanta {
namespace ProfileRules {

ProfileSet seed(const OverlaySettings& settings, const std::function<UUID()>& ids) {
    const ProfileLook base(settings);
    const auto make = [&](BuiltInProfile kind, ProfileLook look) {
        Profile profile;
        profile.id = ids();
        profile.name = std::string(name(kind));
        profile.builtIn = kind;
        profile.look = std::move(look);
        return profile;
    };
    ProfileLook presenting = base;
    presenting.mode = OverlayMode::both;
    presenting.bothUnit = 48;
    presenting.pill = PillSettings(PillFilter::shortcutsAndSpecialKeys, 4, 4.0, 1.25);
    ProfileLook learning = base;
    learning.mode = OverlayMode::both;
    learning.bothUnit = 38;
    learning.pill = PillSettings(PillFilter::shortcutsOnly, 6, 6.0, 1.0);

    ProfileSet set;
    set.profiles.push_back(make(BuiltInProfile::recording, base));
    set.profiles.push_back(make(BuiltInProfile::presenting, std::move(presenting)));
    set.profiles.push_back(make(BuiltInProfile::learning, std::move(learning)));
    set.chosen = set.profiles.front().id;
    set.active = set.profiles.front().id;
    return set;
}

const Profile* claimant(std::string_view bundleID, const ProfileSet& set) {
    for (const Profile& profile : set.profiles)
        if (std::ranges::any_of(profile.apps,
                                [&](const AppCandidate& app) { return app.bundleID == bundleID; }))
            return &profile;
    return nullptr;
}

std::optional<UUID> target(const std::optional<std::string>& frontApp, const ProfileSet& set) {
    if (frontApp)
        if (const Profile* profile = claimant(*frontApp, set))
            return profile->id;
    return set.chosen;
}

std::optional<std::string> refusal(std::string_view bundleID, std::string_view appName, const UUID& id,
                                   const ProfileSet& set) {
    for (const Profile& profile : set.profiles) {
        if (profile.id == id)
            continue;
        if (std::ranges::any_of(profile.apps,
                                [&](const AppCandidate& app) { return app.bundleID == bundleID; }))
            return std::string(appName) + " already switches to " + profile.name +
                   ". Remove it there first to use it here.";
    }
    return std::nullopt;
}

std::string cleanName(std::string_view name) {
    return ThemeLimits::cleanName(name, ProfileCodec::maxNameLength);
}

bool isNameTaken(std::string_view name, const ProfileSet& set, const std::optional<UUID>& id) {
    const std::string wanted = unicode::lowercased(cleanName(name));
    return std::ranges::any_of(set.profiles, [&](const Profile& profile) {
        return profile.id != id && unicode::lowercased(profile.name) == wanted;
    });
}

std::string uniqueName(const std::string& name, const ProfileSet& set) {
    const auto taken = [&](const std::string& candidate) {
        const std::string lower = unicode::lowercased(candidate);
        return std::ranges::any_of(
            set.profiles, [&](const Profile& profile) { return unicode::lowercased(profile.name) == lower; });
    };
    if (!taken(name))
        return name;
    for (int n = 2;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        const int room = ProfileCodec::maxNameLength - static_cast<int>(suffix.size());
        const std::string candidate = ThemeLimits::cleanName(name, room) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

}  // namespace ProfileRules
}  // namespace orvanta
