#include "core/settings/app_preferences.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace orvanta {
namespace {

using testing::compactJSON;
using testing::parsedJSON;

const KeyModifiers controlOptionCommand =
    KeyModifiers::control | KeyModifiers::option | KeyModifiers::command;

AppPreferences read(std::string_view text) {
    auto preferences = appPreferencesFromJSON(parsedJSON(text));
    EXPECT_TRUE(preferences) << text;
    return preferences ? *preferences : AppPreferences{};
}

std::string roundTrip(std::string_view text) {
    return compactJSON(toJSON(read(text)));
}

TEST(AppPreferences, DefaultsWriteFiveKeysWithNoShortcutStored) {
    EXPECT_EQ(read("{}"), AppPreferences{});
    EXPECT_EQ(compactJSON(toJSON(AppPreferences{})),
              R"({"checksForUpdates":true,"fnTripleTapToggles":false,"shortcuts":{},"showsMenuBarIcon":true,)"
              R"("welcomeCompleted":false})");

    const CommandShortcuts& defaults = CommandShortcuts::defaults();
    EXPECT_EQ(defaults.combo(AppCommand::showHide), Combo(controlOptionCommand, KeyID::keyK));
    EXPECT_EQ(defaults.combo(AppCommand::clickToType), Combo(controlOptionCommand, KeyID::keyT));
    EXPECT_EQ(defaults.assigned.size(), 2u);
    EXPECT_EQ(controlOptionCommand.rawValue, 13);
}

TEST(AppPreferences, OnlyAnObjectReads) {
    for (std::string_view stored : {"[]", R"("app")", "null"}) {
        auto preferences = appPreferencesFromJSON(parsedJSON(stored));
        ASSERT_FALSE(preferences) << stored;
        EXPECT_EQ(preferences.error().kind, DecodeError::Kind::dataCorrupted);
        EXPECT_EQ(preferences.error().description, "app.v1 is not a JSON object");
    }
}

TEST(AppPreferences, BooleansOfAnotherTypeTakeTheirDefaultAndAreDropped) {
    const AppPreferences preferences = read(
        R"({"showsMenuBarIcon":"no","fnTripleTapToggles":true,"checksForUpdates":0,"welcomeCompleted":"yes"})");
    EXPECT_TRUE(preferences.showsMenuBarIcon);
    EXPECT_TRUE(preferences.fnTripleTapToggles);
    EXPECT_TRUE(preferences.checksForUpdates);
    EXPECT_FALSE(preferences.welcomeCompleted);
    EXPECT_TRUE(preferences.extras.empty());
    EXPECT_EQ(compactJSON(*toJSON(preferences).find("showsMenuBarIcon")), "true");
}

TEST(AppPreferences, WhatThisVersionDoesNotKnowComesBackUnchanged) {
    const struct {
        std::string_view stored, written;
    } cases[] = {
        // a shortcut cleared by the person stays cleared, the other default stays
        {R"({"shortcuts":{"clickToType":null}})",
         R"({"checksForUpdates":true,"fnTripleTapToggles":false,"shortcuts":{"clickToType":null},)"
         R"("showsMenuBarIcon":true,"welcomeCompleted":false})"},
        // an entry that is not a combination, a command of a newer version, a key of a newer version
        {R"({"shortcuts":{"showHide":"cmd+k","openPalette":{"modifiers":1,"key":"KeyP"}},"theme":{"x":[1]}})",
         R"({"checksForUpdates":true,"fnTripleTapToggles":false,)"
         R"("shortcuts":{"openPalette":{"key":"KeyP","modifiers":1},"showHide":"cmd+k"},)"
         R"("showsMenuBarIcon":true,"theme":{"x":[1]},"welcomeCompleted":false})"},
        // a combination set to the default is still the person's choice
        {R"({"shortcuts":{"showHide":{"modifiers":13,"key":"KeyK"}},"welcomeCompleted":true})",
         R"({"checksForUpdates":true,"fnTripleTapToggles":false,)"
         R"("shortcuts":{"showHide":{"key":"KeyK","modifiers":13}},"showsMenuBarIcon":true,"welcomeCompleted":true})"},
        // a shortcuts value that is not an object gives the defaults and is dropped
        {R"({"shortcuts":[1,2]})",
         R"({"checksForUpdates":true,"fnTripleTapToggles":false,"shortcuts":{},"showsMenuBarIcon":true,)"
         R"("welcomeCompleted":false})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundTrip(c.stored), c.written) << c.stored;
}

TEST(CommandShortcuts, ReadingTellsClearedSetAndUnreadApart) {
    const CommandShortcuts shortcuts = commandShortcutsFromJSON(parsedJSON(R"({
        "clickToType":null,
        "showHide":"cmd+k",
        "themeStudio":{"modifiers":5,"key":"KeyY"},
        "settings":{"modifiers":1,"key":"NoSuchKey"}})"));
    EXPECT_EQ(shortcuts.combo(AppCommand::clickToType), std::nullopt);
    EXPECT_TRUE(shortcuts.isChosen(AppCommand::clickToType));
    EXPECT_EQ(shortcuts.combo(AppCommand::showHide), Combo(controlOptionCommand, KeyID::keyK));
    EXPECT_FALSE(shortcuts.isChosen(AppCommand::showHide));
    EXPECT_EQ(shortcuts.unread.at(AppCommand::showHide), JSONValue("cmd+k"));
    EXPECT_EQ(shortcuts.combo(AppCommand::themeStudio),
              Combo(KeyModifiers::command | KeyModifiers::option, KeyID::keyY));
    EXPECT_TRUE(shortcuts.isChosen(AppCommand::themeStudio));
    EXPECT_EQ(shortcuts.combo(AppCommand::settings), std::nullopt);
    EXPECT_FALSE(shortcuts.isChosen(AppCommand::settings));
    EXPECT_TRUE(shortcuts.unread.contains(AppCommand::settings));
}

TEST(CommandShortcuts, SetAndRestoreDefault) {
    CommandShortcuts shortcuts = commandShortcutsFromJSON(parsedJSON(R"({"showHide":"cmd+k"})"));
    const Combo studio(KeyModifiers::command, KeyID::keyY);

    shortcuts.set(studio, AppCommand::themeStudio);
    EXPECT_EQ(compactJSON(toJSON(shortcuts)),
              R"({"showHide":"cmd+k","themeStudio":{"key":"KeyY","modifiers":1}})");
    shortcuts.restoreDefault(AppCommand::themeStudio);
    EXPECT_EQ(shortcuts.combo(AppCommand::themeStudio), std::nullopt);
    EXPECT_EQ(compactJSON(toJSON(shortcuts)), R"({"showHide":"cmd+k"})");

    // Setting a command replaces its unread value; clearing it is stored as null.
    shortcuts.set(std::nullopt, AppCommand::showHide);
    EXPECT_TRUE(shortcuts.unread.empty());
    EXPECT_EQ(compactJSON(toJSON(shortcuts)), R"({"showHide":null})");
    shortcuts.restoreDefault(AppCommand::showHide);
    EXPECT_EQ(shortcuts, CommandShortcuts::defaults());

    shortcuts = commandShortcutsFromJSON(parsedJSON(R"({"clickToType":"x"})"));
    shortcuts.restoreDefault(AppCommand::clickToType);
    EXPECT_EQ(shortcuts, CommandShortcuts::defaults());
}

TEST(CommandShortcuts, RawValues) {
    std::vector<std::string_view> names;
    for (AppCommand command : allAppCommands()) {
        EXPECT_EQ(appCommandFromRawValue(rawValue(command)), command);
        names.push_back(rawValue(command));
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"showHide", "clickToType", "cheatsheetList",
                                                    "editCheatsheet", "themeStudio", "settings"}));
}

}  // namespace
}  // namespace orvanta
