#include "app/settings/shortcuts/command_hot_keys.h"

#include <gtest/gtest.h>

#include "support/fake_hot_key_platform.h"
#include "support/memory_user_defaults.h"
#include "support/recording_log_sink.h"

namespace orvanta::testing {
namespace {

using Kind = ShortcutCheck::Kind;

constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers alt = KeyModifiers::option;
constexpr KeyModifiers super = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
const Combo showHideDefault(ctrl | alt | super, KeyID::keyK);
const Combo clickToTypeDefault(ctrl | alt | super, KeyID::keyT);

class CommandHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    void make() {
        hotKeys = std::make_unique<CommandHotKeys>(
            store,
            [this](const HotKeyCombo& combo, std::function<void()> action) {
                return HotKey::make(*platform, combo, std::move(action));
            },
            std::map<AppCommand, std::function<void()>>{{AppCommand::showHide, [this] { ++shown; }}},
            [this] { return reserved; });
        hotKeys->logError = [this](const std::string& line) { logged.push_back(line); };
        hotKeys->onRefusalsChange = [this] { ++refusalChanges; };
    }
    void assign(AppCommand command, std::optional<Combo> combo) {
        AppPreferences value = store.value();
        value.shortcuts.set(combo, command);
        store.setValue(value);
    }
    bool registered(const Combo& combo) const { return platform->isRegistered(*hotKeyCombo(combo)); }

