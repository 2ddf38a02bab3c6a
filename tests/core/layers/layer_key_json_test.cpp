#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/json/json_value.h"
#include "core/layers/layer_key.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

using orvanta::testing::parsedJSON;

TEST(LayerActionJSON, ReadsAndWritesEveryCase) {
    const struct {
        std::string_view text;
        LayerAction action;
        std::string_view written;
    } cases[] = {
        {R"({"type": "openApp", "bundleID": "org.gnome.TextEditor", "name": "Text Editor", "x": 1})",
         LayerAction::openApp("org.gnome.TextEditor", "Text Editor"),
         R"({"type": "openApp", "bundleID": "org.gnome.TextEditor", "name": "Text Editor"})"},
        {R"({"type": "openApp", "bundleID": "org.gnome.TextEditor", "name": ""})",
         LayerAction::openApp("org.gnome.TextEditor", "org.gnome.TextEditor"),
         R"({"type": "openApp", "bundleID": "org.gnome.TextEditor", "name": "org.gnome.TextEditor"})"},
        {R"({"type": "openApp", "bundleID": "org.gnome.TextEditor", "name": 4})",
         LayerAction::openApp("org.gnome.TextEditor", "org.gnome.TextEditor"),
         R"({"type": "openApp", "bundleID": "org.gnome.TextEditor", "name": "org.gnome.TextEditor"})"},
        {R"({"type": "openApp", "bundleID": "firefox", "name": "\u200B"})",
         LayerAction::openApp("firefox", "firefox"),
         R"({"type": "openApp", "bundleID": "firefox", "name": "firefox"})"},
        {R"({"type": "typeText", "text": "a/b\r\n"})", LayerAction::typeText("a/b\n"),
         R"({"type": "typeText", "text": "a/b\n"})"},
        {R"({"type": "sendShortcut", "modifiers": ["command", "shift"], "key": "KeyK"})",
         LayerAction::sendShortcut(Combo(KeyModifiers::command | KeyModifiers::shift, KeyID::keyK)),
         R"({"type": "sendShortcut", "modifiers": ["shift", "command"], "key": "KeyK"})"},
        {R"({"type": "sendShortcut", "modifiers": ["command", "fn", "control", "option", "command"], "key": "KeyA"})",
         LayerAction::sendShortcut(Combo(KeyModifiers{31 - 2}, KeyID::keyA)),
         R"({"type": "sendShortcut", "modifiers": ["fn", "control", "option", "command"], "key": "KeyA"})"},
        {R"({"type": "sendShortcut", "modifiers": [], "key": "F5"})",
         LayerAction::sendShortcut(Combo(KeyModifiers{}, KeyID::f5)),
         R"({"type": "sendShortcut", "modifiers": [], "key": "F5"})"},
        // The fn that arrows carry by themselves is dropped.
        {R"({"type": "sendShortcut", "modifiers": ["fn"], "key": "ArrowUp"})",
         LayerAction::sendShortcut(Combo(KeyModifiers{}, KeyID::arrowUp)),
         R"({"type": "sendShortcut", "modifiers": [], "key": "ArrowUp"})"},
        {R"({"type": "showSymbol", "name": "star.fill"})", LayerAction::showSymbol("star.fill"),
         R"({"type": "showSymbol", "name": "star.fill"})"},
        {R"({"type": "showSymbol", "name": "star.fill", "caption": null})",
         LayerAction::showSymbol("star.fill"), R"({"type": "showSymbol", "name": "star.fill"})"},
        {R"({"type": "showSymbol", "name": "star", "caption": "\u0007"})",
         LayerAction::showSymbol("star", ""), R"({"type": "showSymbol", "name": "star", "caption": ""})"},
    };
    for (const auto& c : cases) {
        const auto action = layerActionFromJSON(parsedJSON(c.text));
        ASSERT_TRUE(action) << c.text;
        EXPECT_EQ(*action, c.action) << c.text;
        EXPECT_EQ(toJSON(*action), parsedJSON(c.written)) << c.text;
    }
}

TEST(LayerActionJSON, Refusals) {
    const std::string_view cases[] = {
        R"("typeText")",
        R"({"text": "hi"})",
        R"({"type": 3})",
        R"({"type": "runScript", "path": "/bin/sh"})",
        R"({"type": "openApp"})",
        R"({"type": "openApp", "bundleID": ".hidden"})",
        R"({"type": "openApp", "bundleID": "org.example app"})",
        R"({"type": "typeText"})",
        R"({"type": "typeText", "text": ""})",
        R"({"type": "typeText", "text": "\u0000\u001b\u202e"})",
        R"({"type": "typeText", "text": 5})",
        R"({"type": "sendShortcut", "modifiers": ["cmd"], "key": "KeyK"})",
        R"({"type": "sendShortcut", "modifiers": [1], "key": "KeyK"})",
        R"({"type": "sendShortcut", "key": "KeyK"})",
        R"({"type": "sendShortcut", "modifiers": "command", "key": "KeyK"})",
        R"({"type": "sendShortcut", "modifiers": [], "key": "keyk"})",
        R"({"type": "sendShortcut", "modifiers": []})",
        R"({"type": "showSymbol", "name": "Star"})",
        R"({"type": "showSymbol"})",
        R"({"type": "showSymbol", "name": "star", "caption": 1})",
    };
    for (std::string_view text : cases)
        EXPECT_EQ(layerActionFromJSON(parsedJSON(text)), std::unexpected(LayerError::badAction())) << text;
}

