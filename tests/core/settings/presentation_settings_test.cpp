#include "core/settings/presentation_settings.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/fixtures.h"

namespace orvanta {
namespace {

using testing::compactJSON;
using testing::parsedJSON;

TEST(PresentationSettings, WhateverIsNotAnObjectReadsAsTheDefaults) {
    for (std::string_view stored : {"{}", "[]", R"("presentation")", "null", "0"})
        EXPECT_EQ(presentationSettingsFromJSON(parsedJSON(stored)), PresentationSettings{}) << stored;
    EXPECT_EQ(presentationSettingsFromJSON(
                  parsedJSON(R"({"privacy":[],"mouse":"x","recording":null,"sounds":{"volume":0.25}})")),
              [] {
                  PresentationSettings settings;
                  settings.sounds.setVolume(0.25);
                  return settings;
              }());
}

TEST(PresentationSettings, EveryFieldSurvivesARoundTrip) {
    PresentationSettings settings;
    settings.privacy.hiddenApps = {AppRef("org.gnome.Terminal", "Terminal")};
    settings.privacy.hideLetters = true;
    settings.privacy.pauseShortcut = Combo(KeyModifiers::control | KeyModifiers::shift, KeyID::keyP);
    settings.mouse.ripples = false;
    settings.mouse.trail = false;
    settings.mouse.halo = true;
    settings.mouse.clicksInPill = true;
    settings.mouse.setSpotlightRadius(160);
    settings.mouse.setSpotlightDim(0.4);
    settings.mouse.spotlightShortcut = Combo(KeyModifiers::option, KeyID::keyS);
    settings.recording.showWhenRecording = false;
    settings.recording.showIn = {AppRef("a", "A"), AppRef("b", "B")};
    settings.recording.neverShowIn = {AppRef("c", "C")};
    settings.sounds.pack = SoundPack::typewriter;
    settings.sounds.setVolume(0.75);
    settings.sounds.playWhen = SoundPlayWhen::always;

    auto text = toJSON(settings).write(JSONStyle::compact);
    ASSERT_TRUE(text);
    EXPECT_EQ(presentationSettingsFromJSON(parsedJSON(*text)), settings);
    EXPECT_EQ(presentationSettingsFromJSON(toJSON(PresentationSettings{})), PresentationSettings{});
}

TEST(PresentationSettings, OptionalMembersAreLeftOutWhenNone) {
    EXPECT_EQ(compactJSON(toJSON(SoundSettings{})), R"({"playWhen":"overlayShown","volume":0.5})");
    EXPECT_EQ(toJSON(PrivacySettings{}).find("pauseShortcut"), nullptr);
    EXPECT_EQ(toJSON(MouseSettings{}).find("spotlightShortcut"), nullptr);
    EXPECT_EQ(compactJSON(toJSON(RecordingSettings{})),
              R"({"neverShowIn":[],"showIn":[],"showWhenRecording":true})");
}

TEST(PresentationSettings, DefaultHiddenAppsAreThePasswordManagers) {
    const std::vector<AppRef> expected{
        {"org.keepassxc.KeePassXC", "KeePassXC"},
        {"com.bitwarden.desktop", "Bitwarden"},
        {"1password", "1Password"},
        {"org.gnome.seahorse.Application", "Passwords and Keys"},
        {"org.gnome.World.Secrets", "Secrets"},
    };
    EXPECT_EQ(PrivacySettings{}.hiddenApps, expected);
    EXPECT_EQ(privacySettingsFromJSON(parsedJSON("{}")).hiddenApps, expected);
    EXPECT_EQ(privacySettingsFromJSON(parsedJSON(R"({"hiddenApps":"none"})")).hiddenApps, expected);
    // Someone who removed every default keeps none.
    EXPECT_TRUE(privacySettingsFromJSON(parsedJSON(R"({"hiddenApps":[]})")).hiddenApps.empty());
}

TEST(PresentationSettings, ApplicationListsDropBadAndRepeatedEntries) {
    const auto privacy = privacySettingsFromJSON(parsedJSON(R"({"hiddenApps":[
        {"bundleID":"org.example.Vault"},
        {"name":"Nameless"},
        {"bundleID":"org.example.Vault","name":"Vault"},
        "org.example.Text",
        {"bundleID":7,"name":"Seven"},
        {"bundleID":"org.example.Notes","name":null}]})"));
    const std::vector<AppRef> expected{{"org.example.Vault", "org.example.Vault"},
                                       {"org.example.Notes", "org.example.Notes"}};
    EXPECT_EQ(privacy.hiddenApps, expected);
}

TEST(PresentationSettings, NeverShowInWinsOverShowIn) {
    const auto recording = recordingSettingsFromJSON(parsedJSON(R"({
        "showIn":[{"bundleID":"a","name":"A"},{"bundleID":"b","name":"B"},{"bundleID":"c","name":"C"}],
        "neverShowIn":[{"bundleID":"b","name":"Other name"}],
        "showWhenRecording":"yes"})"));
    EXPECT_EQ(recording.showIn, (std::vector<AppRef>{{"a", "A"}, {"c", "C"}}));
    EXPECT_EQ(recording.neverShowIn, (std::vector<AppRef>{{"b", "Other name"}}));
    EXPECT_TRUE(recording.showWhenRecording);
}

TEST(MouseSettings, SpotlightNumbersSnapToTheOfferedChoices) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double given, radius;
    } radii[] = {
        {100, 80},    {140, 120},     {1000, 160},
        {70, 60},     {60, 60},       {-5, 60},
        {1e300, 160},  // every distance rounds to the same double out here
        {-1e300, 60}, {infinity, 80}, {std::numeric_limits<double>::quiet_NaN(), 80},
    };
    for (const auto& c : radii) {
        MouseSettings mouse;
        mouse.setSpotlightRadius(c.given);
        EXPECT_EQ(mouse.spotlightRadius(), c.radius) << c.given;
    }
    const struct {
        double given, dim;
    } dims[] = {{0.5, 0.55}, {0.9, 0.85}, {0, 0.4}, {0.72, 0.72}, {-infinity, 0.72}};
    for (const auto& c : dims) {
        MouseSettings mouse;
        mouse.setSpotlightDim(c.given);
        EXPECT_EQ(mouse.spotlightDim(), c.dim) << c.given;
    }
    EXPECT_EQ(MouseSettings::snap(3, {}, 7), 7);

    const auto mouse = mouseSettingsFromJSON(parsedJSON(
        R"({"spotlightRadius":100,"spotlightDim":0.5,"ripples":0,"halo":true,"spotlightShortcut":{"key":"KeyS"}})"));
    EXPECT_EQ(mouse.spotlightRadius(), 80);
    EXPECT_EQ(mouse.spotlightDim(), 0.55);
    EXPECT_TRUE(mouse.ripples);
    EXPECT_TRUE(mouse.halo);
    EXPECT_FALSE(mouse.spotlightShortcut);
}

