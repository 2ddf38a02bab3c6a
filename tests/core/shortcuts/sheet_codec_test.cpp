#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/combos/key_spec.h"
#include "core/json/json_value.h"
#include "core/shortcuts/sheet_codec.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

std::string fixture(std::string_view name) {
    return orvanta::testing::fixture("sheets/" + std::string(name));
}

using orvanta::testing::parsedJSON;

SheetOverrides decoded(std::string_view text) {
    auto sheet = SheetCodec::decode(text);
    EXPECT_TRUE(sheet) << text;
    return sheet.value_or(SheetOverrides{});
}

JSONValue rewritten(const SheetOverrides& sheet) {
    auto text = SheetCodec::encode(sheet);
    EXPECT_TRUE(text);
    return parsedJSON(text.value_or("null"));
}

// The written member, or a text saying it is absent.
JSONValue member(const SheetOverrides& sheet, std::string_view key) {
    JSONValue written = rewritten(sheet);
    const JSONValue* found = written.find(key);
    return found ? *found : JSONValue("<absent>");
}

std::string withApp(std::string_view members) {
    return R"({"app": {"bundleID": "org.example.App"})" + std::string(members.empty() ? "" : ", ") +
           std::string(members) + "}";
}

TEST(SheetCodec, ReadsCleansCanonicalisesAndCarriesAFileWhole) {
    SheetOverrides sheet = decoded(fixture("carried.orvantasheet"));
    EXPECT_EQ(sheet.version, 2);
    EXPECT_EQ(sheet.bundleID, "org.gnome.TextEditor");
    EXPECT_EQ(sheet.appName, "Text Editor");
    // Of two spellings of the same keys, the member whose name sorts last wins.
    EXPECT_EQ(sheet.renamed, (std::map<std::string, std::string, std::less<>>{{"cmd+k", "Link"},
                                                                              {"shift+cmd+s", "Save Copy"}}));
    EXPECT_EQ(sheet.hidden, (std::set<std::string, std::less<>>{"cmd+w", "shift+cmd+w"}));
    ASSERT_EQ(sheet.added.size(), 1u);
    EXPECT_EQ(KeySpec::format(sheet.added[0].keys), "ctrl+opt+t");
    EXPECT_EQ(sheet.added[0].name, "Terminal");
    EXPECT_EQ(sheet.added[0].group, "Added");
    EXPECT_EQ(sheet.added[0].extras, (JSONObject{{"colour", JSONValue("blue")}}));
    EXPECT_EQ(JSONValue(sheet.unparsed),
              parsedJSON(R"([{"rename": {"cmd+j": 5}}, {"rename": {"cmd+nosuchkey": "Ghost"}},
        {"hide": "cmd+ +"}, {"hide": 3}, {"add": {"keys": "cmd+e"}},
        {"add": {"keys": "cmd+e", "name": "\u200B\u202E "}}, {"add": "not an entry"}])"));

    EXPECT_EQ(rewritten(sheet), parsedJSON(fixture("carried.expected.orvantasheet")));
    auto text = SheetCodec::encode(sheet);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\n  \"add\": ["), std::string::npos) << "pretty-printed";
    EXPECT_NE(text->find("\"a/b\""), std::string::npos) << "slashes unescaped";
}

TEST(SheetCodec, Version) {
    const struct {
        std::string_view version;
        int64_t read;
    } cases[] = {{"2", 2}, {"1.9", 1}, {"\"3\"", 1}, {"null", 1}, {"1e300", 9007199254740992}};
    for (const auto& c : cases) {
        SheetOverrides sheet = decoded(withApp(R"("version": )" + std::string(c.version)));
        EXPECT_EQ(sheet.version, c.read) << c.version;
        EXPECT_EQ(member(sheet, "version"), JSONValue(c.read)) << c.version;
    }
    EXPECT_EQ(decoded(withApp("")).version, 1);
    EXPECT_EQ(SheetCodec::decode(withApp(R"("version": 0)")).error(), SheetError::unsupportedVersion(0));
    EXPECT_EQ(SheetCodec::decode(withApp(R"("version": -7.5)")).error(), SheetError::unsupportedVersion(-7));
}

TEST(SheetCodec, RefusesWholeFiles) {
    const struct {
        std::string_view text;
        SheetError error;
    } cases[] = {
        {"", SheetError::notJSON()},
        {"nope", SheetError::notJSON()},
        {R"([{"app": {"bundleID": "a.b"}}])", SheetError::notJSON()},
        {R"("text")", SheetError::notJSON()},
        {"{}", SheetError::missingApp()},
        {R"({"app": "org.example.App"})", SheetError::missingApp()},
        {R"({"app": {"name": "App"}})", SheetError::missingApp()},
        {R"({"app": {"bundleID": 5}})", SheetError::missingApp()},
        {R"({"app": {"bundleID": "com..example"}})", SheetError::missingApp()},
        {R"({"app": {"bundleID": ".hidden"}})", SheetError::missingApp()},
        {R"({"app": {"bundleID": "com.example app"}})", SheetError::missingApp()},
        {R"({"app": {"bundleID": ""}})", SheetError::missingApp()},
        // The version is judged before the application.
        {R"({"version": 0})", SheetError::unsupportedVersion(0)},
    };
    for (const auto& c : cases) {
        auto sheet = SheetCodec::decode(c.text);
        ASSERT_FALSE(sheet) << c.text;
        EXPECT_EQ(sheet.error(), c.error) << c.text;
    }
}

