#include "app/settings/presentation/presentation_panes_model.h"

#include <gtest/gtest.h>

#include "app/presentation/presentation_copy.h"
#include "app/presentation/sounds_copy.h"
#include "support/fake_hot_key_platform.h"
#include "support/fake_presentation_aids.h"
#include "support/memory_user_defaults.h"
#include "support/recording_log_sink.h"

namespace orvanta::testing {
namespace {

using Kind = ShortcutCheck::Kind;

constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers alt = KeyModifiers::option;
constexpr KeyModifiers shift = KeyModifiers::shift;

class PanesModelTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    void make() {
        model.reset();
        shortcuts = std::make_unique<PresentationShortcuts>(
            [this](const HotKeyCombo& combo, std::function<void()> action) -> std::shared_ptr<void> {
                return std::shared_ptr<void>(HotKey::make(*platform, combo, std::move(action)));
            },
            [this](const HotKeyCombo& combo, std::function<void()> press,
                   std::function<void()> release) -> std::shared_ptr<void> {
                return std::shared_ptr<void>(
                    HoldHotKey::make(*platform, combo, std::move(press), std::move(release)));
            });
        PresentationPanesModel::Parts parts;
        parts.store = &store;
        parts.shortcuts = shortcuts.get();
        parts.aids = &aids;
        parts.system = [this]() -> const SystemShortcutIndex& { return system; };
        parts.locateApp = [this](const std::string& id) -> std::optional<std::string> {
            const auto found = located.find(id);
            return found == located.end() ? std::nullopt : std::optional(found->second);
        };
        model = std::make_unique<PresentationPanesModel>(std::move(parts));
        model->observe([this] { ++announced; });
        store.onChange = [this](const PresentationSettings&) { ++stored; };
    }

    static RecordedShortcut keys(KeyModifiers modifiers, KeyID key) { return {modifiers, key}; }

