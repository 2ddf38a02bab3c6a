#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "core/json/json_value.h"
#include "core/profiles/profile_codec.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

std::string fixture(std::string_view name) {
    return orvanta::testing::fixture("profiles/" + std::string(name));
}

using orvanta::testing::parsedJSON;

ProfileCodec::Decoded decoded(std::string_view text) {
    auto result = ProfileCodec::decode(text);
    EXPECT_TRUE(result) << text;
    return result.value_or(ProfileCodec::Decoded{});
}

JSONValue written(const ProfileSet& set) {
    auto text = ProfileCodec::encode(set);
    EXPECT_TRUE(text);
    return parsedJSON(text.value_or("null"));
}

// The written member at a path of object keys and array indices, or a text saying it is absent.
JSONValue at(const JSONValue& root, std::initializer_list<std::variant<std::string_view, int>> path) {
    const JSONValue* value = &root;
    for (const auto& step : path) {
        if (const auto* key = std::get_if<std::string_view>(&step)) {
            value = value->find(*key);
        } else {
            const JSONArray* array = value->asArray();
            const auto index = static_cast<std::size_t>(std::get<int>(step));
            value = array && index < array->size() ? &(*array)[index] : nullptr;
        }
        if (value == nullptr)
            return JSONValue("<absent>");
    }
    return *value;
}

// A set of one profile, as the store would hold it.
std::string setOf(std::string_view profileMembers) {
    return R"({"profiles": [{"id": "5C3E1A2B-0000-4000-8000-000000000007", "name": "One")" +
           std::string(profileMembers.empty() ? "" : ", ") + std::string(profileMembers) + "}]}";
}

TEST(ProfileCodec, ReadsAStoredSetAndWritesBackAllItCouldNotUse) {
    ProfileCodec::Decoded result = decoded(fixture("profiles.json"));
    const ProfileSet& set = result.set;
    EXPECT_EQ(result.skipped, 3);
    EXPECT_EQ(set.version, 3);
    EXPECT_EQ(set.chosen, UUID::parse("0B9D6F1E-3C2A-4E5B-9F70-1A2B3C4D5E6F"));
    EXPECT_EQ(set.active, std::nullopt);
    EXPECT_EQ(set.extras, (JSONObject{{"syncedAt", JSONValue("2024-05-01")}}));
    ASSERT_EQ(set.profiles.size(), 2u);

    const Profile& demo = set.profiles[0];
    EXPECT_EQ(demo.name, "Demo day");
    EXPECT_EQ(demo.builtIn, BuiltInProfile::presenting);
    EXPECT_EQ(demo.look.mode, OverlayMode::both);
    EXPECT_EQ(demo.look.themeID, "mine-ocean");
    EXPECT_EQ(demo.look.unit, 64);
    EXPECT_EQ(demo.look.bothUnit, 38);
    EXPECT_EQ(demo.look.pill, PillSettings());
    EXPECT_EQ(demo.look.keyboardLayout.lastDisplay, "DP-1");
    EXPECT_EQ(demo.look.extras, (JSONObject{{"glow", JSONValue(true)}}));
    EXPECT_EQ(demo.hotKey, std::nullopt);
    ASSERT_EQ(demo.apps.size(), 1u);
    EXPECT_EQ(demo.apps[0].name, "org.gnome.TextEditor");
    EXPECT_EQ(demo.apps[0].path, "/usr/share/applications/org.gnome.TextEditor.desktop");
    EXPECT_EQ(JSONValue(demo.unreadApps), parsedJSON(R"([{"name": "No id"}])"));
    EXPECT_TRUE(demo.sections.empty());
    EXPECT_EQ(demo.extras, (JSONObject{{"colour", JSONValue("teal")}}));

    const Profile& travel = set.profiles[1];
    EXPECT_EQ(travel.builtIn, std::nullopt);
    EXPECT_EQ(travel.hotKey, Combo(KeyModifiers::command | KeyModifiers::shift, KeyID::f5));
    EXPECT_EQ(travel.look, ProfileLook());
    EXPECT_EQ(travel.sections, (JSONObject{{"pointer", parsedJSON(R"({"halo": true})")}}));

    const JSONValue out = written(set);
    EXPECT_EQ(at(out, {"version"}), JSONValue(3));
    EXPECT_EQ(at(out, {"chosen"}), JSONValue("0B9D6F1E-3C2A-4E5B-9F70-1A2B3C4D5E6F"));
    EXPECT_EQ(at(out, {"active"}), JSONValue());
    EXPECT_EQ(at(out, {"syncedAt"}), JSONValue("2024-05-01"));
    EXPECT_EQ(
        at(out, {"profiles", 0, "look"}),
        parsedJSON(R"({"mode": "split", "themeID": "mine-ocean", "unit": 64, "bothUnit": "big", "pill": 7,
                       "keyboardLayout": {"positions": {"DP-1": {"centreX": 0.5, "bottomY": 0.25}},
                                          "lastDisplay": "DP-1"},
                       "bothLayout": [], "pillLayout": {"positions": {}}, "glow": true})"));
    EXPECT_EQ(at(out, {"profiles", 0, "hotKey"}),
              parsedJSON(R"({"modifiers": ["control", "hyper"], "key": "KeyP"})"));
    EXPECT_EQ(at(out, {"profiles", 0, "apps"}),
              parsedJSON(R"([{"bundleID": "org.gnome.TextEditor", "name": "org.gnome.TextEditor",
                        "path": "/usr/share/applications/org.gnome.TextEditor.desktop"}, {"name": "No id"}])"));
    EXPECT_EQ(at(out, {"profiles", 0, "sections"}), JSONValue("oops"));
    EXPECT_EQ(at(out, {"profiles", 0, "colour"}), JSONValue("teal"));
    EXPECT_EQ(at(out, {"profiles", 0, "name"}), JSONValue("Demo day"));
    EXPECT_EQ(at(out, {"profiles", 1, "builtIn"}), JSONValue("travelling"));
    EXPECT_EQ(at(out, {"profiles", 1, "hotKey"}),
              parsedJSON(R"({"modifiers": ["shift", "command"], "key": "F5"})"));
    EXPECT_EQ(at(out, {"profiles", 1, "id"}), JSONValue("5C3E1A2B-0000-4000-8000-000000000002"));
    // The set-aside entries follow the readable profiles, unchanged and in order.
    EXPECT_EQ(at(out, {"profiles", 2}),
              parsedJSON(R"({"id": "0b9d6f1e-3c2a-4e5b-9f70-1a2b3c4d5e6f", "name": "Repeat"})"));
    EXPECT_EQ(at(out, {"profiles", 4}), JSONValue("junk"));

    // Reading what was written gives the same set again.
    auto text = ProfileCodec::encode(set);
    ASSERT_TRUE(text);
    EXPECT_EQ(decoded(*text), result);
}