TEST(SheetCodec, ApplicationName) {
    const struct {
        std::string_view app, name;
    } cases[] = {
        {R"("name": "Text Editor")", "Text Editor"},
        {R"("name": 5)", "org.example.App"},
        {R"("name": " \n ")", "org.example.App"},
        {R"("name": "\u200B\u202E")", "org.example.App"},
        {R"("name": "Files\r\nManager")", "Files\nManager"},
        {"", "org.example.App"},
    };
    for (const auto& c : cases) {
        std::string text = R"({"app": {"bundleID": "org.example.App")" +
                           std::string(c.app.empty() ? "" : ", ") + std::string(c.app) + "}}";
        EXPECT_EQ(decoded(text).appName, c.name) << c.app;
    }
    std::string longName(130, 'x');
    EXPECT_EQ(decoded(R"({"app": {"bundleID": "a.b", "name": ")" + longName + "\"}}").appName,
              std::string(120, 'x'));
}

TEST(SheetCodec, MembersOfTheWrongKindAreCarriedUntilThereIsSomethingToWrite) {
    SheetOverrides sheet = decoded(withApp(R"("rename": "oops", "hide": {"a": 1}, "add": null)"));
    EXPECT_TRUE(sheet.renamed.empty());
    EXPECT_EQ(rewritten(sheet),
              parsedJSON(R"({"app": {"bundleID": "org.example.App", "name": "org.example.App"}, "version": 1,
                       "rename": "oops", "hide": {"a": 1}, "add": null})"));
    sheet.renamed.emplace("cmd+k", "Link");
    ASSERT_TRUE(sheet.add(*KeySpec::parse("cmd+e"), "Export"));
    EXPECT_EQ(member(sheet, "rename"), parsedJSON(R"({"cmd+k": "Link"})"));
    EXPECT_EQ(member(sheet, "add"), parsedJSON(R"([{"keys": "cmd+e", "name": "Export", "group": "Added"}])"));
    EXPECT_EQ(member(sheet, "hide"), parsedJSON(R"({"a": 1})"));
}

TEST(SheetCodec, CurrentRenamesWinOverUnreadOnes) {
    SheetOverrides sheet = decoded(withApp(R"("rename": {"cmd+k": 7})"));
    ASSERT_EQ(sheet.unparsed.size(), 1u);
    EXPECT_EQ(member(sheet, "rename"), parsedJSON(R"({"cmd+k": 7})"));
    sheet.renamed.emplace("cmd+k", "Link");
    EXPECT_EQ(member(sheet, "rename"), parsedJSON(R"({"cmd+k": "Link"})"));
}

TEST(SheetCodec, UnparsedElementsOfNoKnownShapeAreDropped) {
    SheetOverrides sheet = decoded(withApp(""));
    sheet.unparsed = {parsedJSON(R"({"rename": "x"})"), parsedJSON(R"({"hide": "a", "add": "b"})"),
                      parsedJSON("[1]"), parsedJSON(R"({"colour": 1})")};
    EXPECT_EQ(rewritten(sheet),
              parsedJSON(R"({"app": {"bundleID": "org.example.App", "name": "org.example.App"},
                                         "version": 1})"));
}

TEST(SheetCodec, AddedEntries) {
    const struct {
        std::string_view entry;
        bool reads;
        std::string_view name, group;
    } cases[] = {
        {R"({"keys": "cmd+e", "name": " Export ", "group": "File"})", true, " Export ", "File"},
        {R"({"keys": "cmd+e", "name": "Export", "group": 3})", true, "Export", "Added"},
        {R"({"keys": "cmd+e", "name": "Export", "group": "\u200B"})", true, "Export", "Added"},
        {R"({"keys": "cmd+e", "name": "Ex\u202Eport", "group": "Fi\u0000le"})", true, "Export", "File"},
        {R"({"keys": "cmd+e", "name": " \t"})", false, "", ""},
        {R"({"keys": "cmd+e", "name": 4})", false, "", ""},
        {R"({"keys": "cmd+e e f", "name": "Three"})", false, "", ""},
        {R"({"keys": 5, "name": "Five"})", false, "", ""},
        {R"({"name": "Keyless"})", false, "", ""},
        {"[]", false, "", ""},
    };
    for (const auto& c : cases) {
        auto added = addedShortcutFromJSON(parsedJSON(c.entry));
        EXPECT_EQ(added.has_value(), c.reads) << c.entry;
        if (added && c.reads) {
            EXPECT_EQ(added->name, c.name) << c.entry;
            EXPECT_EQ(added->group, c.group) << c.entry;
        }
    }
}

TEST(SheetCodec, AnEmptySheetWritesOnlyItsApplicationVersionAndExtras) {
    SheetOverrides sheet{.version = 1,
                         .bundleID = "org.example.App",
                         .appName = "App",
                         .renamed = {},
                         .hidden = {},
                         .added = {},
                         .unparsed = {},
                         .extras = {{"note", JSONValue("kept")}}};
    EXPECT_EQ(
        rewritten(sheet),
        parsedJSON(
            R"({"app": {"bundleID": "org.example.App", "name": "App"}, "version": 1, "note": "kept"})"));
    EXPECT_EQ(decoded(*SheetCodec::encode(sheet)), sheet);
}

}  // namespace
}  // namespace orvanta