TEST(LayerActionJSON, TextsAreCutAndCounted) {
    int removed = 0;
    const std::string longText(2500, 'x');
    auto typed = layerActionFromJSON(
        parsedJSON("{\"type\": \"typeText\", \"text\": \"\\u200B" + longText + "\"}"), removed);
    ASSERT_TRUE(typed);
    EXPECT_EQ(*typed, LayerAction::typeText(std::string(2000, 'x')));
    EXPECT_EQ(removed, 1);

    auto app = layerActionFromJSON(parsedJSON("{\"type\": \"openApp\", \"bundleID\": \"a.b\", \"name\": \"" +
                                              std::string(130, 'n') + "\u200E\"}"),
                                   removed);
    ASSERT_TRUE(app);
    EXPECT_EQ(*app, LayerAction::openApp("a.b", std::string(120, 'n')));
    EXPECT_EQ(removed, 2);
}

TEST(LayerKeyJSON, ReadsLooksWithinLimits) {
    const struct {
        std::string_view display;
        CapFace face;
        int removed;
    } cases[] = {
        {R"({"label": "Save\u200B all"})", CapFace::label("Save all"), 1},
        {R"({"text": "123456789012345678901234567890"})", CapFace::text("123456789012345678901234"), 0},
        {R"({"symbol": "star.fill"})", CapFace::symbol("star.fill"), 0},
        {R"({"symbol": "star", "caption": "\u202EStar"})", CapFace::symbolCaption("star", "Star"), 1},
        {R"({"appIcon": "org.gnome.TextEditor"})", CapFace::appIcon("org.gnome.TextEditor"), 0},
    };
    for (const auto& c : cases) {
        int removed = 0;
        const std::string text =
            R"({"action": {"type": "typeText", "text": "t"}, "display": )" + std::string(c.display) + "}";
        const auto key = layerKeyFromJSON(parsedJSON(text), removed);
        ASSERT_TRUE(key) << text;
        EXPECT_EQ(key->display, c.face) << text;
        EXPECT_EQ(removed, c.removed) << text;
        EXPECT_EQ(toJSON(*key), parsedJSON(R"({"action": {"type": "typeText", "text": "t"}, "display": )" +
                                           toJSON(c.face).compactText() + "}"))
            << text;
    }
}

TEST(LayerKeyJSON, Refusals) {
    const auto badKey = [](const std::expected<LayerKey, LayerKeyError>& key) {
        return !key && std::holds_alternative<LayerError>(key.error()) &&
               std::get<LayerError>(key.error()) == LayerError::badKey();
    };
    EXPECT_TRUE(badKey(layerKeyFromJSON(parsedJSON(R"([])"))));
    EXPECT_TRUE(badKey(layerKeyFromJSON(parsedJSON(R"({"caption": "no action"})"))));
    EXPECT_TRUE(badKey(layerKeyFromJSON(
        parsedJSON(R"({"action": {"type": "typeText", "text": "t"}, "display": {"symbol": "Star"}})"))));
    EXPECT_TRUE(badKey(layerKeyFromJSON(parsedJSON(
        R"({"action": {"type": "typeText", "text": "t"}, "display": {"symbol": "star.", "caption": "c"}})"))));
    EXPECT_TRUE(badKey(layerKeyFromJSON(
        parsedJSON(R"({"action": {"type": "typeText", "text": "t"}, "display": {"appIcon": "../evil"}})"))));

    const auto action = layerKeyFromJSON(parsedJSON(R"({"action": {"type": "typeText", "text": ""}})"));
    ASSERT_FALSE(action);
    EXPECT_EQ(action.error(), LayerKeyError(LayerError::badAction()));

    const auto look = layerKeyFromJSON(
        parsedJSON(R"({"action": {"type": "typeText", "text": "t"}, "display": {"emoji": "x"}})"));
    ASSERT_FALSE(look);
    ASSERT_TRUE(std::holds_alternative<DecodeError>(look.error()));
    EXPECT_EQ(std::get<DecodeError>(look.error()).description, "Not a cap face this version knows");
}

TEST(LayerKeyJSON, CaptionAndKeptMembers) {
    const auto key =
        layerKeyFromJSON(parsedJSON(R"({"action": {"type": "typeText", "text": "t"}, "display": null,
                                                "caption": 12, "colour": "red"})"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->display, std::nullopt);
    EXPECT_EQ(key->caption, std::nullopt);
    EXPECT_EQ(toJSON(*key), parsedJSON(R"({"action": {"type": "typeText", "text": "t"}, "colour": "red"})"));

    const auto empty =
        layerKeyFromJSON(parsedJSON(R"({"action": {"type": "typeText", "text": "t"}, "caption": ""})"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->caption, "");
    EXPECT_EQ(toJSON(*empty), parsedJSON(R"({"action": {"type": "typeText", "text": "t"}, "caption": ""})"));
}

TEST(LayerKeyJSON, LimitedAppliesTheCleanerWithEachLimit) {
    const auto tagged = [](const std::string& text, int limit) { return text + "/" + std::to_string(limit); };
    EXPECT_EQ(LayerKey::limited(CapFace::label("l"), tagged), CapFace::label("l/120"));
    EXPECT_EQ(LayerKey::limited(CapFace::text("t"), tagged), CapFace::text("t/24"));
    EXPECT_EQ(LayerKey::limited(CapFace::symbolCaption("s", "c"), tagged),
              CapFace::symbolCaption("s", "c/120"));
    EXPECT_EQ(LayerKey::limited(CapFace::symbol("s"), tagged), CapFace::symbol("s"));
    EXPECT_EQ(LayerKey::limited(CapFace::appIcon("a"), tagged), CapFace::appIcon("a"));
}

}  // namespace
}  // namespace orvanta
