#include "app/settings/general/general_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "app/menus/status_menu.h"
#include "app/settings/frame/settings_fixture.h"
#include "app/settings/recorder/shortcut_picker.h"
#include "app/settings/recorder/shortcut_recorder.h"
#include "app/settings/shortcuts/shortcuts_pane.h"
#include "app/shell/app_preferences_store.h"
#include "app/shell/presentation_store.h"
#include "support/fake_hot_key_platform.h"
#include "support/memory_login_item.h"

namespace orvanta::testing {
namespace {

class RecordingStatusItem final : public StatusItemControl {
public:
    void setInstalled(bool installed) override { calls.push_back(installed); }
    std::vector<bool> calls;
};

class GeneralPaneTest : public ::testing::Test {
protected:
    std::unique_ptr<GeneralPaneModel> make(bool withRecording = true) {
        std::optional<GeneralPaneModel::Recording> recording;
        if (withRecording)
            recording = GeneralPaneModel::Recording{&presentation, [this] { return canTellRecording; },
                                                    [this] { return showHideKeys; }};
        return std::make_unique<GeneralPaneModel>(
            preferences, login, statusItem, nullptr, recording, [this] { return overlay; },
            [this](const OverlaySettings& value) {
                overlay = value;
                ++overlayWrites;
            },
            [this] { ++announcements; });
    }

