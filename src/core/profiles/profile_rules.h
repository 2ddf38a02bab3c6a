#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/profiles/profile.h"
#include "core/settings/overlay_settings.h"
#include "core/text/uuid.h"

namespace orvanta {

// The decisions about profiles that need no window, store or system service. An application rule is
// the membership of an application in a profile's `apps`, by bundle identifier.
namespace ProfileRules {

// Recording (the current look), Presenting and Learning, each with a new id from `ids` (called three
// times, in that order); Recording is chosen and active.
ProfileSet seed(const OverlaySettings& settings, const std::function<UUID()>& ids);

// The profile the front application asks for: the first that lists it, else the chosen one.
std::optional<UUID> target(const std::optional<std::string>& frontApp, const ProfileSet& set);

// The first profile, in list order, that lists the application (exact, case-sensitive identifiers).
const Profile* claimant(std::string_view bundleID, const ProfileSet& set);

// Why the application may not be listed in profile `id`: another profile lists it already.
std::optional<std::string> refusal(std::string_view bundleID, std::string_view appName, const UUID& id,
                                   const ProfileSet& set);

// A name cleaned for a profile: at most ProfileCodec::maxNameLength characters, trimmed.
std::string cleanName(std::string_view name);

// Whether a profile other than `id` has the name, ignoring letter case.
bool isNameTaken(std::string_view name, const ProfileSet& set, const std::optional<UUID>& id);

// `name` (already cleaned) when no profile has it, ignoring case; otherwise the first of "name 2",
// "name 3"... that none has. The base is cut so that name and suffix together stay within the length a
// stored name may have: a longer one would be cut at the next start and two profiles would share it.
std::string uniqueName(const std::string& name, const ProfileSet& set);

}  // namespace ProfileRules
}  // namespace orvanta