TEST(ProfileCodec, RefusesWholeSets) {
    const struct {
        std::string text;
        ProfileError error;
    } cases[] = {
        {std::string(ProfileCodec::maxBytes + 1, 'x'), ProfileError::tooLarge()},
        {"", ProfileError::notJSON()},
        {"nope", ProfileError::notJSON()},
        {R"([{"profiles": []}])", ProfileError::notJSON()},
        {"{}", ProfileError::notProfiles()},
        {R"({"profiles": "x"})", ProfileError::notProfiles()},
        {R"({"profiles": null})", ProfileError::notProfiles()},
        {R"({"version": 0, "profiles": []})", ProfileError::unsupportedVersion(0)},
        {R"({"version": -2.5, "profiles": []})", ProfileError::unsupportedVersion(-2)},
    };
    for (const auto& c : cases) {
        auto result = ProfileCodec::decode(c.text);
        ASSERT_FALSE(result) << c.text.substr(0, 40);
        EXPECT_EQ(result.error(), c.error) << c.text.substr(0, 40);
    }
}

TEST(ProfileCodec, ReadsASetOfExactlyTheLargestSize) {
    std::string text = R"({"profiles": [], "pad": ")";
    text += std::string(ProfileCodec::maxBytes - text.size() - 2, 'p');
    text += "\"}";
    ASSERT_EQ(text.size(), ProfileCodec::maxBytes);
    EXPECT_TRUE(ProfileCodec::decode(text));
    EXPECT_EQ(decoded(R"({"version": "2", "profiles": []})").set.version, 1);
}

TEST(ProfileCodec, ProfilesThatDoNotReadAreSkipped) {
    const std::string_view entries[] = {
        R"({"id": "5C3E1A2B-0000-4000-8000-000000000007"})",
        R"({"id": "5C3E1A2B-0000-4000-8000-000000000007", "name": " \t\u0001\u200B "})",
        R"({"id": "5C3E1A2B-0000-4000-8000-000000000007", "name": 5})",
        R"({"id": "{5C3E1A2B-0000-4000-8000-000000000007}", "name": "Braces"})",
        R"({"id": 7, "name": "Number"})",
        R"({"name": "No id"})",
        "[]",
    };
    for (std::string_view entry : entries) {
        ProfileCodec::Decoded result = decoded(R"({"profiles": [)" + std::string(entry) + "]}");
        EXPECT_EQ(result.skipped, 1) << entry;
        EXPECT_TRUE(result.set.profiles.empty()) << entry;
        EXPECT_EQ(at(written(result.set), {"profiles", 0}), parsedJSON(entry)) << entry;
    }
}