    MemoryUserDefaults defaults;
    AppPreferencesStore preferences{defaults};
    PresentationStore presentation{defaults};
    MemoryLoginItem login;
    RecordingStatusItem statusItem;
    OverlaySettings overlay;
    int overlayWrites = 0;
    int announcements = 0;
    bool canTellRecording = false;
    std::optional<std::string> showHideKeys = "Ctrl+Alt+Super+K";
};

// What the switch asks of the login item from each status, and the note it leaves under the switch.
TEST_F(GeneralPaneTest, TheLoginSwitchCallsTheItemOnlyWhenItMustAndExplainsWhatHappened) {
    const struct {
        LoginItemStatus before;
        bool request;
        LoginItemStatus afterRegister;
        bool fails;
        int registers, unregisters;
        std::optional<std::string> note;
    } cases[] = {
        {LoginItemStatus::off, true, LoginItemStatus::on, false, 1, 0, std::nullopt},
        {LoginItemStatus::on, true, LoginItemStatus::on, false, 0, 0, std::nullopt},
        {LoginItemStatus::on, false, LoginItemStatus::on, false, 0, 1, std::nullopt},
        {LoginItemStatus::off, false, LoginItemStatus::on, false, 0, 0, std::nullopt},
        {LoginItemStatus::needsApproval, true, LoginItemStatus::on, false, 0, 0,
         GeneralCopy::needsApproval()},
        {LoginItemStatus::needsApproval, false, LoginItemStatus::on, false, 0, 1, std::nullopt},
        {LoginItemStatus::unavailable, true, LoginItemStatus::unavailable, false, 1, 0,
         GeneralCopy::loginFailed()},
        {LoginItemStatus::off, true, LoginItemStatus::needsApproval, false, 1, 0,
         GeneralCopy::needsApproval()},
        {LoginItemStatus::off, true, LoginItemStatus::on, true, 1, 0, GeneralCopy::loginFailed()},
        {LoginItemStatus::on, false, LoginItemStatus::on, true, 0, 1, GeneralCopy::loginOffFailed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.before) << " -> " << c.request);
        login = MemoryLoginItem(c.before);
        login.afterRegister = c.afterRegister;
        auto model = make();
        model->refresh();
        login.failNext = c.fails;
        model->setOpensAtLogin(c.request);
        EXPECT_EQ(login.registers, c.registers);
        EXPECT_EQ(login.unregisters, c.unregisters);
        EXPECT_EQ(model->loginNote(), c.note);
        EXPECT_EQ(model->loginStatus(), login.current);
    }
}

TEST_F(GeneralPaneTest, ARefreshReadsTheItemAgainAndClearsAFailureNote) {
    auto model = make();
    EXPECT_FALSE(model->opensAtLogin());  // nothing is read before the pane is shown
    login.current = LoginItemStatus::needsApproval;
    model->refresh();
    EXPECT_TRUE(model->opensAtLogin());
    EXPECT_EQ(model->loginNote(), GeneralCopy::needsApproval());

    login.current = LoginItemStatus::on;
    login.failNext = true;
    model->setOpensAtLogin(false);
    EXPECT_EQ(model->loginNote(), GeneralCopy::loginOffFailed());
    model->refresh();
    EXPECT_EQ(model->loginNote(), std::nullopt);
    EXPECT_TRUE(model->opensAtLogin());
    model->openLoginItems();
    EXPECT_EQ(login.settingsOpened, 1);
}

TEST_F(GeneralPaneTest, TheTrayIconIsStoredThenShownOrRemovedAndTheHelpFollowsTheMode) {
    auto model = make();
    EXPECT_EQ(model->menuBarHelp(), GeneralCopy::showInMenuBarHelp());
    model->setShowsMenuBarIcon(true);  // already on
    EXPECT_TRUE(statusItem.calls.empty());

    const int before = announcements;
    model->setShowsMenuBarIcon(false);
    EXPECT_FALSE(preferences.value().showsMenuBarIcon);
    EXPECT_EQ(statusItem.calls, std::vector<bool>{false});
    EXPECT_GT(announcements, before);  // through the store's change
    for (OverlayMode mode : {OverlayMode::keyboard, OverlayMode::both, OverlayMode::pill}) {
        overlay.mode = mode;
        EXPECT_EQ(model->menuBarHelp(), GeneralCopy::menuIconOffHelp(mode));
    }
    EXPECT_NE(GeneralCopy::menuIconOffHelp(OverlayMode::pill).find("above the pill"), std::string::npos);
    EXPECT_NE(GeneralCopy::menuIconOffHelp(OverlayMode::both).find("above the keyboard"), std::string::npos);

    model->setFnTripleTapToggles(false);
    EXPECT_FALSE(preferences.value().fnTripleTapToggles);
}

TEST_F(GeneralPaneTest, AChangeOfThePreferencesMadeElsewhereIsAnnouncedAfterTheEarlierListener) {
    std::vector<std::string> order;
    preferences.onChange = [&] { order.push_back("earlier"); };
    auto model = make();
    const int before = announcements;
    AppPreferences value = preferences.value();
    value.fnTripleTapToggles = false;
    preferences.setValue(value);
    EXPECT_EQ(order, std::vector<std::string>{"earlier"});
    EXPECT_EQ(announcements, before + 1);
    model.reset();
    value.fnTripleTapToggles = true;
    preferences.setValue(value);  // the released model is skipped
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(GeneralPaneTest, FollowingAndIdleFadeAreOneOverlayWriteEachAndOnlyWhenTheyChange) {
    auto model = make();
    model->setFollowsActiveDisplay(false);
    model->setIdleFadeSeconds(std::nullopt);
    EXPECT_EQ(overlayWrites, 0);
    model->setFollowsActiveDisplay(true);
    model->setIdleFadeSeconds(5.0);
    EXPECT_EQ(overlayWrites, 2);
    EXPECT_TRUE(overlay.followsActiveDisplay);
    EXPECT_EQ(overlay.idleFadeSeconds, 5.0);
    EXPECT_TRUE(model->followsActiveDisplay());
    EXPECT_EQ(model->idleFadeSeconds(), 5.0);

    std::vector<std::string> titles;
    for (const auto& choice : GeneralPaneModel::idleFadeChoices())
        titles.push_back(choice.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Never", "After 3 seconds", "After 5 seconds",
                                                "After 10 seconds", "After 30 seconds"}));
}

TEST_F(GeneralPaneTest, TheRecordingSwitchWritesThePresentationSettingsAndExplainsWhenNothingTells) {
    auto model = make();
    EXPECT_FALSE(model->recordingAvailable());
    EXPECT_EQ(model->recordingUnavailableLine(),
              "This computer does not tell Orvanta when a recording starts. Add your recorder in Recording, "
              "under Show in these apps, or press Ctrl+Alt+Super+K to show the overlay.");
    showHideKeys.reset();
    EXPECT_TRUE(model->recordingUnavailableLine().ends_with("under Show in these apps."));
    EXPECT_EQ(model->recordingHelp(), model->recordingUnavailableLine());

    EXPECT_EQ(model->showWhenRecording(), true);
    model->setShowWhenRecording(false);
    EXPECT_FALSE(presentation.value().recording.showWhenRecording);
    model->setShowWhenRecording(std::nullopt);
    EXPECT_FALSE(presentation.value().recording.showWhenRecording);
    canTellRecording = true;
    EXPECT_TRUE(model->recordingAvailable());
    // Most recorders tell only that they are open, and the switch says so.
    EXPECT_NE(model->recordingHelp().find("while a screen recorder is open"), std::string::npos);

    auto without = make(false);
    EXPECT_FALSE(without->hasRecording());
    EXPECT_EQ(without->showWhenRecording(), std::nullopt);
    without->setShowWhenRecording(true);
    EXPECT_FALSE(presentation.value().recording.showWhenRecording);
}

