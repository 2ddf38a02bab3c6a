#include "core/profiles/profile_codec.h"
#include "core/json/json_object_reader.h"

#include <array>
#include <set>
#include <utility>

#include "core/theme/theme_limits.h"

namespace orvanta {
namespace {

struct ModifierName {
    KeyModifiers modifier;
    std::string_view name;
};

// Also the order they are written in.
constexpr std::array<ModifierName, 5> modifierNames{{
    {KeyModifiers::function, "fn"},
    {KeyModifiers::control, "control"},
    {KeyModifiers::option, "option"},
    {KeyModifiers::shift, "shift"},
    {KeyModifiers::command, "command"},
}};

DecodeError decodeError(DecodeError::Kind kind, std::string_view path, std::string description) {
    return DecodeError{kind, std::string(path), std::move(description)};
}

// An absent member keeps the default quietly; anything present that does not read as the type keeps
// the default too, and is recorded so that it goes back into the file.
template <class T, class Read>
T nestedPart(JSONObjectReader& reader, std::string_view key, const T& defaultValue, Read read) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr)
        return defaultValue;
    if (member->isObject())
        if (auto decoded = read(*member))
            return std::move(*decoded);
    reader.markUnread(key, *member, toJSON(defaultValue));
    return defaultValue;
}

std::optional<UUID> uuidMember(const JSONValue* member) {
    if (member == nullptr || !member->isString())
        return std::nullopt;
    return UUID::parse(*member->asString());
}

JSONValue uuidJSON(const std::optional<UUID>& id) {
    return id ? JSONValue(id->string()) : JSONValue();
}

}  // namespace

std::string_view caseName(ProfileError::Kind kind) {
    switch (kind) {
        case ProfileError::Kind::tooLarge:
            return "tooLarge";
        case ProfileError::Kind::notJSON:
            return "notJSON";
        case ProfileError::Kind::unsupportedVersion:
            return "unsupportedVersion";
        case ProfileError::Kind::notProfiles:
            return "notProfiles";
    }
    return "";
}

JSONValue toJSON(const ProfileLook& look) {
    JSONObject object = look.extras;
    object.insert_or_assign("mode", JSONValue(rawValue(look.mode)));
    object.insert_or_assign("themeID", JSONValue(look.themeID));
    object.insert_or_assign("unit", JSONValue(look.unit));
    object.insert_or_assign("bothUnit", JSONValue(look.bothUnit));
    object.insert_or_assign("pill", toJSON(look.pill));
    object.insert_or_assign("keyboardLayout", toJSON(look.keyboardLayout));
    object.insert_or_assign("bothLayout", toJSON(look.bothLayout));
    object.insert_or_assign("pillLayout", toJSON(look.pillLayout));
    ProfileCodec::writeBack(look.unread, object);
    return JSONValue(std::move(object));
}

ProfileLook profileLookFromJSON(const JSONValue& json) {
    const ProfileLook defaults;
    JSONObjectReader reader(json);
    ProfileLook look;
    look.mode = reader.choice("mode", defaults.mode, allOverlayModes());
    look.themeID = reader.string("themeID", defaults.themeID);
    look.unit = ProfileLook::unitRange.clamp(reader.number("unit", defaults.unit));
    look.bothUnit = ProfileLook::unitRange.clamp(reader.number("bothUnit", defaults.bothUnit));
    look.pill =
        nestedPart(reader, "pill", defaults.pill, [](const JSONValue& v) { return pillSettingsFromJSON(v); });
    auto layout = [](const JSONValue& v) { return surfaceLayoutFromJSON(v); };
    look.keyboardLayout = nestedPart(reader, "keyboardLayout", defaults.keyboardLayout, layout);
    look.bothLayout = nestedPart(reader, "bothLayout", defaults.bothLayout, layout);
    look.pillLayout = nestedPart(reader, "pillLayout", defaults.pillLayout, layout);
    look.extras = reader.extras();
    // The reader sits at the root of its own object, so its paths are the bare member names.
    look.unread = reader.unread();
    return look;
}

