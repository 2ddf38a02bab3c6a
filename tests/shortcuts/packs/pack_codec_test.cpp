#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/combos/key_spec.h"
#include "shortcuts/packs/pack_codec.h"

namespace orvanta {
namespace {

// A whole pack with one member the reader does not know at every level.
constexpr std::string_view fullPack = R"({
  "version": 1,
  "app": "Files",
  "bundleIDs": ["org.gnome.Nautilus"],
  "bundleIDPrefixes": ["org.gnome.Nautilus."],
  "source": "https://help.gnome.org/users/nautilus/stable/shortcuts.html",
  "reviewed": "2026-12-13",
  "license": {"text": "ours"},
  "groups": [
    {"name": "Windows", "colour": "blue", "shortcuts": [
      {"keys": "ctrl+n", "name": "New Window", "command": "win.new-window", "note": [1, 2]},
      {"keys": "ctrl+k ctrl+s", "name": "Chord", "alias": true}
    ]},
    {"name": "Empty", "shortcuts": []}
  ]
})";

std::string withVersion(std::string_view version) {
    return std::string(R"({"version": )") + std::string(version) +
           R"(, "app": "A", "bundleIDs": [], "source": "s", "reviewed": "r", "groups": []})";
}

TEST(PackCodec, ReadsEveryFieldAndKeepsUnknownMembersThroughAWrite) {
    auto pack = PackCodec::decode(fullPack);
    ASSERT_TRUE(pack) << pack.error().description();
    EXPECT_EQ(pack->version, 1);
    EXPECT_EQ(pack->app, "Files");
    EXPECT_EQ(pack->bundleIDs, std::vector<std::string>{"org.gnome.Nautilus"});
    EXPECT_EQ(pack->bundleIDPrefixes, std::vector<std::string>{"org.gnome.Nautilus."});
    ASSERT_EQ(pack->groups.size(), 2u);
    const PackEntry& first = pack->groups[0].entries[0];
    EXPECT_EQ(first.keys, *KeySpec::parse("ctrl+n"));
    EXPECT_EQ(first.command, "win.new-window");
    EXPECT_FALSE(first.isAlias);
    EXPECT_TRUE(pack->groups[0].entries[1].isAlias);
    EXPECT_EQ(pack->groups[0].entries[1].keys.size(), 2u);
    EXPECT_TRUE(pack->extras.contains("license"));
    EXPECT_TRUE(pack->groups[0].extras.contains("colour"));
    EXPECT_TRUE(first.extras.contains("note"));
    EXPECT_EQ(pack->entries().size(), 2u);

    auto written = PackCodec::encode(*pack);
    ASSERT_TRUE(written);
    auto again = PackCodec::decode(*written);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *pack);
    EXPECT_NE(written->find("https://help.gnome.org/users"), std::string::npos) << "slashes stay unescaped";
}

TEST(PackCodec, ReadsTheVersionAsAWholeNumberOfAtLeastOne) {
    const struct {
        std::string_view text;
        std::expected<int64_t, PackError> result;
    } cases[] = {
        {"1.0", 1},
        {"2", 2},
        {"0", std::unexpected(PackError::unsupportedVersion(0))},
        {"-3", std::unexpected(PackError::unsupportedVersion(-3))},
        {"1.5", std::unexpected(PackError::missingField("version"))},
        {R"("1")", std::unexpected(PackError::missingField("version"))},
        {"1e300", std::unexpected(PackError::missingField("version"))},
        {"null", std::unexpected(PackError::missingField("version"))},
    };
    for (const auto& c : cases) {
        auto pack = PackCodec::decode(withVersion(c.text));
        if (c.result) {
            ASSERT_TRUE(pack) << c.text;
            EXPECT_EQ(pack->version, *c.result) << c.text;
        } else {
            ASSERT_FALSE(pack) << c.text;
            EXPECT_EQ(pack.error(), c.result.error()) << c.text;
        }
    }
    auto missing =
        PackCodec::decode(R"({"app": "A", "bundleIDs": [], "source": "s", "reviewed": "r", "groups": []})");
    EXPECT_EQ(missing.error(), PackError::missingField("version"));
}