    MemoryUserDefaults defaults;
    PresentationStore store{defaults};
    std::shared_ptr<FakeHotKeyPlatform> platform = std::make_shared<FakeHotKeyPlatform>();
    std::unique_ptr<PresentationShortcuts> shortcuts;
    FakePresentationAids aids;
    SystemShortcutIndex system;
    std::map<std::string, std::string> located;
    std::unique_ptr<PresentationPanesModel> model;
    int announced = 0;
    int stored = 0;
};

TEST_F(PanesModelTest, AWriteThatChangesNothingStoresAndAnnouncesNothing) {
    model->setMouse(model->mouse());
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(announced, 0);
    MouseSettings mouse = model->mouse();
    mouse.halo = true;
    model->setMouse(mouse);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(store.value().mouse.halo);
}

TEST_F(PanesModelTest, TheVolumeGoesToTheNearestStep) {
    const struct {
        double given;
        double stored;
    } cases[] = {{0.33, 0.35}, {0.025, 0.05}, {1.2, 1}, {-0.2, 0}, {std::nan(""), 0.5}};
    for (const auto& c : cases) {
        SoundSettings sounds = model->sounds();
        sounds.setVolume(0.75);
        model->setSounds(sounds);
        sounds.setVolume(c.given);
        model->setSounds(sounds);
        EXPECT_NEAR(store.value().sounds.volume(), c.stored, 1e-9) << c.given;
    }
    // Moving within the same step writes nothing.
    const int before = stored;
    SoundSettings sounds = model->sounds();
    sounds.setVolume(0.51);
    model->setSounds(sounds);
    EXPECT_EQ(stored, before);
}

TEST_F(PanesModelTest, SoundNotesFollowThePlayer) {
    aids.problem = true;
    aids.note = "broken";
    EXPECT_EQ(model->soundNotes(), std::vector<std::string>{std::string(PresentationCopy::Sounds::offNote)});
    EXPECT_EQ(model->soundProblem(), std::nullopt);

    SoundSettings sounds = model->sounds();
    sounds.pack = SoundPack::clicky;
    model->setSounds(sounds);
    EXPECT_EQ(model->soundNotes(), std::vector<std::string>{"broken"});
    EXPECT_EQ(model->soundProblem(), "broken");

    aids.problem = false;
    aids.note = "Bluetooth";
    aids.lag = "lags";
    EXPECT_EQ(
        model->soundNotes(),
        (std::vector<std::string>{PresentationCopy::Sounds::onNote(),
                                  std::string(PresentationCopy::Sounds::latencyNote), "Bluetooth", "lags"}));
    aids.quiet = "quiet";
    EXPECT_EQ(model->soundNotes().front(), "quiet");
}

TEST_F(PanesModelTest, SpotlightOnlyFlipsWhenItDiffers) {
    model->setSpotlightOn(false);
    EXPECT_TRUE(aids.journal.empty());
    model->setSpotlightOn(true);
    EXPECT_EQ(aids.journal, std::vector<std::string>{"toggle spotlight"});
    EXPECT_TRUE(model->spotlightOn());
}

TEST_F(PanesModelTest, RecordingAShortcutJudgesRegistersAndStores) {
    const auto spotlight = keys(ctrl | alt, KeyID::keyS);
    EXPECT_EQ(model->setSpotlightShortcut(spotlight).kind, Kind::ok);
    EXPECT_EQ(store.value().mouse.spotlightShortcut, spotlight.combo());
    EXPECT_EQ(model->shortcutInUse(PresentationShortcuts::spotlightName), spotlight.combo());
    ASSERT_TRUE(platform->deliver(*hotKeyCombo(spotlight.combo()), {true, 0}));
    EXPECT_EQ(aids.journal.back(), "spotlight pressed");

    // Pause may not take the spotlight's keys: the refusal names it and says the old one stays.
    EXPECT_EQ(model->setPauseShortcut(keys(ctrl | alt, KeyID::keyP)).kind, Kind::ok);
    const auto refused = model->setPauseShortcut(spotlight);
    EXPECT_EQ(refused, ShortcutCheck::of(Kind::usedByOrvanta, "Pointer Spotlight"));
    EXPECT_EQ(model->pauseField(), spotlight);
    const std::string held = shortcutText(Combo(ctrl | alt, KeyID::keyP), LegendSet{});
    EXPECT_EQ(model->pauseRefusalText(),
              "Pointer Spotlight already uses this shortcut. Pick another. "
              "Your shortcut stays " +
                  held + ".");
    EXPECT_EQ(store.value().privacy.pauseShortcut, Combo(ctrl | alt, KeyID::keyP));

    // The same combination again is ok and writes nothing; its own keys never refuse it.
    const int before = stored;
    EXPECT_EQ(model->setSpotlightShortcut(spotlight).kind, Kind::ok);
    EXPECT_EQ(stored, before);

    // A combination another client holds is refused as taken, and nothing is stored.
    platform->refused.insert({hotKeyCombo(Combo(ctrl | alt, KeyID::keyJ))->keyCode,
                              hotKeyCombo(Combo(ctrl | alt, KeyID::keyJ))->modifiers});
    EXPECT_EQ(model->setPauseShortcut(keys(ctrl | alt, KeyID::keyJ)).kind, Kind::takenByAnotherApp);
    EXPECT_EQ(model->pauseRefusalText().value().substr(0, 44),
              "Another app already uses this shortcut. Pick");
    EXPECT_EQ(store.value().privacy.pauseShortcut, Combo(ctrl | alt, KeyID::keyP));

    // Clearing unregisters, stores none and leaves no refusal.
    EXPECT_EQ(model->setPauseShortcut(std::nullopt).kind, Kind::cleared);
    EXPECT_EQ(store.value().privacy.pauseShortcut, std::nullopt);
    EXPECT_EQ(model->pauseRefusal(), std::nullopt);
    EXPECT_FALSE(platform->isRegistered(*hotKeyCombo(Combo(ctrl | alt, KeyID::keyP))));
}

TEST_F(PanesModelTest, TheDesktopAndTheProgramsOwnShortcutsRefuse) {
    const std::vector<SystemShortcut> desktop{
        {1, "Lock Screen", KeySignature(ctrl | alt, std::nullopt, "l"), true}};
    system = SystemShortcutIndex(desktop, CommandKeyMap::us());
    EXPECT_EQ(model->setSpotlightShortcut(keys(ctrl | alt, KeyID::keyL)),
              ShortcutCheck::of(Kind::usedBySystem, "Lock Screen"));
    EXPECT_EQ(model->spotlightRefusalText(), "The desktop uses this for Lock Screen. Pick another.");
    const auto showHide = PresentationPanesModel::ownShortcuts().front();
    EXPECT_EQ(model->setSpotlightShortcut(RecordedShortcut{showHide.first.modifiers, showHide.first.key}),
              ShortcutCheck::of(Kind::usedByOrvanta, "Show or Hide Overlay"));
    EXPECT_EQ(model->setSpotlightShortcut(keys(alt, KeyID::keyL)).kind, Kind::needsModifier);
    // Showing the pane again brings back what is in force.
    model->paneAppeared(SettingsPane::mouse);
    EXPECT_EQ(model->spotlightField(), std::nullopt);
    EXPECT_EQ(model->spotlightRefusal(), std::nullopt);
}

TEST_F(PanesModelTest, StoredShortcutsAtLaunch) {
    ScopedRecordingLog log;
    PresentationSettings value;
    value.privacy.pauseShortcut = Combo(ctrl | alt, KeyID::keyP);
    value.mouse.spotlightShortcut = Combo(ctrl | alt, KeyID::keyP);
    store.setValue(value);
    make();
    EXPECT_EQ(model->pauseField(), keys(ctrl | alt, KeyID::keyP));
    model->registerSavedShortcuts();
    EXPECT_EQ(model->shortcutInUse(PresentationShortcuts::pauseName), Combo(ctrl | alt, KeyID::keyP));
    EXPECT_EQ(model->launchRefusal(PresentationShortcuts::spotlightName),
              ShortcutCheck::of(Kind::usedByOrvanta, "Pause"));
    EXPECT_TRUE(
        log.sink().logged("the Pointer Spotlight shortcut is not registered: another of Orvanta's "
                          "shortcuts has it"));
    model->paneAppeared(SettingsPane::mouse);
    EXPECT_EQ(model->spotlightRefusal(), ShortcutCheck::of(Kind::usedByOrvanta, "Pause"));

    // A stored one that would catch typing is refused; one that fails to register shows as taken.
    value.privacy.pauseShortcut = Combo(alt, KeyID::keyP);
    value.mouse.spotlightShortcut = Combo(ctrl | shift, KeyID::keyS);
    store.setValue(value);
    platform->refused.insert({hotKeyCombo(Combo(ctrl | shift, KeyID::keyS))->keyCode,
                              hotKeyCombo(Combo(ctrl | shift, KeyID::keyS))->modifiers});
    make();
    model->registerSavedShortcuts();
    EXPECT_EQ(model->launchRefusal(PresentationShortcuts::pauseName), ShortcutCheck::of(Kind::needsModifier));
    EXPECT_EQ(model->launchRefusal(PresentationShortcuts::spotlightName), std::nullopt);
    model->paneAppeared(SettingsPane::mouse);
    EXPECT_EQ(model->spotlightRefusal(), ShortcutCheck::of(Kind::takenByAnotherApp));
}

TEST_F(PanesModelTest, ListsAddMoveAndRemoveInOneWrite) {
    const AppCandidate editor{"org.gnome.TextEditor", "Text Editor", std::nullopt, std::nullopt};
    const int before = stored;
    model->addNeverShowApp(editor);
    model->addShowInApp(editor);
    EXPECT_EQ(stored, before + 2);
    EXPECT_TRUE(store.value().recording.neverShowIn.empty());
    ASSERT_EQ(store.value().recording.showIn.size(), 1u);
    EXPECT_NE(model->installedApp(AppRef(editor)), nullptr);

    // Already listed, even under another name: nothing happens.
    model->addShowInApp({"org.gnome.TextEditor", "Editor", std::nullopt, std::nullopt});
    EXPECT_EQ(stored, before + 2);

    const std::size_t hidden = store.value().privacy.hiddenApps.size();
    model->addHiddenApp(editor);
    EXPECT_EQ(store.value().privacy.hiddenApps.size(), hidden + 1);
    EXPECT_EQ(store.value().recording.showIn.size(), 1u);
    model->removeHiddenApps({"nothing.listed"});
    EXPECT_EQ(stored, before + 3);
    model->removeHiddenApps({"org.gnome.TextEditor"});
    EXPECT_EQ(store.value().privacy.hiddenApps.size(), hidden);
}

TEST(ListedApps, WhereListedApplicationsAre) {
    const std::vector<AppRef> refs{{"known", "Known"},      {"drive", "On Drive"}, {"trash", "Trashed"},
                                   {"drivetrash", "Gone"},  {"local", "Local"},    {"missing", "Missing"},
                                   {"known", "Known again"}};
    const std::map<std::string, std::string> paths{
        {"drive", "/media/ann/USB/share/applications/drive.desktop"},
        {"trash", "/home/ann/.local/share/Trash/files/trash.desktop"},
        {"drivetrash", "/media/ann/USB/.Trash-1000/files/drivetrash.desktop"},
        {"local", "/usr/share/applications/local.desktop"},
        {"known", "/media/ann/USB/known.desktop"},
    };
    int knownAsked = 0;
    const auto found = ListedApps::find(
        refs,
        [&](const std::string& id) -> std::optional<AppCandidate> {
            ++knownAsked;
            if (id == "known")
                return AppCandidate{"known", "Known App", std::nullopt, std::nullopt};
            return std::nullopt;
        },
        [&](const std::string& id) -> std::optional<std::string> {
            const auto entry = paths.find(id);
            return entry == paths.end() ? std::nullopt : std::optional(entry->second);
        });
    EXPECT_EQ(knownAsked, 6);
    EXPECT_EQ(found.installed.size(), 2u);
    EXPECT_EQ(found.installedApp(refs[0])->name, "Known App");
    EXPECT_EQ(found.installedApp(refs[4])->name, "Local");
    EXPECT_EQ(found.note(refs[1]), "On another drive");
    for (std::size_t i : {2u, 3u, 5u})
        EXPECT_EQ(found.note(refs[i]), "Not installed") << refs[i].bundleID;
    ListedApps copy = found;
    EXPECT_EQ(copy, found);
    copy.installed.at("local").path = "/elsewhere";
    EXPECT_NE(copy, found);
    copy.added({"missing", "Missing", std::nullopt, std::nullopt});
    EXPECT_EQ(copy.note(refs[5]), std::nullopt);
}

TEST_F(PanesModelTest, PanesShownAndLeft) {
    located["org.keepassxc.KeePassXC"] = "/usr/share/applications/org.keepassxc.KeePassXC.desktop";
    model->paneAppeared(SettingsPane::privacy);
    model->paneDisappeared(SettingsPane::privacy);
    model->paneAppeared(SettingsPane::recording);
    model->paneDisappeared(SettingsPane::recording);
    model->paneAppeared(SettingsPane::sounds);
    model->paneAppeared(SettingsPane::general);
    EXPECT_EQ(aids.journal, (std::vector<std::string>{"privacy open", "privacy closed", "recording open",
                                                      "recording closed", "refresh output"}));
    // The secure-input line and the recording lines come from the aids.
    aids.secureInput = true;
    aids.owner = "loginwindow";
    EXPECT_NE(model->secureInputLine()->find("The screen is locked"), std::string::npos);
    // With no accessibility bus, the pane says that password fields go unseen.
    aids.secureInput = false;
    EXPECT_EQ(model->secureInputLine(), std::nullopt);
    aids.unrecognised = "Password fields cannot be recognised";
    EXPECT_EQ(model->secureInputLine(), "Password fields cannot be recognised");
    EXPECT_EQ(model->recordingStatus(), "status with " + *model->showHideKeys());
}

}  // namespace
}  // namespace orvanta::testing
