#include "app/profiles/profile_controller.h"

#include <gtest/gtest.h>

#include "core/profiles/profile_codec.h"
#include "profiles_fixture.h"

namespace orvanta::testing {
namespace {

constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers alt = KeyModifiers::option;
constexpr KeyModifiers super = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;

using ControllerTest = ProfilesFixture;

TEST_F(ControllerTest, FirstStartSeedsTheBuiltInsFromTheCurrentSettingsAndChangesNothingElse) {
    OverlaySettings value = settings.value();
    value.mode = OverlayMode::keyboard;
    value.themeID = "studio";
    settings.setValue(value);
    PresentationSettings aids = presentation.value();
    aids.sounds.pack = SoundPack::thock;
    presentation.setValue(aids);
    make();
    controller->start(true);

    const ProfileSet& set = controller->set();
    ASSERT_EQ(set.profiles.size(), 3u);
    EXPECT_EQ(set.profiles[0].name, "Recording");
    EXPECT_EQ(set.profiles[1].name, "Presenting");
    EXPECT_EQ(set.profiles[2].name, "Learning");
    EXPECT_EQ(set.chosen, set.profiles[0].id);
    EXPECT_EQ(controller->activeID(), set.profiles[0].id);
    EXPECT_EQ(set.profiles[0].look.mode, OverlayMode::keyboard);
    EXPECT_EQ(set.profiles[1].look.mode, OverlayMode::both);
    EXPECT_EQ(set.profiles[1].look.bothUnit, 48);
    EXPECT_EQ(set.profiles[1].look.themeID, "studio");
    for (const Profile& profile : set.profiles)
        EXPECT_EQ(soundSettingsFromJSON(profile.sections.at("sound")).pack, SoundPack::thock);
    EXPECT_EQ(settings.value(), value);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(changes, 0);

    // The set is stored as written, and the next start keeps it and the choice.
    controller->choose(idOf(BuiltInProfile::presenting));
    const ProfileSet stored = set;
    make();
    controller->start(true);
    EXPECT_EQ(controller->set(), stored);
    EXPECT_EQ(controller->activeID(), idOf(BuiltInProfile::presenting));
}

TEST_F(ControllerTest, ASwitchCapturesTheLookAndSectionsLeftAndAppliesTheNext) {
    make();
    controller->start(true);
    const UUID recording = idOf(BuiltInProfile::recording);
    const UUID presenting = idOf(BuiltInProfile::presenting);

    // The person changes the board and the sounds while Recording is on.
    OverlaySettings changed = settings.value();
    changed.unit = 50;
    changed.themeID = "chalk";
    settings.setValue(changed);
    PresentationSettings aids = presentation.value();
    aids.sounds.pack = SoundPack::clicky;
    presentation.setValue(aids);

    controller->choose(presenting);
    EXPECT_EQ(controller->activeID(), presenting);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings.value().mode, OverlayMode::both);
    EXPECT_EQ(settings.value().bothUnit, 48);
    EXPECT_EQ(settings.value().pill.filter, PillFilter::shortcutsAndSpecialKeys);
    // Presenting was seeded before the change: its sounds come back.
    EXPECT_FALSE(presentation.value().sounds.pack);
    const Profile& left = *controller->set().profile(recording);
    EXPECT_EQ(left.look.unit, 50);
    EXPECT_EQ(left.look.themeID, "chalk");

    controller->choose(recording);
    EXPECT_EQ(settings.value().unit, 50);
    EXPECT_EQ(settings.value().themeID, "chalk");
    EXPECT_EQ(presentation.value().sounds.pack, SoundPack::clicky);
    EXPECT_EQ(controller->profilesUsing("chalk"), std::vector<std::string>{"Recording"});

