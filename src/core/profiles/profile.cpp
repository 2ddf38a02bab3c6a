#include "core/profiles/profile.h"

#include <algorithm>
#include <array>

namespace orvanta {
namespace {

constexpr std::array<BuiltInProfile, 3> kinds{BuiltInProfile::recording, BuiltInProfile::presenting,
                                              BuiltInProfile::learning};
constexpr std::array<std::string_view, 3> rawValues{"recording", "presenting", "learning"};
constexpr std::array<std::string_view, 3> names{"Recording", "Presenting", "Learning"};

}  // namespace

std::span<const BuiltInProfile, 3> allBuiltInProfiles() {
    return kinds;
}

std::string_view rawValue(BuiltInProfile kind) {
    return rawValues[static_cast<std::size_t>(kind)];
}

std::optional<BuiltInProfile> builtInProfileFromRawValue(std::string_view text) {
    for (std::size_t i = 0; i < rawValues.size(); ++i)
        if (rawValues[i] == text)
            return kinds[i];
    return std::nullopt;
}

std::string_view name(BuiltInProfile kind) {
    return names[static_cast<std::size_t>(kind)];
}

ProfileLook::ProfileLook() : ProfileLook(OverlaySettings{}) {}

ProfileLook::ProfileLook(const OverlaySettings& settings)
    : mode(settings.mode),
      themeID(settings.themeID),
      unit(settings.unit),
      bothUnit(settings.bothUnit),
      pill(settings.pill),
      keyboardLayout(settings.keyboardLayout()),
      bothLayout(settings.bothLayout),
      pillLayout(settings.pillLayout) {}

ProfileLook ProfileLook::recaptured(const OverlaySettings& settings) const {
    ProfileLook look(settings);
    look.extras = extras;
    look.unread = unread;
    const auto keep = [](const JSONObject& from, JSONObject& into) {
        for (const auto& [key, value] : from)
            into.try_emplace(key, value);
    };
    keep(pill.extras, look.pill.extras);
    keep(keyboardLayout.extras, look.keyboardLayout.extras);
    keep(bothLayout.extras, look.bothLayout.extras);
    keep(pillLayout.extras, look.pillLayout.extras);
    return look;
}

OverlaySettings ProfileLook::applied(OverlaySettings settings) const {
    settings.mode = mode;
    settings.themeID = themeID;
    settings.unit = unit;
    settings.bothUnit = bothUnit;
    settings.pill = pill;
    settings.setKeyboardLayout(keyboardLayout);
    settings.bothLayout = bothLayout;
    settings.pillLayout = pillLayout;
    return settings;
}

const Profile* ProfileSet::profile(const UUID& id) const {
    auto found = std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.id == id; });
    return found == profiles.end() ? nullptr : &*found;
}

const Profile* ProfileSet::builtIn(BuiltInProfile kind) const {
    auto found =
        std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.builtIn == kind; });
    return found == profiles.end() ? nullptr : &*found;
}

}  // namespace orvanta