TEST(PackCodec, ReportsTheFirstFaultInReadingOrderWithItsPath) {
    const struct {
        std::string_view text;
        PackError error;
    } cases[] = {
        {"[1, 2]", PackError::notJSON()},
        {R"("pack")", PackError::notJSON()},
        {"{\"version\": 1,", PackError::notJSON()},
        {R"({"version": 1, "bundleIDs": [], "source": "s", "reviewed": "r", "groups": 3})",
         PackError::missingField("app")},
        {R"({"version": 1, "app": "A", "bundleIDs": ["a", 2], "source": "s", "reviewed": "r", "groups": []})",
         PackError::missingField("bundleIDs[1]")},
        {R"({"version": 1, "app": "A", "bundleIDs": [], "bundleIDPrefixes": null, "source": "s", "reviewed": "r",
             "groups": []})",
         PackError::missingField("bundleIDPrefixes")},
        {R"({"version": 1, "app": "A", "bundleIDs": [], "source": 4, "reviewed": "r", "groups": []})",
         PackError::missingField("source")},
        {R"({"version": 1, "app": "A", "bundleIDs": [], "source": "s", "reviewed": "r",
             "groups": [{"name": "a", "shortcuts": []}, {"name": "b", "shortcuts": []}, "c"]})",
         PackError::missingField("groups[2]")},
        {R"({"version": 1, "app": "A", "bundleIDs": [], "source": "s", "reviewed": "r",
             "groups": [{"name": "a", "shortcuts": [{"keys": "ctrl+a", "name": "All"}, {}]}]})",
         PackError::missingField("groups[0].shortcuts[1].name")},
        {R"({"version": 1, "app": "A", "bundleIDs": [], "source": "s", "reviewed": "r",
             "groups": [{"name": "a", "shortcuts": [{"name": "Odd", "keys": ""}]}]})",
         PackError::badKeys("Odd", "")},
        {R"({"version": 1, "app": "A", "bundleIDs": [], "source": "s", "reviewed": "r",
             "groups": [{"name": "a", "shortcuts": [{"name": "Three", "keys": "ctrl+k ctrl+k ctrl+k"}]}]})",
         PackError::badKeys("Three", "ctrl+k ctrl+k ctrl+k")},
        {R"({"version": 1, "app": "A", "bundleIDs": [], "source": "s", "reviewed": "r",
             "groups": [{"shortcuts": []}]})",
         PackError::missingField("groups[0].name")},
    };
    for (const auto& c : cases) {
        auto pack = PackCodec::decode(c.text);
        ASSERT_FALSE(pack) << c.text;
        EXPECT_EQ(pack.error(), c.error) << c.text << "\n got " << pack.error().description();
    }
}

TEST(PackCodec, OptionalMembersOfTheWrongKindAreNeitherUsedNorKept) {
    auto pack =
        PackCodec::decode(R"({"version": 1, "app": "A", "bundleIDs": [], "source": "s", "reviewed": "r",
        "groups": [{"name": "g", "shortcuts": [
            {"name": "a", "keys": "ctrl+a", "alias": "yes", "command": 5},
            {"name": "b", "keys": "ctrl+b", "alias": false, "command": null}]}]})");
    ASSERT_TRUE(pack);
    for (const PackEntry& entry : pack->entries()) {
        EXPECT_FALSE(entry.isAlias);
        EXPECT_FALSE(entry.command);
        EXPECT_TRUE(entry.extras.empty());
    }
    EXPECT_TRUE(pack->bundleIDPrefixes.empty());
    auto written = PackCodec::encode(*pack);
    ASSERT_TRUE(written);
    for (std::string_view gone : {"alias", "command", "bundleIDPrefixes"})
        EXPECT_EQ(written->find(gone), std::string::npos) << gone;
}

TEST(PackCodec, KnownKeysReplaceExtrasOfTheSameNameWhenWriting) {
    Pack pack;
    pack.app = "A";
    pack.extras.emplace("app", JSONValue("stale"));
    PackGroup group{"g", {PackEntry{*KeySpec::parse("ctrl+a"), "All", std::nullopt, false, {}}}, {}};
    group.entries[0].extras.emplace("alias", JSONValue(true));
    pack.groups.push_back(group);
    auto written = PackCodec::encode(pack);
    ASSERT_TRUE(written);
    auto again = PackCodec::decode(*written);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->app, "A");
    EXPECT_FALSE(again->groups[0].entries[0].isAlias);
}

TEST(PackEntry, IsAToolOnlyForOneCharacterKeyWithAtMostShift) {
    const struct {
        std::string_view keys;
        bool tool;
    } cases[] = {
        {"b", true},       {"shift+b", true}, {"[KeyB]", true}, {"5", true},   {"/", true},
        {"cmd+b", false},  {"ctrl+b", false}, {"space", false}, {"f5", false}, {"b b", false},
        {"escape", false}, {"tab", false},    {"alt+b", false},
    };
    for (const auto& c : cases) {
        auto keys = KeySpec::parse(c.keys);
        ASSERT_TRUE(keys) << c.keys;
        PackEntry entry{*keys, "x", std::nullopt, false, {}};
        EXPECT_EQ(entry.isTool(), c.tool) << c.keys;
    }
}

}  // namespace
}  // namespace orvanta
