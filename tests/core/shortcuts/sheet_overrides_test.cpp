#include <gtest/gtest.h>

#include "core/combos/key_spec.h"
#include "core/keys/key_id.h"
#include "core/shortcuts/sheet_codec.h"
#include "core/shortcuts/sheet_overrides.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;

SheetOverrides sheet() {
    SheetOverrides overrides;
    overrides.bundleID = "org.example.App";
    overrides.appName = "App";
    return overrides;
}

TEST(SheetOverrides, AddRefusesKeysWhoseWrittenFormWouldNotReadBack) {
    const struct {
        std::string_view why;
        std::vector<KeySignature> keys;
    } cases[] = {
        {"no steps", {}},
        {"three steps",
         {KeySignature(cmd, std::nullopt, "a"), KeySignature(cmd, std::nullopt, "b"),
          KeySignature(cmd, std::nullopt, "c")}},
        {"a code of no key", {KeySignature(cmd, 0x7FFF)}},
        {"no key at all", {KeySignature(cmd)}},
        {"white space as the key", {KeySignature(cmd, std::nullopt, "\u2003")}},
        {"two characters as the key", {KeySignature(cmd, std::nullopt, "ab")}},
        {"a control character", {KeySignature(cmd, std::nullopt, "\x01")}},
        {"a bad second step",
         {KeySignature(cmd, std::nullopt, "k"), KeySignature(cmd, std::nullopt, "\u00A0")}},
    };
    for (const auto& c : cases) {
        SheetOverrides overrides = sheet();
        // The writer still writes such keys, and nothing reads what it writes.
        if (!c.keys.empty() && c.keys.size() <= 2 && c.keys.front().character) {
            EXPECT_FALSE(KeySpec::parse(KeySpec::format(c.keys))) << c.why;
        }
        EXPECT_EQ(overrides.add(c.keys, "Name"), std::unexpected(AddShortcutError::unreadableKeys)) << c.why;
        EXPECT_TRUE(overrides.added.empty()) << c.why;
    }
}

TEST(SheetOverrides, AddStoresWhatTheFileWillReadBack) {
    SheetOverrides overrides = sheet();
    const uint16_t keyK = *macKeyCode(KeyID::keyK);
    ASSERT_TRUE(overrides.add(std::vector{KeySignature(cmd, keyK, "k")}, " Link\u202E ", "\u2066Insert"));
    // A back-tab character is written as shift+tab and reads back as that key.
    ASSERT_TRUE(overrides.add(std::vector{KeySignature(cmd, std::nullopt, "\u21E4")}, "Outdent", " "));
    ASSERT_TRUE(overrides.add(*KeySpec::parse("cmd+k cmd+c"), "Comment"));
    ASSERT_EQ(overrides.added.size(), 3u);
    EXPECT_EQ(overrides.added[0].keys, std::vector{KeySignature(cmd, keyK)});
    EXPECT_EQ(overrides.added[0].name, " Link ");
    EXPECT_EQ(overrides.added[0].group, "Insert");
    EXPECT_EQ(KeySpec::format(overrides.added[1].keys), "shift+cmd+tab");
    EXPECT_EQ(overrides.added[1].group, AddedShortcut::defaultGroup);

    auto text = SheetCodec::encode(overrides);
    ASSERT_TRUE(text);
    auto again = SheetCodec::decode(*text);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, overrides);
    EXPECT_TRUE(again->unparsed.empty());
}

TEST(SheetOverrides, AddRefusesANameThatCleansToBlank) {
    SheetOverrides overrides = sheet();
    for (std::string_view name : {"", " \n", "\u200B\u202E\u2066", "\x07"})
        EXPECT_EQ(overrides.add(*KeySpec::parse("cmd+k"), name), std::unexpected(AddShortcutError::blankName))
            << name;
    EXPECT_TRUE(overrides.added.empty());
}

TEST(SheetOverrides, IsEmptyIgnoresVersionAndApplication) {
    SheetOverrides overrides = sheet();
    overrides.version = 3;
    EXPECT_TRUE(overrides.isEmpty());
    for (auto change : std::initializer_list<void (*)(SheetOverrides&)>{
             [](SheetOverrides& s) { s.renamed.emplace("cmd+k", "Link"); },
             [](SheetOverrides& s) { s.hidden.insert("cmd+k"); },
             [](SheetOverrides& s) { s.unparsed.push_back(JSONValue(1)); },
             [](SheetOverrides& s) { s.extras.emplace("x", JSONValue(1)); },
         }) {
        SheetOverrides changed = overrides;
        change(changed);
        EXPECT_FALSE(changed.isEmpty());
    }
}

TEST(SheetOverrides, BundleIdentifierRule) {
    for (std::string_view id : {"org.gnome.TextEditor", "firefox", "org.example.App.", "a-b_c.9"})
        EXPECT_TRUE(SheetOverrides::isValidBundleID(id)) << id;
    for (std::string_view id : {"", ".hidden", "com..example", "com example", "caf\u00E9", "a/b"})
        EXPECT_FALSE(SheetOverrides::isValidBundleID(id)) << id;
    EXPECT_FALSE(SheetOverrides::isValidBundleID(std::string(256, 'a')));
    EXPECT_TRUE(SheetOverrides::isValidBundleID(std::string(255, 'a')));
}

}  // namespace
}  // namespace orvanta