TEST(SoundSettings, VolumeStaysBetweenZeroAndOne) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double given, volume;
    } cases[] = {{3, 1},        {-1, 0},        {0.25, 0.25},
                 {infinity, 1}, {-infinity, 0}, {std::numeric_limits<double>::quiet_NaN(), 0.5}};
    for (const auto& c : cases) {
        SoundSettings sounds;
        sounds.setVolume(c.given);
        EXPECT_EQ(sounds.volume(), c.volume) << c.given;
    }
    EXPECT_EQ(soundSettingsFromJSON(parsedJSON(R"({"volume":3})")).volume(), 1);
    EXPECT_EQ(soundSettingsFromJSON(parsedJSON(R"({"volume":-1})")).volume(), 0);
    EXPECT_EQ(soundSettingsFromJSON(parsedJSON(R"({"volume":"loud"})")).volume(), 0.5);
}

TEST(SoundSettings, AnUnknownPackTurnsSoundsOff) {
    EXPECT_EQ(soundSettingsFromJSON(parsedJSON(R"({"pack":"fennick"})")).pack, SoundPack::fennick);
    EXPECT_EQ(soundSettingsFromJSON(parsedJSON(R"({"pack":"Fennick"})")).pack, std::nullopt);
    EXPECT_EQ(soundSettingsFromJSON(parsedJSON(R"({"pack":3})")).pack, std::nullopt);
    EXPECT_EQ(soundSettingsFromJSON(parsedJSON(R"({"playWhen":"always"})")).playWhen, SoundPlayWhen::always);
    EXPECT_EQ(soundSettingsFromJSON(parsedJSON(R"({"playWhen":"never"})")).playWhen,
              SoundPlayWhen::overlayShown);

    std::vector<std::string_view> titles;
    for (SoundPack pack : allSoundPacks()) {
        EXPECT_EQ(soundPackFromRawValue(rawValue(pack)), pack);
        titles.push_back(title(pack));
    }
    EXPECT_EQ(titles, (std::vector<std::string_view>{"Linear", "Fennick", "Clicky", "Thock", "Typewriter",
                                                     "Laptop"}));
}

TEST(AppRef, ComesFromACandidateAndReadsWithAFallbackName) {
    const AppCandidate candidate{"org.gnome.TextEditor", "Text Editor", "/usr/bin/gnome-text-editor",
                                 "TextEditor"};
    EXPECT_EQ(AppRef(candidate), AppRef("org.gnome.TextEditor", "Text Editor"));
    EXPECT_EQ(appRefFromJSON(parsedJSON(R"({"bundleID":"x","name":"X"})")), AppRef("x", "X"));
    EXPECT_EQ(appRefFromJSON(parsedJSON(R"({"bundleID":"x","name":[]})")), AppRef("x", "x"));
    EXPECT_FALSE(appRefFromJSON(parsedJSON(R"({"name":"X"})")));
    EXPECT_FALSE(appRefFromJSON(parsedJSON(R"(["x"])")));
}

}  // namespace
}  // namespace orvanta