    // Choosing what is already chosen and on changes nothing.
    const int before = changes;
    const int writes = defaults.writes;
    controller->choose(recording);
    EXPECT_EQ(changes, before);
    EXPECT_EQ(defaults.writes, writes);
}

// A profile left is captured anew; members of its stored look and sections that this version does not
// read stay with it.
TEST_F(ControllerTest, ASwitchKeepsWhatThisVersionDoesNotReadOfTheProfileLeft) {
    make();
    controller->start(true);
    ProfileSet stored = controller->set();
    Profile& recording = stored.profiles.at(0);
    JSONObject mouse = *recording.sections.at("mouse").asObject();
    mouse.emplace("future", JSONValue(int64_t{1}));
    recording.sections.insert_or_assign("mouse", JSONValue(std::move(mouse)));
    recording.look.pill.extras.emplace("glow", JSONValue(true));
    store->setValue(stored);
    make();
    controller->start(true);

    controller->choose(idOf(BuiltInProfile::presenting));
    const Profile& left = *controller->set().profile(idOf(BuiltInProfile::recording));
    ASSERT_NE(left.sections.at("mouse").find("future"), nullptr);
    EXPECT_EQ(*left.sections.at("mouse").find("future"), JSONValue(int64_t{1}));
    EXPECT_EQ(left.look.pill.extras.at("glow"), JSONValue(true));
}

TEST_F(ControllerTest, TheFrontApplicationSwitchesByRuleAndBack) {
    make();
    controller->start(true);
    const UUID recording = idOf(BuiltInProfile::recording);
    const UUID learning = idOf(BuiltInProfile::learning);
    EXPECT_FALSE(
        controller->setApps({{"org.xfce.mousepad", "Mousepad", std::nullopt, std::nullopt}}, learning));

    controller->frontAppChanged(app("org.xfce.mousepad"));
    EXPECT_EQ(controller->activeID(), learning);
    EXPECT_EQ(controller->autoSwitchApp(), "org.xfce.mousepad App");
    EXPECT_EQ(controller->set().chosen, recording);

    // An application no profile lists goes back to the chosen profile; none in front changes nothing.
    controller->frontAppChanged(app("xterm"));
    EXPECT_EQ(controller->activeID(), recording);
    EXPECT_FALSE(controller->autoSwitchApp());
    controller->frontAppChanged(std::nullopt);
    EXPECT_EQ(controller->activeID(), recording);

    // Listing the application in front switches at once; another profile may not list it too.
    front = app("xterm");
    EXPECT_FALSE(controller->setApps({{"xterm", "XTerm", std::nullopt, std::nullopt},
                                      {"xterm", "XTerm again", std::nullopt, std::nullopt}},
                                     learning));
    EXPECT_EQ(controller->activeID(), learning);
    EXPECT_EQ(controller->set().profile(learning)->apps.size(), 1u);
    EXPECT_EQ(controller->setApps({{"xterm", "XTerm", std::nullopt, std::nullopt}},
                                  idOf(BuiltInProfile::presenting)),
              "XTerm already switches to Learning. Remove it there first to use it here.");
}

TEST_F(ControllerTest, ProfileHotKeysAreJudgedRegisteredAndPressed) {
    make();
    controller->start(true);
    const UUID presenting = idOf(BuiltInProfile::presenting);
    const UUID learning = idOf(BuiltInProfile::learning);
    const Combo ctrlAltP(ctrl | alt, KeyID::keyP);

    EXPECT_EQ(controller->setHotKey(ctrlAltP, presenting), (HotKeyResult{HotKeyResult::Kind::ok, {}}));
    EXPECT_TRUE(registered(ctrlAltP));
    ASSERT_TRUE(platform->deliver(*hotKeyCombo(ctrlAltP), {}));
    EXPECT_EQ(controller->activeID(), presenting);
    EXPECT_EQ(controller->menuItems()[1].shortcut, ctrlAltP);
    EXPECT_TRUE(controller->menuItems()[1].isOn);

    const struct {
        Combo combo;
        HotKeyResult result;
    } refused[] = {
        {ctrlAltP, {HotKeyResult::Kind::takenByOrvanta, "Presenting"}},
        {Combo(ctrl | alt | super, KeyID::keyK),
         {HotKeyResult::Kind::takenByOrvanta, "Show or Hide Overlay"}},
        {Combo(shift, KeyID::keyL), {HotKeyResult::Kind::needsModifier, {}}},
        {Combo(KeyModifiers::function | ctrl, KeyID::keyL), {HotKeyResult::Kind::fnNotAllowed, {}}},
    };
    for (const auto& c : refused)
        EXPECT_EQ(controller->setHotKey(c.combo, learning), c.result) << c.result.name;
    // A grab another program holds: refused, and nothing stored.
    const Combo taken(ctrl | alt, KeyID::keyL);
    platform->refused.insert({hotKeyCombo(taken)->keyCode, hotKeyCombo(taken)->modifiers});
    EXPECT_EQ(controller->setHotKey(taken, learning),
              (HotKeyResult{HotKeyResult::Kind::takenByAnotherApp, {}}));
    EXPECT_FALSE(controller->set().profile(learning)->hotKey);

    // Standing aside while a shortcut is recorded, and back afterwards.
    hotKeys->recorderStarted();
    EXPECT_FALSE(registered(ctrlAltP));
    EXPECT_TRUE(controller->isHotKeyInUse(presenting));
    hotKeys->recorderEnded();
    EXPECT_TRUE(registered(ctrlAltP));

    // The stored hot key comes back at the next start; a repeat of it in a later profile is refused.
    ProfileSet stored = controller->set();
    stored.profiles[2].hotKey = ctrlAltP;
    store->setValue(stored);
    controller.reset();
    hotKeys.reset();
    EXPECT_FALSE(registered(ctrlAltP));
    make();
    controller->start(false);
    controller->registerShortcuts();
    EXPECT_TRUE(registered(ctrlAltP));
    EXPECT_EQ(controller->hotKeyResults().at(learning),
              (HotKeyResult{HotKeyResult::Kind::takenByOrvanta, "Presenting"}));
    EXPECT_FALSE(controller->menuItems()[2].shortcut);

    EXPECT_EQ(controller->setHotKey(std::nullopt, presenting),
              (HotKeyResult{HotKeyResult::Kind::cleared, {}}));
    EXPECT_FALSE(registered(ctrlAltP));
}

TEST_F(ControllerTest, EditingNamesAndDeleting) {
    make();
    controller->start(true);
    const UUID first = controller->add("   ");
    const UUID second = controller->add("");
    EXPECT_EQ(controller->set().profile(first)->name, "My Profile");
    EXPECT_EQ(controller->set().profile(second)->name, "My Profile 2");
    EXPECT_EQ(controller->set().profile(controller->add("recording"))->name, "recording 2");

    EXPECT_TRUE(controller->rename(idOf(BuiltInProfile::presenting), "presenting"));
    EXPECT_FALSE(controller->rename(first, "PRESENTING"));
    EXPECT_FALSE(controller->rename(first, " \n"));
    const int before = changes;
    EXPECT_TRUE(controller->rename(first, "My Profile"));
    EXPECT_EQ(changes, before);

    // Deleting the active, chosen profile goes back to Recording without capturing what is deleted.
    controller->choose(first);
    controller->remove(idOf(BuiltInProfile::learning));
    EXPECT_TRUE(controller->set().builtIn(BuiltInProfile::learning));
    controller->remove(first);
    EXPECT_FALSE(controller->set().profile(first));
    EXPECT_EQ(controller->activeID(), idOf(BuiltInProfile::recording));
    EXPECT_EQ(controller->set().chosen, idOf(BuiltInProfile::recording));

    const auto rows = controller->summaries(idOf(BuiltInProfile::presenting));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"Show", "Keyboard and Pill"}));
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"Size", "Large"}));
    EXPECT_EQ(rows[3].second, "Shortcuts and special keys, 4 chips, fades after 4 seconds");
    EXPECT_EQ(rows[5], (std::pair<std::string, std::string>{"Mouse", "Click ripples, Drag trail"}));
    EXPECT_EQ(rows[6], (std::pair<std::string, std::string>{"Sounds", "Off"}));
}