TEST(ProfileCodec, NamesAreCleanedAndCut) {
    EXPECT_EQ(decoded(setOf("")).set.profiles.at(0).name, "One");
    std::string sixty(60, 'n');
    auto result = decoded(R"({"profiles": [{"id": "5C3E1A2B-0000-4000-8000-000000000007", "name": ")" +
                          sixty + "\"}]}");
    EXPECT_EQ(result.set.profiles.at(0).name, std::string(40, 'n'));
}

TEST(ProfileCodec, BuiltInKind) {
    const struct {
        std::string_view member;
        std::optional<BuiltInProfile> kind;
        JSONValue writtenAs;
    } cases[] = {
        {"", std::nullopt, JSONValue()},
        {R"("builtIn": "recording")", BuiltInProfile::recording, JSONValue("recording")},
        {R"("builtIn": "Recording")", std::nullopt, JSONValue("Recording")},
        {R"("builtIn": "travelling")", std::nullopt, JSONValue("travelling")},
        {R"("builtIn": 5)", std::nullopt, JSONValue()},
        {R"("builtIn": null)", std::nullopt, JSONValue()},
    };
    for (const auto& c : cases) {
        ProfileSet set = decoded(setOf(c.member)).set;
        EXPECT_EQ(set.profiles.at(0).builtIn, c.kind) << c.member;
        EXPECT_EQ(at(written(set), {"profiles", 0, "builtIn"}), c.writtenAs) << c.member;
    }
    // A kind chosen later wins over a carried text.
    ProfileSet set = decoded(setOf(R"("builtIn": "travelling")")).set;
    set.profiles[0].builtIn = BuiltInProfile::learning;
    EXPECT_EQ(at(written(set), {"profiles", 0, "builtIn"}), JSONValue("learning"));
}

