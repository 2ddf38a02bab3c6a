#include "app/profiles/profiles_pane_model.h"

#include <gtest/gtest.h>

#include "app/settings/recorder/shortcut_recorder.h"
#include "app/settings/shortcuts/shortcut_collisions.h"
#include "profiles_fixture.h"
#include "support/fake_settings_host.h"

namespace orvanta::testing {
namespace {

class PaneModelTest : public ProfilesFixture {
protected:
    void SetUp() override {
        make();
        controller->start(true);
        ProfilesPaneModel::Parts parts;
        parts.controller = controller.get();
        parts.host = &host;
        model = std::make_unique<ProfilesPaneModel>(std::move(parts));
        model->observe([this] { ++announced; });
    }

    FakeSettingsHost host;
    std::unique_ptr<ProfilesPaneModel> model;
    int announced = 0;
};

TEST_F(PaneModelTest, RowsAndRefusalsBelongToTheSelectedProfile) {
    const UUID presenting = idOf(BuiltInProfile::presenting);
    const UUID learning = idOf(BuiltInProfile::learning);
    EXPECT_EQ(model->selected(), idOf(BuiltInProfile::recording));
    auto rows = model->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].isOn);
    EXPECT_EQ(rows[1].shortcut, "None");
    EXPECT_EQ(rows[1].apps, "None");

    // A taken name is refused with a note and the field springs back.
    model->select(learning);
    model->nameTyped(learning, "presenting");
    EXPECT_EQ(model->nameEditEnded(learning), "Learning");
    EXPECT_EQ(model->nameNote(), "Another profile is called presenting. Pick another name.");
    model->nameTyped(learning, "Teaching");
    EXPECT_FALSE(model->nameNote());
    EXPECT_EQ(model->nameEditEnded(learning), "Teaching");

    // A hot key another profile has is refused by its name; the note goes with the selection.
    const Combo ctrlAltP(KeyModifiers::control | KeyModifiers::option, KeyID::keyP);
    model->select(presenting);
    model->recordHotKey(ctrlAltP, presenting);
    EXPECT_FALSE(model->shortcutNote());
    model->select(learning);
    model->recordHotKey(ctrlAltP, learning);
    EXPECT_EQ(model->shortcutNote(), "Presenting already uses this shortcut. Pick another.");
    model->select(presenting);
    EXPECT_FALSE(model->shortcutNote());

    // An application another profile lists is refused; one switched to by rule says so.
    model->addApp({"xterm", "XTerm", std::nullopt, std::nullopt}, presenting);
    model->select(learning);
    model->addApp({"xterm", "XTerm", std::nullopt, std::nullopt}, learning);
    EXPECT_EQ(model->appsNote(),
              "XTerm already switches to Presenting. Remove it there first to use it here.");
    controller->frontAppChanged(FrontApp{1, "xterm", "XTerm", ""});
    EXPECT_EQ(model->autoNote(),
              "Presenting is on because XTerm is in front. Orvanta goes back to Recording when "
              "you switch to an app without a rule.");
    rows = model->rows();
    EXPECT_TRUE(rows[1].isOn);
    EXPECT_EQ(rows[1].apps, "XTerm");
    EXPECT_GT(announced, 0);
}

// A refused recording stays in the field with its sentence, which says that the hot key the profile had
// still works; the stored one is back once the profile is selected anew.
TEST_F(PaneModelTest, ARefusedHotKeyStaysInTheFieldAndTheWorkingOneIsNamed) {
    const UUID presenting = idOf(BuiltInProfile::presenting);
    const UUID learning = idOf(BuiltInProfile::learning);
    const Combo ctrlAltP(KeyModifiers::control | KeyModifiers::option, KeyID::keyP);
    const Combo ctrlAltL(KeyModifiers::control | KeyModifiers::option, KeyID::keyL);
    const Combo plainQ(KeyModifiers{}, KeyID::keyQ);
    model->recordHotKey(ctrlAltP, presenting);
    model->select(learning);
    model->recordHotKey(ctrlAltL, learning);
    ASSERT_FALSE(model->shortcutNote());

    model->recordHotKey(ctrlAltP, learning);
    EXPECT_EQ(model->shortcutField(learning), ctrlAltP);
    EXPECT_EQ(controller->set().profile(learning)->hotKey, ctrlAltL);
    EXPECT_TRUE(registered(ctrlAltL));
    EXPECT_EQ(model->shortcutNote(),
              "Presenting already uses this shortcut. Pick another. Your shortcut stays " +
                  ShortcutRecorder::text({ctrlAltL.modifiers, ctrlAltL.key}, {}) + ".");
    model->select(presenting);
    EXPECT_EQ(model->shortcutField(learning), ctrlAltL);

    // A profile with no hot key has nothing that stays.
    const UUID recording = idOf(BuiltInProfile::recording);
    model->select(recording);
    model->recordHotKey(plainQ, recording);
    EXPECT_EQ(model->shortcutField(recording), plainQ);
    EXPECT_EQ(model->shortcutNote(), profileHotKeyRefusal({HotKeyResult::Kind::needsModifier, {}}));
}