JSONValue profileJSON(const Combo& combo) {
    JSONArray modifiers;
    for (const auto& [modifier, text] : modifierNames)
        if (combo.modifiers.contains(modifier))
            modifiers.emplace_back(text);
    JSONObject object;
    object.emplace("modifiers", JSONValue(std::move(modifiers)));
    object.emplace("key", JSONValue(rawValue(combo.key)));
    return JSONValue(std::move(object));
}

std::optional<Combo> comboFromProfileJSON(const JSONValue& json) {
    JSONObjectReader reader(json);
    const JSONValue* modifiers = reader.member("modifiers");
    const std::string* key = reader.text("key");
    if (modifiers == nullptr || !modifiers->isArray() || key == nullptr)
        return std::nullopt;
    KeyModifiers held;
    for (const JSONValue& element : *modifiers->asArray()) {
        const std::string* text = element.asString();
        if (text == nullptr)
            return std::nullopt;
        auto named = std::find_if(modifierNames.begin(), modifierNames.end(),
                                  [&](const ModifierName& m) { return m.name == *text; });
        if (named == modifierNames.end())
            return std::nullopt;
        held |= named->modifier;
    }
    std::optional<KeyID> keyID = keyIDFromName(*key);
    if (!keyID)
        return std::nullopt;
    return Combo(held, *keyID);
}

JSONValue profileJSON(const AppCandidate& app) {
    JSONObject object;
    object.emplace("bundleID", JSONValue(app.bundleID));
    object.emplace("name", JSONValue(app.name));
    if (app.path)
        object.emplace("path", JSONValue(*app.path));
    if (app.bundleName)
        object.emplace("bundleName", JSONValue(*app.bundleName));
    return JSONValue(std::move(object));
}

std::optional<AppCandidate> appCandidateFromProfileJSON(const JSONValue& json) {
    JSONObjectReader reader(json);
    const std::string* bundleID = reader.text("bundleID");
    if (bundleID == nullptr || bundleID->empty())
        return std::nullopt;
    AppCandidate app{*bundleID, *bundleID, std::nullopt, std::nullopt};
    if (const std::string* name = reader.text("name")) {
        std::string clean = ThemeLimits::cleanName(*name, ProfileCodec::maxAppNameLength);
        if (!clean.empty())
            app.name = std::move(clean);
    }
    if (const std::string* path = reader.text("path"))
        app.path = *path;
    if (const std::string* bundleName = reader.text("bundleName"))
        app.bundleName = *bundleName;
    return app;
}

JSONValue toJSON(const Profile& profile) {
    JSONObject object = profile.extras;
    object.insert_or_assign("id", JSONValue(profile.id.string()));
    object.insert_or_assign("name", JSONValue(profile.name));
    if (profile.builtIn)
        object.insert_or_assign("builtIn", JSONValue(rawValue(*profile.builtIn)));
    else if (!object.contains("builtIn"))
        object.emplace("builtIn", JSONValue());
    object.insert_or_assign("look", toJSON(profile.look));
    object.insert_or_assign("hotKey", profile.hotKey ? profileJSON(*profile.hotKey) : JSONValue());
    JSONArray apps;
    for (const AppCandidate& app : profile.apps)
        apps.push_back(profileJSON(app));
    apps.insert(apps.end(), profile.unreadApps.begin(), profile.unreadApps.end());
    object.insert_or_assign("apps", JSONValue(std::move(apps)));
    object.insert_or_assign("sections", JSONValue(profile.sections));
    ProfileCodec::writeBack(profile.unread, object);
    return JSONValue(std::move(object));
}