// The pane's controls write through the model and show what the stores hold.
TEST_F(SettingsTest, TheGeneralPaneShowsTheStoresAndWritesThroughTheModel) {
    MemoryUserDefaults appDefaults;
    AppPreferencesStore preferences(appDefaults);
    MemoryLoginItem login;
    RecordingStatusItem statusItem;
    auto model = std::make_shared<GeneralPaneModel>(
        preferences, login, statusItem, nullptr, std::nullopt, [this] { return store->value(); },
        [this](const OverlaySettings& value) { store->setValue(value); }, [this] { settings->refresh(); });
    settings->attach(SettingsPane::general, model);
    controller().show(SettingsPane::general);
    QWidget* view = controller().view(SettingsPane::general);
    ASSERT_NE(view, nullptr);
    const auto box = [&](std::string_view title) {
        for (QCheckBox* found : view->findChildren<QCheckBox*>())
            if (found->accessibleName().toStdString() == title)
                return found;
        return static_cast<QCheckBox*>(nullptr);
    };
    ASSERT_NE(box(GeneralCopy::openAtLogin), nullptr);
    EXPECT_EQ(box(GeneralCopy::showWhenRecording), nullptr);  // no presentation settings here
    EXPECT_EQ(view->findChild<QWidget*>(QString::fromStdString(GeneralPaneModel::showHide())),
              nullptr);  // nor the Shortcuts pane's model

    box(GeneralCopy::openAtLogin)->click();
    EXPECT_EQ(login.current, LoginItemStatus::on);
    EXPECT_TRUE(box(GeneralCopy::openAtLogin)->isChecked());

    box(GeneralCopy::followDisplay)->click();
    EXPECT_TRUE(store->value().followsActiveDisplay);

    auto* fade = view->findChild<QComboBox*>();
    ASSERT_NE(fade, nullptr);
    fade->setCurrentIndex(3);
    Q_EMIT fade->activated(3);
    EXPECT_EQ(store->value().idleFadeSeconds, 10.0);

    // A refused change shows its note under the switch.
    login.failNext = true;
    box(GeneralCopy::openAtLogin)->click();
    auto* note = view->findChild<QLabel*>("loginNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QString::fromStdString(GeneralCopy::loginOffFailed())));
    EXPECT_TRUE(box(GeneralCopy::openAtLogin)->isChecked());
}

// The General pane's show-or-hide row over the one hot key the Shortcuts pane sets too, on a fake desktop.
class GeneralShortcutTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        hotKeys = std::make_unique<CommandHotKeys>(
            preferences,
            [this](const HotKeyCombo& combo, std::function<void()> action) {
                return HotKey::make(*platform, combo, std::move(action));
            },
            std::map<AppCommand, std::function<void()>>{}, [] { return OrvantaShortcutCheck::Taken{}; });
        ShortcutCollisions::Providers providers;
        providers.system = [this] { return &system; };
        providers.frontApp = [] { return std::optional<AppShortcuts>(); };
        providers.all = [this] { return shortcuts ? shortcuts->all() : std::vector<OrvantaShortcut>{}; };
        providers.fixed = [] { return OrvantaShortcutCheck::Taken{}; };
        collisions = std::make_unique<ShortcutCollisions>(std::move(providers));
        hotKeys->registerAll();
        shortcuts = std::make_shared<ShortcutsPaneModel>(
            *hotKeys, preferences, *collisions, nullptr, nullptr,
            [] { return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi); });
        general = std::make_shared<GeneralPaneModel>(
            preferences, login, statusItem, shortcuts, std::nullopt, [this] { return store->value(); },
            [this](const OverlaySettings& value) { store->setValue(value); },
            [this] { settings->refresh(); });
        settings->attach(SettingsPane::general, general);
    }
    void TearDown() override {
        SettingsTest::TearDown();
        general.reset();
        shortcuts.reset();
    }

    ShortcutPicker* generalPicker() {
        controller().show(SettingsPane::general);
        QWidget* view = controller().view(SettingsPane::general);
        return view ? dynamic_cast<ShortcutPicker*>(
                          view->findChild<QWidget*>(QString::fromStdString(GeneralPaneModel::showHide())))
                    : nullptr;
    }
    bool registered(const Combo& combo) const { return platform->isRegistered(*hotKeyCombo(combo)); }

    static constexpr KeyModifiers ctrlAltSuper =
        KeyModifiers::control | KeyModifiers::option | KeyModifiers::command;
    MemoryUserDefaults appDefaults;
    AppPreferencesStore preferences{appDefaults};
    MemoryLoginItem login;
    RecordingStatusItem statusItem;
    std::shared_ptr<FakeHotKeyPlatform> platform = std::make_shared<FakeHotKeyPlatform>();
    SystemShortcutIndex system;
    std::unique_ptr<CommandHotKeys> hotKeys;
    std::unique_ptr<ShortcutCollisions> collisions;
    std::shared_ptr<ShortcutsPaneModel> shortcuts;
    std::shared_ptr<GeneralPaneModel> general;
};

