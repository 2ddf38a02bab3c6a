#include "app/welcome/welcome_model.h"

#include <gtest/gtest.h>

#include "app/settings/general/general_pane.h"
#include "app/shell/codename_mover.h"
#include "app/welcome/welcome_copy.h"
#include "core/catalogue/built_in_themes.h"
#include "core/migration/codename_migration.h"
#include "support/fake_welcome_overlay.h"
#include "support/memory_login_item.h"
#include "support/memory_user_defaults.h"

namespace orvanta {
namespace {

using testing::FakeWelcomeOverlay;
using testing::MemoryLoginItem;
using testing::MemoryUserDefaults;
using Step = WelcomeModel::Step;
using Access = WelcomeModel::Access;

std::optional<Theme> builtIn(const std::string& id) {
    if (const Theme* theme = BuiltInThemes::theme(id))
        return *theme;
    return std::nullopt;
}

struct Fixture {
    std::shared_ptr<FakeWelcomeOverlay> overlay = std::make_shared<FakeWelcomeOverlay>();
    MemoryUserDefaults defaults;
    AppPreferencesStore preferences{defaults};
    MemoryLoginItem login;
    bool trusted = false;
    int opened = 0;
    int changes = 0;
    int finished = 0;

    Fixture() {
        overlay->stored.themeID = "silver";
        overlay->stored.mode = OverlayMode::both;
        overlay->stored.visible = false;
    }

