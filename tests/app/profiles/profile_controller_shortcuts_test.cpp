#include "app/profiles/profile_controller_shortcuts.h"

#include <gtest/gtest.h>

#include "app/settings/shortcuts/shortcuts_pane_model.h"
#include "profiles_fixture.h"

namespace orvanta::testing {
namespace {

constexpr KeyModifiers ctrlKey = KeyModifiers::control;
constexpr KeyModifiers altKey = KeyModifiers::option;
constexpr KeyModifiers superKey = KeyModifiers::command;

// The Shortcuts pane over the real profile controller, command hot keys and collision judge.
class ProfileShortcutsTest : public ProfilesFixture {
protected:
    void open() {
        model.reset();
        commands = std::make_unique<CommandHotKeys>(
            preferences,
            [this](const HotKeyCombo& combo, std::function<void()> action) {
                return HotKey::make(*platform, combo, std::move(action));
            },
            std::map<AppCommand, std::function<void()>>{}, [] { return OrvantaShortcutCheck::Taken{}; });
        commands->registerAll();
        ShortcutCollisions::Providers providers;
        providers.system = [this] { return &system; };
        providers.frontApp = [] { return std::optional<AppShortcuts>{}; };
        providers.all = [this] { return model ? model->all() : std::vector<OrvantaShortcut>{}; };
        providers.fixed = [] { return OrvantaShortcutCheck::Taken{}; };
        collisions = std::make_unique<ShortcutCollisions>(std::move(providers));
        auto profiles = std::make_shared<ProfileControllerShortcuts>([this] { return controller.get(); });
        model = std::make_shared<ShortcutsPaneModel>(*commands, preferences, *collisions, nullptr, nullptr,
                                                     nullptr, profiles);
        model->paneAppeared();
    }

    std::string rowID(BuiltInProfile kind) const { return OrvantaShortcut::idFor(idOf(kind)); }
    static std::optional<RecordedShortcut> shortcut(const Combo& combo) {
        return RecordedShortcut{combo.modifiers, combo.key};
    }

    AppPreferencesStore preferences{defaults};
    std::unique_ptr<CommandHotKeys> commands;
    std::unique_ptr<ShortcutCollisions> collisions;
    std::shared_ptr<ShortcutsPaneModel> model;
};

TEST_F(ProfileShortcutsTest, EachProfileHasARowInAProfilesGroup) {
    make();
    controller->start(true);
    open();
    const auto groups = model->groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].id, "profiles");
    EXPECT_EQ(groups[2].title, "Profiles");
    std::vector<std::string> names;
    for (const OrvantaShortcut& row : groups[2].rows)
        names.push_back(row.title);
    EXPECT_EQ(names, (std::vector<std::string>{"Recording", "Presenting", "Learning"}));

    // A profile added elsewhere is announced, and listed at the next reading.
    int announced = 0;
    model->observe([&announced] { ++announced; });
    controller->add("Teaching");
    EXPECT_GT(announced, 0);
    EXPECT_EQ(model->groups()[2].rows.back().title, "Teaching");
}

TEST_F(ProfileShortcutsTest, RecordingAProfileRowSetsItsHotKeyThroughTheController) {
    make();
    controller->start(true);
    open();
    const Combo ctrlAltP(ctrlKey | altKey, KeyID::keyP);
    const UUID presenting = idOf(BuiltInProfile::presenting);

    EXPECT_EQ(model->record(shortcut(ctrlAltP), rowID(BuiltInProfile::presenting)),
              ShortcutVerdict::saved(std::nullopt));
    EXPECT_EQ(controller->set().profile(presenting)->hotKey, ctrlAltP);
    EXPECT_TRUE(registered(ctrlAltP));
    EXPECT_EQ(model->keysInUse(rowID(BuiltInProfile::presenting)), shortcutText(ctrlAltP, LegendSet{}));

    // Another row may not repeat it, nor a command's; the earlier hot key stays and says so.
    EXPECT_EQ(model->record(shortcut(ctrlAltP), rowID(BuiltInProfile::learning)),
              ShortcutVerdict::refused("Presenting already uses this shortcut. Pick another."));
    const Combo showHide(ctrlKey | altKey | superKey, KeyID::keyK);
    EXPECT_EQ(model->record(shortcut(showHide), rowID(BuiltInProfile::presenting)),
              ShortcutVerdict::refused("Show or Hide Overlay already uses this shortcut. Pick another. Your "
                                       "shortcut stays " +
                                       shortcutText(ctrlAltP, LegendSet{}) + "."));
    EXPECT_EQ(controller->set().profile(presenting)->hotKey, ctrlAltP);

    // A grab another client holds is refused by the controller's registration.
    const Combo taken(ctrlKey | altKey, KeyID::keyL);
    platform->refused.insert({hotKeyCombo(taken)->keyCode, hotKeyCombo(taken)->modifiers});
    EXPECT_EQ(model->record(shortcut(taken), rowID(BuiltInProfile::learning)),
              ShortcutVerdict::refused("Another app already uses this shortcut. Pick another."));
    EXPECT_FALSE(controller->set().profile(idOf(BuiltInProfile::learning))->hotKey);

    EXPECT_EQ(model->record(std::nullopt, rowID(BuiltInProfile::presenting)), ShortcutVerdict::cleared());
    EXPECT_FALSE(controller->set().profile(presenting)->hotKey);
    EXPECT_FALSE(registered(ctrlAltP));
}

TEST_F(ProfileShortcutsTest, AStoredHotKeyThatCouldNotBeRegisteredIsNotedWhenThePaneShows) {
    make();
    controller->start(true);
    const Combo ctrlAltL(ctrlKey | altKey, KeyID::keyL);
    ProfileSet stored = controller->set();
    stored.profiles[2].hotKey = ctrlAltL;
    store->setValue(stored);
    controller.reset();
    hotKeys.reset();
    platform->refused.insert({hotKeyCombo(ctrlAltL)->keyCode, hotKeyCombo(ctrlAltL)->modifiers});
    make();
    controller->start(false);
    controller->registerShortcuts();
    open();
    EXPECT_EQ(model->note(rowID(BuiltInProfile::learning)),
              "Another app already uses this shortcut. Pick another.");
    EXPECT_TRUE(model->isRefusal(rowID(BuiltInProfile::learning)));
    EXPECT_FALSE(model->keysInUse(rowID(BuiltInProfile::learning)));
    EXPECT_FALSE(model->note(rowID(BuiltInProfile::presenting)));
}

}  // namespace
}  // namespace orvanta::testing