TEST_F(ControllerTest, AStoredSetIsCompletedAndRepaired) {
    make();
    controller->start(true);
    ProfileSet stored = controller->set();
    stored.profiles.erase(stored.profiles.begin() + 2);  // no Learning
    UUID gone;
    gone.bytes[0] = 0xAA;
    stored.chosen = gone;
    stored.active = gone;
    stored.profiles[1].name = "On Stage";
    defaults.set(ProfileStore::key, DefaultsData{*ProfileCodec::encode(stored)});
    make();
    controller->start(true);
    const ProfileSet& set = controller->set();
    ASSERT_EQ(set.profiles.size(), 3u);
    EXPECT_EQ(set.profiles[1].name, "On Stage");
    EXPECT_EQ(set.profiles[2].builtIn, BuiltInProfile::learning);
    EXPECT_EQ(set.chosen, set.profiles[0].id);
    EXPECT_EQ(controller->activeID(), set.profiles[0].id);
}

TEST_F(ControllerTest, UnreadableStoredProfilesAreKeptAsideNeverLost) {
    defaults.set(ProfileStore::key, std::string("not data"));
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    ProfileStore first(defaults, [at] { return at; });
    EXPECT_FALSE(first.value());
    ASSERT_TRUE(first.loadProblem());
    ASSERT_TRUE(first.keptAsideKey());
    EXPECT_TRUE(first.keptAsideKey()->starts_with("profiles.v1.bad-"));
    EXPECT_EQ(defaults.text(*first.keptAsideKey()), "not data");
    EXPECT_EQ(defaults.text(ProfileStore::key), "not data");
    // A second unreadable load in the same second takes the next key.
    ProfileStore second(defaults, [at] { return at; });
    EXPECT_EQ(second.keptAsideKey(), *first.keptAsideKey() + "-2");

    // Data with one unreadable entry loads the rest and keeps that entry to write back.
    defaults.set(
        ProfileStore::key,
        DefaultsData{
            R"({"version": 1, "profiles": [{"id": "nope"}, {"id": "00000000-0000-4000-8000-000000000001", "name": "Mine"}]})"});
    ProfileStore third(defaults);
    ASSERT_TRUE(third.value());
    EXPECT_EQ(third.value()->profiles.size(), 1u);
    EXPECT_EQ(third.value()->unparsed.size(), 1u);
    EXPECT_FALSE(third.loadProblem());
}

}  // namespace
}  // namespace orvanta::testing