    std::shared_ptr<WelcomeModel> make(Step step = Step::look) {
        WelcomeModel::Parts parts;
        parts.overlay = overlay;
        parts.preferences = &preferences;
        parts.loginItem = &login;
        parts.isTrusted = [this] { return trusted; };
        parts.openAccessibility = [this] { ++opened; };
        parts.showHideKeys = [] { return std::optional<std::string>("Ctrl+Alt+Super+K"); };
        parts.themes = builtIn;
        parts.step = step;
        auto model = std::make_shared<WelcomeModel>(std::move(parts));
        model->onChange = [this] { ++changes; };
        model->onFinished = [this] { ++finished; };
        return model;
    }
};

TEST(WelcomeModel, StepsStayWithinTheThreePages) {
    Fixture f;
    auto model = f.make();
    model->back();
    EXPECT_EQ(model->step(), Step::look);
    model->next();
    model->next();
    model->next();
    EXPECT_EQ(model->step(), Step::mode);
    model->back();
    EXPECT_EQ(model->step(), Step::access);
    EXPECT_EQ(WelcomeModel::step(2), Step::access);
    EXPECT_EQ(WelcomeModel::step(0), std::nullopt);
    EXPECT_EQ(WelcomeModel::step(4), std::nullopt);
}

TEST(WelcomeModel, AKeyCountsOnlyOnTheAccessPageOnceKeysArrive) {
    Fixture f;
    auto model = f.make();
    model->trustChanged(true);
    model->keyTyped();  // on the look page
    EXPECT_FALSE(model->sawTyping());
    model->next();
    EXPECT_EQ(model->access(), Access::granted);
    model->keyTyped();
    model->keyTyped();
    EXPECT_EQ(model->access(), Access::typed);
    EXPECT_EQ(model->step(), Step::access) << "the page waits for Continue, as its lines say";
    model->next();
    EXPECT_EQ(model->access(), Access::typed) << "typed lasts after the page is left";

    model->trustChanged(false);
    EXPECT_EQ(model->access(), Access::waiting);
    EXPECT_FALSE(model->sawTyping());
    EXPECT_TRUE(model->showsLaterNote());
    model->trustChanged(true);
    EXPECT_EQ(model->access(), Access::granted);

    const int before = f.changes;
    model->trustChanged(true);
    EXPECT_EQ(f.changes, before) << "an unchanged trust publishes nothing";

    Fixture untrusted;
    auto waiting = untrusted.make(Step::access);
    waiting->keyTyped();
    EXPECT_EQ(waiting->access(), Access::waiting);
    waiting->openSystemSettings();
    EXPECT_EQ(untrusted.opened, 1);
}

TEST(WelcomeModel, PickingShowsTheLookWithoutSavingIt) {
    Fixture f;
    auto model = f.make();
    model->pick("no-such-theme");
    EXPECT_EQ(model->themeID(), "silver");
    EXPECT_TRUE(f.overlay->calls.empty());

    model->pick("synthwave");
    EXPECT_EQ(model->themeID(), "synthwave");
    ASSERT_TRUE(f.overlay->temporary);
    EXPECT_EQ(f.overlay->temporary->id, "synthwave");
    EXPECT_EQ(f.overlay->stored.themeID, "silver");

    // An unrelated settings change keeps the pick; a real change of the stored look replaces it.
    f.overlay->stored.visible = true;
    model->settingsChanged();
    EXPECT_EQ(model->themeID(), "synthwave");
    f.overlay->stored.mode = OverlayMode::pill;
    model->settingsChanged();
    EXPECT_EQ(model->mode(), OverlayMode::pill);
    model->lookPicked(LookPick::theme("ink"));
    EXPECT_EQ(model->themeID(), "ink");

    model->pick("silver");  // the stored theme ends the temporary one
    EXPECT_EQ(model->themeID(), "silver");
    EXPECT_EQ(f.overlay->calls.back(), "temporary none");
}

TEST(WelcomeModel, DoneAppliesTheLookModeCompletionAndShowsTheOverlay) {
    Fixture f;
    auto model = f.make(Step::mode);
    model->pick("paper-white");
    model->setMode(OverlayMode::keyboard);
    model->done();
    EXPECT_EQ(f.overlay->calls,
              (std::vector<std::string>{"temporary paper-white", "select mode keyboard",
                                        "select theme paper-white", "select mode keyboard", "show"}));
    EXPECT_TRUE(f.preferences.value().welcomeCompleted);
    EXPECT_EQ(f.login.registers, 1);
    EXPECT_EQ(model->loginNote(), std::nullopt);
    EXPECT_EQ(f.finished, 1);

    // Finished: picks and settings no longer reach the model, the controls no longer change it.
    model->pick("ink");
    model->lookPicked(LookPick::theme("ink"));
    model->setMode(OverlayMode::pill);
    EXPECT_EQ(model->themeID(), "paper-white");
    EXPECT_EQ(model->mode(), OverlayMode::keyboard);
    model->closedEarly();
    EXPECT_EQ(f.overlay->calls.size(), 5u);

    // The stored theme kept: the temporary one ends instead of a save.
    Fixture same;
    auto kept = same.make(Step::mode);
    kept->done();
    EXPECT_EQ(same.overlay->calls, (std::vector<std::string>{"temporary none", "select mode both", "show"}));
}

TEST(WelcomeModel, APickedModeShowsAtOnceAndGoesWithAnEarlyClose) {
    // As a look does: the picker's mode is on the overlay at once; closing early puts back the mode
    // there was, unless the menu chose one meanwhile.
    Fixture f;
    auto model = f.make(Step::mode);
    model->setMode(OverlayMode::pill);
    EXPECT_EQ(f.overlay->stored.mode, OverlayMode::pill);
    model->setMode(OverlayMode::keyboard);
    EXPECT_EQ(f.overlay->stored.mode, OverlayMode::keyboard);
    model->settingsChanged();
    EXPECT_EQ(model->mode(), OverlayMode::keyboard);
    model->closedEarly();
    EXPECT_EQ(f.overlay->stored.mode, OverlayMode::both);

    Fixture menu;
    auto chosen = menu.make(Step::mode);
    chosen->setMode(OverlayMode::pill);
    menu.overlay->stored.mode = OverlayMode::keyboard;
    chosen->lookPicked(LookPick::mode(OverlayMode::keyboard));
    chosen->closedEarly();
    EXPECT_EQ(menu.overlay->stored.mode, OverlayMode::keyboard);
}

TEST(WelcomeCopy, TheMenuLessonNamesTheTrayOnlyWhereItShows) {
    for (OverlayMode mode : allOverlayModes()) {
        const std::string tray = WelcomeCopy::menuBarLesson(mode, true);
        const std::string none = WelcomeCopy::menuBarLesson(mode, false);
        EXPECT_NE(tray.find("system tray"), std::string::npos);
        EXPECT_EQ(none.find("system tray"), std::string::npos) << none;
        EXPECT_NE(none.find(mode == OverlayMode::pill ? "click the handle above the pill"
                                                      : "right-click the handle above the keyboard"),
                  std::string::npos)
            << none;
    }
    Fixture f;
    bool tray = false;
    auto model = f.make(Step::mode);
    EXPECT_EQ(model->menuBarLesson(), WelcomeCopy::menuBarLesson(OverlayMode::both, true))
        << "without a way to ask, a tray is taken to be there";
    WelcomeModel::Parts parts;
    parts.overlay = f.overlay;
    parts.trayShown = [&tray] { return tray; };
    parts.step = Step::mode;
    WelcomeModel asked(std::move(parts));
    EXPECT_EQ(asked.menuBarLesson(), WelcomeCopy::menuBarLesson(OverlayMode::both, false));
    tray = true;
    EXPECT_EQ(asked.menuBarLesson(), WelcomeCopy::menuBarLesson(OverlayMode::both, true));
}

TEST(WelcomeModel, DoneSwitchesOpenAtLoginAndExplainsAFailure) {
    const struct {
        const char* what;
        bool opensAtLogin;
        LoginItemStatus before;
        LoginItemStatus afterRegister;
        bool fails;
        int registers, unregisters;
        std::optional<std::string> note;
    } cases[] = {
        {"on from off", true, LoginItemStatus::off, LoginItemStatus::on, false, 1, 0, std::nullopt},
        {"waiting for approval: nothing called", true, LoginItemStatus::needsApproval, LoginItemStatus::on,
         false, 0, 0, GeneralCopy::needsApproval()},
        {"still unavailable after register", true, LoginItemStatus::unavailable, LoginItemStatus::unavailable,
         false, 1, 0, WelcomeCopy::loginFailed()},
        {"register fails", true, LoginItemStatus::off, LoginItemStatus::on, true, 1, 0,
         WelcomeCopy::loginFailed()},
        {"off from on", false, LoginItemStatus::on, LoginItemStatus::on, false, 0, 1, std::nullopt},
        {"off while unavailable: nothing called", false, LoginItemStatus::unavailable, LoginItemStatus::on,
         false, 0, 0, std::nullopt},
        {"unregister fails", false, LoginItemStatus::on, LoginItemStatus::on, true, 0, 1,
         WelcomeCopy::loginOffFailed()},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.login.current = c.before;
        f.login.afterRegister = c.afterRegister;
        f.login.failNext = c.fails;
        auto model = f.make(Step::mode);
        model->setOpensAtLogin(c.opensAtLogin);
        model->done();
        EXPECT_EQ(f.login.registers, c.registers) << c.what;
        EXPECT_EQ(f.login.unregisters, c.unregisters) << c.what;
        EXPECT_EQ(model->loginNote(), c.note) << c.what;
        // A note keeps the window open; everything else is applied all the same.
        EXPECT_EQ(f.finished, c.note ? 0 : 1) << c.what;
        EXPECT_TRUE(f.preferences.value().welcomeCompleted) << c.what;
        EXPECT_TRUE(f.overlay->stored.visible) << c.what;
        if (c.note) {
            model->done();
            EXPECT_EQ(f.finished, 1) << c.what;
            EXPECT_EQ(f.login.registers + f.login.unregisters, c.registers + c.unregisters) << c.what;
        }
    }
}

// The first run offers opening at login ticked; shown again, the Welcome shows the person's choice as the
// login item has it, and Done with the box untouched leaves the login item as it was.
TEST(WelcomeModel, OpenAtLoginShowsThePersonsChoiceWhenShownAgain) {
    const struct {
        const char* what;
        bool completed;
        LoginItemStatus item;
        bool ticked;
    } cases[] = {
        {"the first run, no login item", false, LoginItemStatus::off, true},
        {"shown again, no login item", true, LoginItemStatus::off, false},
        {"shown again, at login", true, LoginItemStatus::on, true},
        {"shown again, waiting for approval", true, LoginItemStatus::needsApproval, true},
        {"shown again, unavailable", true, LoginItemStatus::unavailable, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        AppPreferences preferences = f.preferences.value();
        preferences.welcomeCompleted = c.completed;
        f.preferences.setValue(preferences);
        f.login.current = c.item;
        auto model = f.make(Step::mode);
        EXPECT_EQ(model->opensAtLogin(), c.ticked) << c.what;
        model->done();
        if (c.completed) {
            EXPECT_EQ(f.login.registers + f.login.unregisters, 0) << c.what;
            EXPECT_EQ(f.login.current, c.item) << c.what;
        }
    }
}

TEST(WelcomeModel, ClosingEarlyOnlyEndsThePreviewAndRemembersTheFirstRun) {
    Fixture f;
    auto model = f.make();
    model->pick("ink");
    model->closedEarly();
    EXPECT_EQ(f.overlay->calls, (std::vector<std::string>{"temporary ink", "temporary none"}));
    EXPECT_TRUE(f.preferences.value().welcomeCompleted);
    EXPECT_EQ(f.finished, 0);
    EXPECT_EQ(f.login.registers, 0);

    // A completed first run is not written again.
    int writes = 0;
    f.preferences.onChange = [&] { ++writes; };
    auto again = f.make();
    again->closedEarly();
    EXPECT_EQ(writes, 0);
}

TEST(WelcomeModel, GrantedLineFollowsWhatIsOnScreen) {
    Fixture f;
    f.trusted = true;
    f.overlay->shown = false;
    auto model = f.make(Step::access);
    EXPECT_EQ(model->grantedLine(), WelcomeCopy::grantedHidden());
    f.overlay->shown = true;
    EXPECT_EQ(model->grantedLine(), WelcomeCopy::granted());
    f.overlay->stored.mode = OverlayMode::pill;
    model->settingsChanged();
    EXPECT_EQ(model->grantedLine(), WelcomeCopy::grantedPill());
    // The fn triple tap is off by default and so not offered.
    EXPECT_EQ(model->showHideLine(), "Show or hide any time with Ctrl+Alt+Super+K.");
}

TEST(WelcomeModel, MoveNotePrefersThisLaunchsProblem) {
    MemoryUserDefaults defaults;
    EXPECT_EQ(WelcomeModel::moveNote(std::nullopt, defaults), std::nullopt);
    defaults.set(CodenameMigration::folderSkippedKey, std::string("no-such-reason"));
    EXPECT_EQ(WelcomeModel::moveNote(std::nullopt, defaults), std::nullopt);
    defaults.set(CodenameMigration::folderSkippedKey, std::string("links"));
    EXPECT_EQ(WelcomeModel::moveNote(std::nullopt, defaults),
              CodenameMover::Problem::words(CodenameMigration::FolderSkip::links));
    EXPECT_EQ(WelcomeModel::moveNote("this launch", defaults), "this launch");
}

// A settings file set aside brings the Welcome back as if the person were new: the note says why and
// where the old settings are, before any note about the move from the former name.
TEST(WelcomeModel, MoveNoteTellsOfASettingsFileSetAside) {
    MemoryUserDefaults defaults;
    const std::filesystem::path kept =
        "/home/p/.config/orvanta/com.brindlewick.orvanta.json.bad-20261218-101500";
    const std::string told = "Orvanta could not read its settings, so it kept the file as " + kept.string() +
                             " and started anew. Your earlier settings are in that file.";
    EXPECT_EQ(WelcomeModel::moveNote(std::nullopt, defaults, kept), told);
    EXPECT_EQ(WelcomeModel::moveNote("this launch", defaults, kept), told + " this launch");
}

TEST(WelcomeKeyRelay, OnlyAFreshKeyTheOverlayShowsCounts) {
    Fixture f;
    f.trusted = true;
    auto model = f.make(Step::access);
    WelcomeKeyRelay relay;
    relay.key(KeyDown{KeyID::keyA});  // no model yet
    relay.model = model;
    relay.shows = [](KeyID key) { return key != KeyID::keyB; };
    relay.key(KeyDown{KeyID::keyA, true});
    relay.key(KeyUp{KeyID::keyA});
    relay.key(KeyDown{KeyID::keyB});
    EXPECT_EQ(model->access(), Access::granted);
    relay.key(KeyDown{KeyID::keyA});
    EXPECT_EQ(model->access(), Access::typed);
}

TEST(WelcomeCopy, TextsFollowTheirValuesAndNameNoOtherPlatform) {
    EXPECT_EQ(WelcomeCopy::stepLabel(2, 3), "STEP 2 OF 3");
    EXPECT_EQ(WelcomeCopy::tileLabel("Ink", true), "Ink look, selected");
    EXPECT_EQ(WelcomeCopy::tileLabel("Ink", false), "Ink look");
    EXPECT_NE(WelcomeCopy::menuBarLesson(OverlayMode::pill).find("click the handle above the pill"),
              std::string::npos);
    const auto all = WelcomeCopy::all();
    EXPECT_EQ(all.size(), 71u);
    for (const std::string& text : all) {
        EXPECT_FALSE(text.empty());
        for (const char* foreign : {"macOS", "System Settings", "Accessibility", "menu bar", "⌘"})
            EXPECT_EQ(text.find(foreign), std::string::npos) << text;
        // The keys page waits for Continue once the keys arrived: no text may promise it moves on alone.
        EXPECT_EQ(text.find("moves on by itself"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace orvanta