std::expected<Profile, DecodeError> profileFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(decodeError(DecodeError::Kind::typeMismatch, "", "A profile is an object"));
    JSONObjectReader reader(json);
    std::optional<UUID> id = uuidMember(reader.member("id"));
    if (!id)
        return std::unexpected(decodeError(DecodeError::Kind::dataCorrupted, "id", "A profile needs a UUID"));
    const std::string* nameMember = reader.text("name");
    std::string name =
        nameMember ? ThemeLimits::cleanName(*nameMember, ProfileCodec::maxNameLength) : std::string();
    if (name.empty())
        return std::unexpected(
            decodeError(DecodeError::Kind::dataCorrupted, "name", "A profile needs a name"));

    Profile profile;
    profile.id = *id;
    profile.name = std::move(name);
    JSONObject carried;
    if (const JSONValue* builtIn = reader.member("builtIn"); builtIn && builtIn->isString()) {
        profile.builtIn = builtInProfileFromRawValue(*builtIn->asString());
        if (!profile.builtIn)
            carried.emplace("builtIn", *builtIn);
    }
    static const JSONValue noLook;
    const JSONValue* look = reader.member("look");
    profile.look = profileLookFromJSON(look ? *look : noLook);
    if (const JSONValue* hotKey = reader.present("hotKey")) {
        profile.hotKey = comboFromProfileJSON(*hotKey);
        if (!profile.hotKey)
            reader.markUnread("hotKey", *hotKey, JSONValue());
    }
    if (const JSONValue* apps = reader.member("apps"); apps && apps->isArray()) {
        std::set<std::string, std::less<>> seen;
        for (const JSONValue& element : *apps->asArray()) {
            if (std::optional<AppCandidate> app = appCandidateFromProfileJSON(element)) {
                if (seen.insert(app->bundleID).second)
                    profile.apps.push_back(std::move(*app));
            } else {
                profile.unreadApps.push_back(element);
            }
        }
    }
    if (const JSONValue* sections = reader.member("sections")) {
        if (const JSONObject* object = sections->asObject())
            profile.sections = *object;
        else
            reader.markUnread("sections", *sections, JSONValue(JSONObject{}));
    }
    profile.extras = reader.extras();
    profile.extras.merge(carried);
    profile.unread = reader.unread();
    return profile;
}

namespace ProfileCodec {

std::expected<Decoded, ProfileError> decode(std::string_view data) {
    if (data.size() > maxBytes)
        return std::unexpected(ProfileError::tooLarge());
    std::expected<JSONValue, JSONError> root = JSONValue::parse(data);
    if (!root || !root->isObject())
        return std::unexpected(ProfileError::notJSON());

    JSONObjectReader reader(std::move(*root));
    Decoded decoded;
    ProfileSet& set = decoded.set;
    set.version = reader.integer("version", ProfileSet::currentVersion);
    if (set.version < 1)
        return std::unexpected(ProfileError::unsupportedVersion(set.version));
    const JSONValue* profiles = reader.member("profiles");
    if (profiles == nullptr || !profiles->isArray())
        return std::unexpected(ProfileError::notProfiles());
    set.chosen = uuidMember(reader.member("chosen"));
    set.active = uuidMember(reader.member("active"));
    set.extras = reader.extras();

    std::set<UUID, decltype([](const UUID& a, const UUID& b) { return a.bytes < b.bytes; })> seen;
    for (const JSONValue& element : *profiles->asArray()) {
        std::expected<Profile, DecodeError> profile = profileFromJSON(element);
        if (profile && seen.insert(profile->id).second)
            set.profiles.push_back(std::move(*profile));
        else
            set.unparsed.push_back(element);
    }
    decoded.skipped = static_cast<int>(set.unparsed.size());
    return decoded;
}

std::expected<std::string, JSONError> encode(const ProfileSet& set) {
    JSONObject object = set.extras;
    object.insert_or_assign("version", JSONValue(set.version));
    object.insert_or_assign("chosen", uuidJSON(set.chosen));
    object.insert_or_assign("active", uuidJSON(set.active));
    JSONArray profiles;
    for (const Profile& profile : set.profiles)
        profiles.push_back(toJSON(profile));
    profiles.insert(profiles.end(), set.unparsed.begin(), set.unparsed.end());
    object.insert_or_assign("profiles", JSONValue(std::move(profiles)));
    return JSONValue(std::move(object)).write(JSONStyle::pretty);
}

void writeBack(const UnreadValues& unread, JSONObject& into) {
    for (const auto& [name, value] : unread) {
        auto member = into.find(name);
        if (member != into.end() && member->second == value.readAs)
            member->second = value.raw;
    }
}

}  // namespace ProfileCodec
}  // namespace orvanta