    MemoryUserDefaults defaults;
    AppPreferencesStore store{defaults};
    std::shared_ptr<FakeHotKeyPlatform> platform = std::make_shared<FakeHotKeyPlatform>();
    OrvantaShortcutCheck::Taken reserved{{Combo(super, KeyID::comma), "Settings… in the menu"}};
    std::unique_ptr<CommandHotKeys> hotKeys;
    std::vector<std::string> logged;
    int refusalChanges = 0;
    int shown = 0;
};

TEST_F(CommandHotKeysTest, StoredCombinationsAreJudgedInCommandOrderAndRegistered) {
    const Combo listKeys(ctrl | shift, KeyID::keyL);
    assign(AppCommand::clickToType, showHideDefault);  // the same as Show or Hide, which comes first
    assign(AppCommand::cheatsheetList, Combo(super, KeyID::comma));
    assign(AppCommand::editCheatsheet, Combo(KeyModifiers::function | ctrl, KeyID::keyE));
    assign(AppCommand::themeStudio, Combo(shift, KeyID::keyS));
    assign(AppCommand::settings, Combo({}, KeyID::f12));  // a bare F-key catches no typing
    EXPECT_EQ(hotKeys->registerAll(),
              (std::set<AppCommand>{AppCommand::clickToType, AppCommand::cheatsheetList,
                                    AppCommand::editCheatsheet, AppCommand::themeStudio}));
    EXPECT_EQ(hotKeys->refusals().at(AppCommand::clickToType),
              ShortcutCheck::of(Kind::usedByOrvanta, "Show or Hide Overlay"));
    EXPECT_EQ(hotKeys->refusals().at(AppCommand::cheatsheetList),
              ShortcutCheck::of(Kind::usedByOrvanta, "Settings… in the menu"));
    EXPECT_EQ(hotKeys->refusals().at(AppCommand::editCheatsheet).kind, Kind::hasFn);
    EXPECT_EQ(hotKeys->refusals().at(AppCommand::themeStudio).kind, Kind::needsModifier);
    EXPECT_TRUE(registered(showHideDefault));
    EXPECT_TRUE(registered(Combo({}, KeyID::f12)));
    EXPECT_EQ(hotKeys->active(),
              (std::map<AppCommand, Combo>{{AppCommand::showHide, showHideDefault},
                                           {AppCommand::settings, Combo({}, KeyID::f12)}}));
    EXPECT_TRUE(std::ranges::count(logged,
                                   "the editCheatsheet shortcut is not registered: it holds fn, which a "
                                   "hot key cannot"));
    ASSERT_TRUE(platform->deliver(*hotKeyCombo(showHideDefault), {}));
    EXPECT_EQ(shown, 1);

    // Again without a change: nothing new, no second line.
    const auto lines = logged.size();
    const int changes = refusalChanges;
    hotKeys->registerAll();
    EXPECT_EQ(logged.size(), lines);
    EXPECT_EQ(refusalChanges, changes);
}

TEST_F(CommandHotKeysTest, ACombinationAnotherClientHoldsStaysStoredRefusedAndBlocksLaterCommands) {
    platform->refused.insert(
        {hotKeyCombo(showHideDefault)->keyCode, hotKeyCombo(showHideDefault)->modifiers});
    assign(AppCommand::settings, showHideDefault);
    hotKeys->registerAll();
    EXPECT_EQ(hotKeys->refusals().at(AppCommand::showHide).kind, Kind::takenByAnotherApp);
    EXPECT_EQ(hotKeys->refusals().at(AppCommand::settings),
              ShortcutCheck::of(Kind::usedByOrvanta, "Show or Hide Overlay"));
    EXPECT_EQ(store.value().shortcuts.combo(AppCommand::showHide), showHideDefault);
    EXPECT_FALSE(hotKeys->active().contains(AppCommand::showHide));
    EXPECT_TRUE(std::ranges::count(logged, "could not register the showHide shortcut; another app holds it"));
}

// The preferences replaced whole (not a clearing through set): a command whose combination is gone lets
// its grab and its refusal go at the next registration.
TEST_F(CommandHotKeysTest, ACombinationGoneFromThePreferencesLetsItsGrabAndRefusalGo) {
    assign(AppCommand::settings, showHideDefault);
    hotKeys->registerAll();
    ASSERT_TRUE(registered(showHideDefault));
    ASSERT_TRUE(hotKeys->refusals().contains(AppCommand::settings));
    AppPreferences replaced = store.value();
    replaced.shortcuts.assigned.erase(AppCommand::showHide);
    replaced.shortcuts.assigned.erase(AppCommand::settings);
    store.setValue(replaced);
    hotKeys->registerAll();
    EXPECT_FALSE(registered(showHideDefault));
    EXPECT_TRUE(hotKeys->refusals().empty());
    EXPECT_FALSE(hotKeys->active().contains(AppCommand::showHide));
}

TEST_F(CommandHotKeysTest, SettingAShortcut) {
    hotKeys->registerAll();
    const Combo chosen(ctrl | shift, KeyID::keyJ);

    // Refused by the judgement or by the desktop: nothing stored, the earlier hot key stays.
    EXPECT_FALSE(hotKeys->set(clickToTypeDefault, AppCommand::showHide));
    platform->refused.insert({hotKeyCombo(chosen)->keyCode, hotKeyCombo(chosen)->modifiers});
    EXPECT_FALSE(hotKeys->set(chosen, AppCommand::showHide));
    EXPECT_TRUE(registered(showHideDefault));
    EXPECT_FALSE(store.value().shortcuts.isChosen(AppCommand::showHide));

    platform->refused.clear();
    EXPECT_TRUE(hotKeys->set(chosen, AppCommand::showHide));
    EXPECT_TRUE(registered(chosen));
    EXPECT_FALSE(registered(showHideDefault));
    EXPECT_EQ(store.value().shortcuts.combo(AppCommand::showHide), chosen);

    // Clearing a default: the command has none from now on, by choice.
    EXPECT_TRUE(hotKeys->set(std::nullopt, AppCommand::clickToType));
    EXPECT_FALSE(registered(clickToTypeDefault));
    EXPECT_TRUE(store.value().shortcuts.isChosen(AppCommand::clickToType));
    EXPECT_FALSE(store.value().shortcuts.combo(AppCommand::clickToType));

    // The combination it already holds only saves.
    make();
    AppPreferences value = store.value();
    value.shortcuts = CommandShortcuts::defaults();
    store.setValue(value);
    hotKeys->registerAll();
    EXPECT_TRUE(hotKeys->set(showHideDefault, AppCommand::showHide));
    EXPECT_TRUE(store.value().shortcuts.isChosen(AppCommand::showHide));
    EXPECT_TRUE(registered(showHideDefault));
}

TEST_F(CommandHotKeysTest, AHotKeyThatCannotComeBackAfterRecordingBecomesARefusal) {
    ScopedRecordingLog log;
    hotKeys->registerAll();
    hotKeys->suspend(true);
    hotKeys->suspend(true);
    EXPECT_FALSE(registered(showHideDefault));
    EXPECT_EQ(hotKeys->active().size(), 2u);  // set aside, not refused
    platform->refused.insert(
        {hotKeyCombo(clickToTypeDefault)->keyCode, hotKeyCombo(clickToTypeDefault)->modifiers});
    hotKeys->suspend(false);
    EXPECT_TRUE(registered(showHideDefault));
    EXPECT_EQ(hotKeys->refusals().at(AppCommand::clickToType).kind, Kind::takenByAnotherApp);
    EXPECT_EQ(refusalChanges, 1);
    EXPECT_TRUE(log.sink().logged("could not register the clickToType shortcut again after recording"));
}

TEST_F(CommandHotKeysTest, RestoringTheDefaults) {
    const Combo kept(ctrl | shift, KeyID::keyJ);
    const Combo earlier(ctrl | shift, KeyID::keyT);
    assign(AppCommand::showHide, kept);
    assign(AppCommand::clickToType, earlier);
    assign(AppCommand::cheatsheetList, Combo(ctrl | shift, KeyID::keyL));
    AppPreferences value = store.value();
    value.fnTripleTapToggles = false;
    store.setValue(value);
    hotKeys->registerAll();
    int saves = 0;
    store.onChange = [&saves] { ++saves; };

    // Click to Type's default is held elsewhere: it keeps its previous hot key.
    platform->refused.insert(
        {hotKeyCombo(clickToTypeDefault)->keyCode, hotKeyCombo(clickToTypeDefault)->modifiers});
    const auto failed = hotKeys->restoreDefaults(
        {AppCommand::showHide}, [](AppPreferences& preferences) { preferences.fnTripleTapToggles = true; });
    EXPECT_EQ(failed, std::set<AppCommand>{AppCommand::clickToType});
    EXPECT_EQ(saves, 1);
    const AppPreferences& after = store.value();
    EXPECT_TRUE(after.fnTripleTapToggles);
    EXPECT_EQ(after.shortcuts.combo(AppCommand::showHide), kept);
    EXPECT_EQ(after.shortcuts.combo(AppCommand::clickToType), earlier);
    EXPECT_FALSE(after.shortcuts.combo(AppCommand::cheatsheetList));
    EXPECT_TRUE(registered(kept));
    EXPECT_TRUE(registered(earlier));
    EXPECT_FALSE(registered(Combo(ctrl | shift, KeyID::keyL)));
    EXPECT_TRUE(hotKeys->refusals().empty());
}

}  // namespace
}  // namespace orvanta::testing