TEST(ProfileCodec, CorrectedValuesGoBackUntilThePersonChangesThem) {
    ProfileSet set = decoded(setOf(R"("look": {"mode": "split", "unit": "big", "bothUnit": 12},
                                      "hotKey": {"modifiers": ["control", "hyper"], "key": "KeyP"})"))
                         .set;
    Profile& profile = set.profiles.at(0);
    EXPECT_EQ(profile.look.bothUnit, 26);
    auto look = [&](std::string_view key) { return at(written(set), {"profiles", 0, "look", key}); };
    EXPECT_EQ(look("mode"), JSONValue("split"));
    EXPECT_EQ(look("unit"), JSONValue("big"));
    EXPECT_EQ(look("bothUnit"), JSONValue(26));

    profile.look.mode = OverlayMode::pill;
    profile.look.unit = 44;
    EXPECT_EQ(look("mode"), JSONValue("pill"));
    EXPECT_EQ(look("unit"), JSONValue(44));
    // Back to what was read in its place: the stored value returns.
    profile.look.mode = OverlayMode::both;
    EXPECT_EQ(look("mode"), JSONValue("split"));

    EXPECT_EQ(at(written(set), {"profiles", 0, "hotKey", "modifiers"}),
              parsedJSON(R"(["control", "hyper"])"));
    profile.hotKey = Combo(KeyModifiers::control | KeyModifiers::option, KeyID::keyP);
    EXPECT_EQ(at(written(set), {"profiles", 0, "hotKey"}),
              parsedJSON(R"({"modifiers": ["control", "option"], "key": "KeyP"})"));
}

TEST(ProfileCodec, LookMembersOfTheWrongKind) {
    const struct {
        std::string_view look;
        std::string_view key;
        JSONValue writtenAs;
    } cases[] = {
        {R"("look": {"pill": null})", "pill", JSONValue()},
        {R"("look": {"pillLayout": "left"})", "pillLayout", JSONValue("left")},
        {R"("look": {"themeID": 7})", "themeID", JSONValue(7)},
        {R"("look": {"unit": 100})", "unit", JSONValue(64)},
        {R"("look": {"unit": 1})", "unit", JSONValue(26)},
        {R"("look": "big")", "unit", JSONValue(38)},
    };
    for (const auto& c : cases) {
        ProfileSet set = decoded(setOf(c.look)).set;
        EXPECT_EQ(at(written(set), {"profiles", 0, "look", c.key}), c.writtenAs) << c.look;
    }
    ProfileSet set = decoded(setOf(R"("look": {"pill": {"historyLength": 6}})")).set;
    EXPECT_EQ(set.profiles.at(0).look.pill.historyLength(), 6);
}

TEST(ProfileCodec, HotKeyObjects) {
    const struct {
        std::string_view json;
        std::optional<Combo> combo;
    } cases[] = {
        {R"({"modifiers": [], "key": "KeyA"})", Combo(KeyModifiers{}, KeyID::keyA)},
        {R"({"modifiers": ["command", "fn", "shift"], "key": "KeyA"})",
         Combo(KeyModifiers::command | KeyModifiers::function | KeyModifiers::shift, KeyID::keyA)},
        {R"({"modifiers": ["fn"], "key": "F5"})", Combo(KeyModifiers{}, KeyID::f5)},
        {R"({"modifiers": ["Command"], "key": "KeyA"})", std::nullopt},
        {R"({"modifiers": [1], "key": "KeyA"})", std::nullopt},
        {R"({"modifiers": "command", "key": "KeyA"})", std::nullopt},
        {R"({"key": "KeyA"})", std::nullopt},
        {R"({"modifiers": [], "key": "keya"})", std::nullopt},
        {R"({"modifiers": []})", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(comboFromProfileJSON(parsedJSON(c.json)), c.combo) << c.json;
    EXPECT_EQ(profileJSON(
                  Combo(KeyModifiers::command | KeyModifiers::function | KeyModifiers::control, KeyID::keyA)),
              parsedJSON(R"({"modifiers": ["fn", "control", "command"], "key": "KeyA"})"));
}

TEST(ProfileCodec, Applications) {
    const struct {
        std::string_view json;
        std::optional<AppCandidate> app;
    } cases[] = {
        {R"({"bundleID": "org.gnome.Nautilus", "name": "Files", "path": "/usr/bin/nautilus", "bundleName": "Nautilus"})",
         AppCandidate{"org.gnome.Nautilus", "Files", "/usr/bin/nautilus", "Nautilus"}},
        {R"({"bundleID": "firefox", "name": "\u200B ", "path": 5, "bundleName": null})",
         AppCandidate{"firefox", "firefox", std::nullopt, std::nullopt}},
        {R"({"bundleID": "firefox", "name": ["Firefox"]})",
         AppCandidate{"firefox", "firefox", std::nullopt, std::nullopt}},
        {R"({"bundleID": ""})", std::nullopt},
        {R"({"bundleID": 5, "name": "Five"})", std::nullopt},
        {R"("firefox")", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appCandidateFromProfileJSON(parsedJSON(c.json)), c.app) << c.json;
    auto longName = appCandidateFromProfileJSON(
        parsedJSON(R"({"bundleID": "a", "name": ")" + std::string(250, 'n') + "\"}"));
    ASSERT_TRUE(longName);
    EXPECT_EQ(longName->name, std::string(200, 'n'));
}

TEST(ProfileCodec, SectionsAndChosenIds) {
    ProfileSet set = decoded(R"({"chosen": "5c3e1a2b-0000-4000-8000-00000000000a", "active": 7, "profiles": [
        {"id": "5C3E1A2B-0000-4000-8000-000000000007", "name": "One", "sections": {"sounds": [1, 2]}}]})")
                         .set;
    EXPECT_EQ(set.chosen, UUID::parse("5C3E1A2B-0000-4000-8000-00000000000A"));
    EXPECT_EQ(set.active, std::nullopt);
    const JSONValue out = written(set);
    EXPECT_EQ(at(out, {"chosen"}), JSONValue("5C3E1A2B-0000-4000-8000-00000000000A"));
    EXPECT_EQ(at(out, {"active"}), JSONValue());
    EXPECT_EQ(at(out, {"profiles", 0, "sections"}), parsedJSON(R"({"sounds": [1, 2]})"));
    // Empty sections are still written, as an object.
    EXPECT_EQ(at(written(decoded(setOf("")).set), {"profiles", 0, "sections"}), parsedJSON("{}"));
    // Sections of the wrong kind stay as they were until the profile captures some.
    ProfileSet wrong = decoded(setOf(R"("sections": "oops")")).set;
    EXPECT_EQ(at(written(wrong), {"profiles", 0, "sections"}), JSONValue("oops"));
    wrong.profiles[0].sections.emplace("pointer", JSONValue(true));
    EXPECT_EQ(at(written(wrong), {"profiles", 0, "sections"}), parsedJSON(R"({"pointer": true})"));
}

TEST(ProfileCodec, WriteBackComparesNumbersAsNumbers) {
    JSONObject object{{"unit", JSONValue(38.0)}, {"mode", JSONValue("pill")}};
    ProfileCodec::writeBack({{"unit", UnreadValue{JSONValue("big"), JSONValue(int64_t{38})}},
                             {"mode", UnreadValue{JSONValue("split"), JSONValue("both")}},
                             {"absent", UnreadValue{JSONValue(1), JSONValue(2)}}},
                            object);
    EXPECT_EQ(object, (JSONObject{{"unit", JSONValue("big")}, {"mode", JSONValue("pill")}}));
}

}  // namespace
}  // namespace orvanta