// What holds of a profile's working or broken hot key is told whenever the pane is shown, not only right
// after the recording.
TEST_F(PaneModelTest, HotKeyWarningsHoldWhenThePaneIsShownAgain) {
    const UUID presenting = idOf(BuiltInProfile::presenting);
    const Combo ctrlAltP(KeyModifiers::control | KeyModifiers::option, KeyID::keyP);
    ProfilesPaneModel::Parts parts;
    parts.controller = controller.get();
    parts.menuWarning = [&](const Combo& combo, const std::string& id) -> std::optional<std::string> {
        if (combo == ctrlAltP && id == OrvantaShortcut::idFor(presenting))
            return "Files uses it for Print.";
        return std::nullopt;
    };
    model = std::make_unique<ProfilesPaneModel>(std::move(parts));
    model->select(presenting);
    model->recordHotKey(ctrlAltP, presenting);
    EXPECT_EQ(model->shortcutWarning(), "Files uses it for Print.");
    model->paneAppeared();
    model->select(presenting);
    EXPECT_EQ(model->shortcutWarning(), "Files uses it for Print.");

    // Another program takes the combination away: the next start cannot register it.
    platform->refused.insert({hotKeyCombo(ctrlAltP)->keyCode, hotKeyCombo(ctrlAltP)->modifiers});
    controller->registerShortcuts();
    model->paneAppeared();
    model->select(presenting);
    EXPECT_EQ(model->shortcutNote(), "Another app already uses this shortcut. Pick another.");
    EXPECT_FALSE(model->shortcutWarning());
}

// Listed applications that are gone, or whose entry's program is gone, are noted as not installed.
TEST_F(PaneModelTest, ListedAppsThatAreGoneAreNotedNotInstalled) {
    const UUID presenting = idOf(BuiltInProfile::presenting);
    ProfilesPaneModel::Parts parts;
    parts.controller = controller.get();
    parts.locateApp = [](const std::string& id) -> std::optional<std::string> {
        if (id == "xterm")
            return "/usr/share/applications/xterm.desktop";
        if (id == "usb")
            return "/media/ada/usb/applications/usb.desktop";
        return std::nullopt;
    };
    model = std::make_unique<ProfilesPaneModel>(std::move(parts));
    for (const char* id : {"xterm", "gone", "usb"})
        model->addApp({id, id, std::nullopt, std::nullopt}, presenting);
    EXPECT_EQ(model->listNote(AppRef("xterm", "xterm")), std::nullopt);
    EXPECT_NE(model->installedApp(AppRef("xterm", "xterm")), nullptr);
    EXPECT_EQ(model->listNote(AppRef("gone", "gone")), "Not installed");
    EXPECT_EQ(model->installedApp(AppRef("gone", "gone")), nullptr);
    EXPECT_EQ(model->listNote(AppRef("usb", "usb")), "On another drive");
}

TEST_F(PaneModelTest, DeletingAsksAndKeepsTheBuiltIns) {
    model->remove(idOf(BuiltInProfile::learning));
    EXPECT_TRUE(host.questions.empty());
    const UUID mine = model->add();
    EXPECT_EQ(model->selected(), mine);
    host.answers = {false, true};
    model->remove(mine);
    EXPECT_TRUE(controller->set().profile(mine));
    model->remove(mine);
    EXPECT_FALSE(controller->set().profile(mine));
    EXPECT_EQ(model->selected(), idOf(BuiltInProfile::recording));
    EXPECT_EQ(host.questions.size(), 2u);
}

}  // namespace
}  // namespace orvanta::testing