TEST_F(GeneralShortcutTest, TheShowOrHideRowSetsTheOneHotKeyTheShortcutsPaneShowsToo) {
    ShortcutPicker* picker = generalPicker();
    ASSERT_NE(picker, nullptr);
    const Combo shown(ctrlAltSuper, KeyID::keyK);
    ASSERT_TRUE(picker->recorder().shortcut());
    EXPECT_EQ(picker->recorder().shortcut()->combo(), shown);
    EXPECT_TRUE(registered(shown));

    // A new combination picked here is stored and in force at once, and the Shortcuts pane shows it.
    QComboBox& keys = picker->keyPicker();
    const int index = keys.findData(QString::fromUtf8(rawValue(KeyID::keyO).data()));
    ASSERT_GE(index, 0);
    keys.setCurrentIndex(index);
    Q_EMIT keys.activated(index);
    const Combo picked(ctrlAltSuper, KeyID::keyO);
    EXPECT_EQ(preferences.value().shortcuts.combo(AppCommand::showHide), picked);
    EXPECT_TRUE(registered(picked));
    EXPECT_FALSE(registered(shown));
    ShortcutsPaneView other(*shortcuts);
    ShortcutPicker* row = other.picker(GeneralPaneModel::showHide());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->recorder().shortcut()->combo(), picked);

    // One recorded on the Shortcuts pane shows here; one another program holds is refused on both.
    shortcuts->record(RecordedShortcut{ctrlAltSuper, KeyID::keyJ}, GeneralPaneModel::showHide());
    EXPECT_EQ(picker->recorder().shortcut()->combo(), Combo(ctrlAltSuper, KeyID::keyJ));
    platform->refused.insert({hotKeyCombo(Combo(ctrlAltSuper, KeyID::keyH))->keyCode,
                              hotKeyCombo(Combo(ctrlAltSuper, KeyID::keyH))->modifiers});
    shortcuts->record(RecordedShortcut{ctrlAltSuper, KeyID::keyH}, GeneralPaneModel::showHide());
    EXPECT_FALSE(picker->refusalLabel().isHidden());
    EXPECT_FALSE(row->refusalLabel().isHidden());
    EXPECT_EQ(picker->refusalLabel().text(), row->refusalLabel().text());
    EXPECT_EQ(preferences.value().shortcuts.combo(AppCommand::showHide), Combo(ctrlAltSuper, KeyID::keyJ));

    // Coming back to the pane, the row starts again from the hot key in force.
    attach(SettingsPane::about);
    controller().show(SettingsPane::about);
    picker = generalPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->recorder().shortcut()->combo(), Combo(ctrlAltSuper, KeyID::keyJ));
    EXPECT_TRUE(picker->refusalLabel().isHidden());
}

}  // namespace
}  // namespace orvanta::testing
