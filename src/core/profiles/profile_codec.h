#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/combos/combo.h"
#include "core/json/json_value.h"
#include "core/profiles/profile.h"
#include "core/settings/app_candidate.h"

namespace orvanta {

// Why stored profiles were refused as a whole. The codec words nothing; its callers say it their way.
struct ProfileError {
    enum class Kind : uint8_t {
        tooLarge,            // more than ProfileCodec::maxBytes; tested before anything else
        notJSON,             // not JSON, or the top level is not an object
        unsupportedVersion,  // "version" is below 1; `version` carries it
        notProfiles,         // "profiles" is absent or not an array
    };
    Kind kind = Kind::notJSON;
    int64_t version = 0;

    static ProfileError tooLarge() { return {Kind::tooLarge, 0}; }
    static ProfileError notJSON() { return {Kind::notJSON, 0}; }
    static ProfileError unsupportedVersion(int64_t version) { return {Kind::unsupportedVersion, version}; }
    static ProfileError notProfiles() { return {Kind::notProfiles, 0}; }

    bool operator==(const ProfileError&) const = default;
};

// "tooLarge", "notJSON", "unsupportedVersion", "notProfiles".
std::string_view caseName(ProfileError::Kind kind);

// The look object. Reading never fails: a value that is not an object (null for a missing look) reads
// as the default look, a member of the wrong kind takes the default and is kept in `unread`, sizes are
// clamped into ProfileLook::unitRange, and members this version does not know go to `extras`.
JSONValue toJSON(const ProfileLook& look);
ProfileLook profileLookFromJSON(const JSONValue& json);

// The profile object. Reading needs an "id" that is UUID text and a "name" that is not empty once
// cleaned; everything else falls back and is carried as the codec describes.
JSONValue toJSON(const Profile& profile);
std::expected<Profile, DecodeError> profileFromJSON(const JSONValue& json);

// A hot key as profiles store it: {"modifiers": ["control", "shift"...], "key": code name}, modifiers
// written in the order fn, control, option, shift, command. An unknown modifier or key name makes the
// object unreadable.
JSONValue profileJSON(const Combo& combo);
std::optional<Combo> comboFromProfileJSON(const JSONValue& json);

// {"bundleID", "name", "path", "bundleName"}, the last two only when present. A missing, wrongly
// typed or blank name is the bundle identifier.
JSONValue profileJSON(const AppCandidate& app);
std::optional<AppCandidate> appCandidateFromProfileJSON(const JSONValue& json);

// The profile set as the profile store keeps it under "profiles.v1". Pure: no defaults access, no
// state.
namespace ProfileCodec {

inline constexpr std::size_t maxBytes = JSONValue::maxDocumentBytes;
inline constexpr int maxNameLength = 40;      // characters of a profile name
inline constexpr int maxAppNameLength = 200;  // characters of an application name
inline constexpr std::string_view defaultsKey = "profiles.v1";

struct Decoded {
    ProfileSet set;
    int skipped = 0;  // profile entries that went to `unparsed`
    bool operator==(const Decoded&) const = default;
};

// Entries that do not read, and repeated ids, are set aside in `unparsed` and counted; only data that
// is too large, not a JSON object, of a version below 1 or without a "profiles" array is refused.
std::expected<Decoded, ProfileError> decode(std::string_view data);
// Pretty-printed, keys sorted, "/" unescaped. Fails only when the set holds a number JSON cannot
// write (an infinite or NaN size or carried value).
std::expected<std::string, JSONError> encode(const ProfileSet& set);

// Puts each unread value's raw form back into the object being written while the member there still
// equals what was read in its place; a member the person has changed since keeps the new value.
void writeBack(const UnreadValues& unread, JSONObject& into);

}  // namespace ProfileCodec
}  // namespace orvanta
