#include <gtest/gtest.h>

#include <QMenu>
#include <algorithm>

#include "app/layers/layer_editor_host.h"
#include "app/layers/layer_store.h"
#include "support/app_test_support.h"
#include "support/fake_layer_tap.h"
#include "support/fake_own_windows.h"
#include "support/layer_samples.h"
#include "support/qt_event_loop.h"
#include "support/recording_key_poster.h"
#include "support/recording_log_sink.h"
#include "support/recording_text_poster.h"
#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

TEST_F(WiringTest, MakingStartsNothing) {
    make();
    EXPECT_EQ(tap->starts, 0);
    EXPECT_FALSE(permissionScheduler.isArmed());
    EXPECT_FALSE(hotKeys->isRegistered(HotKeyCombo::showHide));
    EXPECT_FALSE(willTerminate);
    EXPECT_FALSE(wiring->isAccessibilityOn());
    // The board follows the stored choice from the start; the pill is attached.
    EXPECT_TRUE(board->shown);
}

// What the start shows for each answer of the key tap and of the trust read just after it.
TEST_F(WiringTest, StartShowsTheTrustTheTapAndTheMonitorFound) {
    const struct {
        const char* name;
        bool trusted;
        bool refuse;
        bool notice;
        bool clickToType;
        double firstPoll;
        const char* logged;
    } cases[] = {
        {"trusted, tap running", true, false, false, true, 5.0, nullptr},
        {"not trusted", false, false, true, false, 1.0, nullptr},
        {"trusted, no tap", true, true, true, true, 5.0, "event tap could not be created although trusted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRecordingLog log;
        trusted = c.trusted;
        board = std::make_shared<RecordingOverlay>(journal);
        hotKeys = std::make_shared<FakeHotKeyPlatform>();
        make();
        tap->refuse = c.refuse;
        wiring->start();
        EXPECT_EQ(tap->starts, 1);
        EXPECT_EQ(board->permissionNotice, c.notice);
        EXPECT_EQ(board->clickToTypeAvailable, c.clickToType);
        EXPECT_EQ(wiring->isAccessibilityOn(), c.clickToType);
        ASSERT_TRUE(permissionScheduler.isArmed());
        EXPECT_EQ(permissionScheduler.delay, c.firstPoll);
        EXPECT_EQ(wiring->registeredOwnHotKeys(),
                  (std::vector<HotKeyCombo>{HotKeyCombo::showHide, HotKeyCombo::clickToType}));
        if (c.logged)
            EXPECT_TRUE(log.sink().logged(c.logged));
        else
            EXPECT_TRUE(log.sink().records.empty());
        wiring.reset();
    }
}

TEST_F(WiringTest, AGrantStartsTheTapAndARevocationStopsItAndClickToType) {
    trusted = false;
    make();
    wiring->start();
    EXPECT_EQ(board->permissionNotice, true);
    EXPECT_FALSE(tap->running);

    // Unchanged and untrusted: polls every second and tells nobody.
    permissionScheduler.fire();
    EXPECT_EQ(tap->starts, 1);
    EXPECT_EQ(permissionScheduler.delay, 1.0);

    trusted = tap->trusted = true;
    permissionScheduler.fire();
    EXPECT_TRUE(tap->running);
    EXPECT_EQ(board->permissionNotice, false);
    EXPECT_TRUE(board->clickToTypeAvailable);
    EXPECT_EQ(permissionScheduler.delay, 5.0);

    wiring->clickToTypeRequested();
    ASSERT_TRUE(board->clickToTypeOn);
    journal.clear();

    trusted = tap->trusted = false;
    permissionScheduler.fire();
    EXPECT_FALSE(tap->running);
    EXPECT_EQ(journal, (std::vector<std::string>{"release held keys", "click to type off"}));
    EXPECT_FALSE(board->clickToTypeAvailable);
    EXPECT_EQ(board->permissionNotice, true);
    EXPECT_EQ(permissionScheduler.delay, 1.0);
}

TEST_F(WiringTest, AMissingTapIsRetriedWhileTrusted) {
    make();
    tap->refuse = true;
    wiring->start();
    EXPECT_EQ(board->permissionNotice, true);

    permissionScheduler.fire();  // still refused: tried again, nothing shown
    EXPECT_EQ(tap->starts, 2);
    EXPECT_EQ(board->permissionNotice, true);

    tap->refuse = false;
    permissionScheduler.fire();
    EXPECT_TRUE(tap->running);
    EXPECT_EQ(board->permissionNotice, false);

    permissionScheduler.fire();  // running: left alone
    EXPECT_EQ(tap->starts, 3);
}

// Where the trust is lost only with the program, a running tap leaves the permission timer unarmed and a
// missing one is retried until it runs.
TEST_F(WiringTest, AReportedTrustArmsThePermissionTimerOnlyForAMissingTap) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "running");
        wiring.reset();
        board = std::make_shared<RecordingOverlay>(journal);
        AppWiring::Parts withParts = parts();
        withParts.trustReported = true;
        wiring = std::make_unique<AppWiring>(std::move(withParts));
        tap->refuse = refused;
        wiring->start();
        EXPECT_EQ(board->permissionNotice, refused);
        EXPECT_EQ(permissionScheduler.isArmed(), refused);
        if (!refused)
            continue;
        permissionScheduler.fire();  // still refused
        EXPECT_TRUE(permissionScheduler.isArmed());
        tap->refuse = false;
        permissionScheduler.fire();
        EXPECT_TRUE(tap->running);
        EXPECT_EQ(board->permissionNotice, false);
        EXPECT_FALSE(permissionScheduler.isArmed());
    }
}

TEST_F(WiringTest, TheShowHideHotKeyTogglesTheOverlayAndSavesTheChoice) {
    make();
    wiring->start();
    ASSERT_TRUE(board->shown);
    ASSERT_TRUE(hotKeys->deliver(HotKeyCombo::showHide, {}));
    EXPECT_FALSE(board->shown);
    EXPECT_FALSE(store->value().visible);
    // A new store on the same domain reads what was saved.
    EXPECT_FALSE(SettingsStore(defaults).value().visible);

    ASSERT_TRUE(hotKeys->deliver(HotKeyCombo::showHide, {}));
    EXPECT_TRUE(board->shown);
    EXPECT_TRUE(SettingsStore(defaults).value().visible);
}

TEST_F(WiringTest, ARefusedHotKeyIsLoggedAndTheOtherStillWorks) {
    ScopedRecordingLog log;
    hotKeys->refused.insert({HotKeyCombo::showHide.keyCode, HotKeyCombo::showHide.modifiers});
    make();
    wiring->start();
    EXPECT_EQ(wiring->registeredOwnHotKeys(), std::vector<HotKeyCombo>{HotKeyCombo::clickToType});
    EXPECT_TRUE(log.sink().logged("could not register Control Alt Super K"));
    EXPECT_TRUE(hotKeys->deliver(HotKeyCombo::clickToType, {}));
    EXPECT_TRUE(board->clickToTypeOn);
}

// The label beside the Click to Type button names the hot key only while it is registered.
TEST_F(WiringTest, TheClickToTypeLabelNamesOnlyAHotKeyInForce) {
    for (const bool refused : {false, true}) {
        hotKeys = std::make_shared<FakeHotKeyPlatform>();
        if (refused)
            hotKeys->refused.insert({HotKeyCombo::clickToType.keyCode, HotKeyCombo::clickToType.modifiers});
        make();
        ASSERT_TRUE(board->clickToTypeKeys);
        wiring->start();
        EXPECT_EQ(board->clickToTypeKeys(),
                  refused ? std::nullopt : std::optional<std::string>("Ctrl+Alt+Super+T"))
            << (refused ? "refused" : "registered");
        wiring.reset();
        EXPECT_FALSE(board->clickToTypeKeys);
    }
}

TEST_F(WiringTest, ClickToTypeIsRefusedWithoutTrustAndExplainedOnce) {
    trusted = false;
    make();
    wiring->start();
    ASSERT_TRUE(hotKeys->deliver(HotKeyCombo::clickToType, {}));
    EXPECT_FALSE(board->clickToTypeOn);
    EXPECT_TRUE(board->notices.empty());

    trusted = tap->trusted = true;
    permissionScheduler.fire();
    for (int press = 0; press < 4; ++press)
        ASSERT_TRUE(hotKeys->deliver(HotKeyCombo::clickToType, {}));
    EXPECT_FALSE(board->clickToTypeOn);
    ASSERT_EQ(board->notices.size(), 1u);
    EXPECT_EQ(board->notices[0].first,
              "Click a key to type it in the app in front. Click the button again to stop.");
    EXPECT_EQ(board->notices[0].second, 5.0);
    EXPECT_TRUE(wiring->hasExplainedClickToType());
    EXPECT_EQ(AppWiring::clickToTypeNotice("Text Editor"),
              "Click a key to type it in Text Editor. Click the button again to stop.");
}

TEST_F(WiringTest, ClickToTypeIsKeptAcrossLaunches) {
    // On at the quit: on again at the next start, once keys can be typed.
    auto launch = [this] {
        auto withDefaults = parts();
        withDefaults.defaults = &defaults;
        wiring = std::make_unique<AppWiring>(std::move(withDefaults));
        wiring->start();
    };
    launch();
    EXPECT_FALSE(board->clickToTypeOn);
    ASSERT_TRUE(hotKeys->deliver(HotKeyCombo::clickToType, {}));
    ASSERT_TRUE(board->clickToTypeOn);
    EXPECT_EQ(defaults.truth(AppWiring::clickToTypeKey), true);
    willTerminate();
    wiring.reset();

    board->clickToTypeOn = false;
    launch();
    EXPECT_TRUE(board->clickToTypeOn);
    // Turned off, it stays off, also when it ends some other way before the quit.
    ASSERT_TRUE(hotKeys->deliver(HotKeyCombo::clickToType, {}));
    EXPECT_EQ(defaults.truth(AppWiring::clickToTypeKey), false);
    ASSERT_TRUE(hotKeys->deliver(HotKeyCombo::clickToType, {}));
    board->clickToTypeOn = false;
    willTerminate();
    wiring.reset();
    launch();
    EXPECT_FALSE(board->clickToTypeOn);

    // Without the permission to type, it does not come back on.
    defaults.set(AppWiring::clickToTypeKey, true);
    wiring.reset();
    trusted = false;
    launch();
    EXPECT_FALSE(board->clickToTypeOn);
}

TEST_F(WiringTest, KeysFromTheTapReachBoardPillAndSounds) {
    make();
    auto sounds = std::make_shared<RecordingKeySoundSink>();
    wiring->coordinator().attach(sounds);
    wiring->start();
    const int rendersBefore = board->renderCount;
    type(KeyID::keyA);
    EXPECT_GT(board->renderCount, rendersBefore);
    EXPECT_EQ(sounds->count, 2);
    EXPECT_TRUE(pill->shown);
    EXPECT_FALSE(pill->last.empty());

    // A tap enabled again after missing events forgets the keys it held.
    const auto stamp = static_cast<uint64_t>(now * 1e9);
    tap->onEvent(KeyDown{KeyID::keyB, false, 0, stamp});
    ASSERT_TRUE(wiring->coordinator().pressedKeys().contains(KeyID::keyB));
    tap->onReenabled();
    EXPECT_FALSE(wiring->coordinator().pressedKeys().contains(KeyID::keyB));
}

TEST_F(WiringTest, WhileAShortcutIsRecordedTheHotKeysStandAsideAndKeysAreNotShown) {
    make();
    auto sounds = std::make_shared<RecordingKeySoundSink>();
    wiring->coordinator().attach(sounds);
    wiring->start();
    const int recorder = 0;
    recording.changed(&recorder, true);
    EXPECT_TRUE(wiring->isRecordingShortcut());
    EXPECT_TRUE(wiring->registeredOwnHotKeys().empty());
    type(KeyID::keyK);
    EXPECT_EQ(sounds->count, 0);
    EXPECT_FALSE(wiring->coordinator().pressedKeys().contains(KeyID::keyK));

    recording.changed(&recorder, false);
    EXPECT_EQ(wiring->registeredOwnHotKeys(),
              (std::vector<HotKeyCombo>{HotKeyCombo::showHide, HotKeyCombo::clickToType}));
    // The key that ended the recording may come from the listener a moment later: it is not shown.
    type(KeyID::keyK);
    EXPECT_EQ(sounds->count, 0);
    now += 1;
    type(KeyID::keyA);
    EXPECT_EQ(sounds->count, 2);
}

TEST_F(WiringTest, QuittingRunsTheStopWorkOnceInOrder) {
    make();
    wiring->start();
    ASSERT_TRUE(willTerminate);
    willTerminate();
    willTerminate();
    EXPECT_EQ(journal, (std::vector<std::string>{"release held keys", "stop last"}));
    EXPECT_FALSE(hotKeys->isRegistered(HotKeyCombo::showHide));
    EXPECT_FALSE(hotKeys->isRegistered(HotKeyCombo::clickToType));
    EXPECT_FALSE(tap->running);
    EXPECT_FALSE(permissionScheduler.isArmed());
}

TEST_F(WiringTest, AQuitWhileOnlyListeningStopsTheListeningAndKeepsTheSavedChoices) {
    defaults.set(AppWiring::clickToTypeKey, true);
    auto withDefaults = parts();
    withDefaults.defaults = &defaults;
    wiring = std::make_unique<AppWiring>(std::move(withDefaults));
    wiring->startListening();
    EXPECT_TRUE(tap->running);
    ASSERT_TRUE(willTerminate);
    willTerminate();
    EXPECT_FALSE(tap->running);
    EXPECT_FALSE(permissionScheduler.isArmed());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(defaults.truth(AppWiring::clickToTypeKey), std::optional(true));
}

TEST_F(WiringTest, SleepAndWakeReleaseHeldKeys) {
    make();
    wiring->start();
    tap->onEvent(KeyDown{KeyID::keyC, false, 0, 1});
    ASSERT_TRUE(sleepOrWake);
    sleepOrWake(true);
    EXPECT_EQ(journal, std::vector<std::string>{"release held keys"});
    EXPECT_TRUE(wiring->coordinator().pressedKeys().empty());
}

TEST_F(WiringTest, ChangedDisplayOptionsReachTheBoardAndThePill) {
    make();
    EXPECT_FALSE(accessibilityOptionsChanged);
    wiring->start();
    ASSERT_TRUE(accessibilityOptionsChanged);
    accessibilityOptionsChanged();
    EXPECT_EQ(journal, std::vector<std::string>{"board options"});
    EXPECT_EQ(pill->optionsChanged, 1);
    wiring.reset();
    accessibilityOptionsChanged();
    EXPECT_EQ(pill->optionsChanged, 1);
}

TEST_F(WiringTest, ReopenShowsAHiddenOverlayAndLeavesAShownOne) {
    make();
    wiring->start();
    wiring->toggleOverlay();
    ASSERT_FALSE(board->shown);
    wiring->reopen();
    EXPECT_TRUE(board->shown);
    const int shows = board->shows;
    wiring->reopen();
    EXPECT_TRUE(board->shown);
    EXPECT_TRUE(store->value().visible);
    EXPECT_EQ(board->shows, shows);
}

// Two quick taps of Super pin its sheet; a click anywhere between them makes them no clean taps.
TEST_F(WiringTest, APointerPressAnywhereSpoilsAModifierTap) {
    for (const bool click : {false, true}) {
        PointerMonitorInstaller::GlobalHandler pressed;
        PointerEventMask watched;
        auto with = parts();
        with.pointerMonitors = PointerMonitorInstaller::inert();
        with.pointerMonitors->addGlobal = [&](PointerEventMask mask,
                                              PointerMonitorInstaller::GlobalHandler handler) {
            watched = mask;
            pressed = std::move(handler);
            return PointerMonitorToken{};
        };
        wiring = std::make_unique<AppWiring>(std::move(with));
        EXPECT_FALSE(pressed) << "installed before the start";
        wiring->start();
        ASSERT_TRUE(pressed);
        EXPECT_TRUE(watched.contains(PointerEventType::leftDown));
        EXPECT_TRUE(watched.contains(PointerEventType::rightDown));
        EXPECT_TRUE(watched.contains(PointerEventType::otherDown));
        EXPECT_FALSE(watched.contains(PointerEventType::moved));

        auto flags = [&](double at, uint64_t bits) {
            now = at;
            tap->onEvent(FlagsChanged{KeyID::metaLeft, bits, static_cast<uint64_t>(at * 1e9)});
        };
        constexpr uint64_t leftSuper = 0x100008;
        flags(200, leftSuper);
        if (click)
            pressed(PointerMonitorEvent{PointerEventType::leftDown, 0, {}, {10, 10}, nullptr});
        flags(200.0625, 0);
        flags(200.125, leftSuper);
        flags(200.1875, 0);
        EXPECT_EQ(wiring->coordinator().face(),
                  click ? BoardFace::keys() : BoardFace::cheatsheet(KeyModifiers::command, true))
            << (click ? "with a click" : "without");
        wiring.reset();
    }
}

TEST_F(WiringTest, ClosuresHandedOutDoNothingOnceTheWiringIsGone) {
    make();
    wiring->start();
    auto keep = willTerminate;
    auto onEvent = tap->onEvent;
    wiring.reset();
    keep();
    onEvent(KeyDown{KeyID::keyA, false, 0, 1});
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(hotKeys->deliver(HotKeyCombo::showHide, {}));
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

TEST_F(WiringTest, TheBoardsOwnEventsReachTheCoordinator) {
    make();
    wiring->start();
    EXPECT_TRUE(board->docks);  // a pill is given
    // Known before the board first shows, so that it is placed and painted once, at its final size.
    EXPECT_EQ(board->docksWhenFirstShown, std::optional(true));

    board->onUnitChosen(52);
    EXPECT_EQ(store->value().bothUnit, 52);  // the size of the mode in use
    EXPECT_EQ(board->units.back(), 52);

    board->onKeyClicked(KeyID::keyQ, 0, false);
    EXPECT_FALSE(pill->last.empty());

    board->onClickToTypeButton();
    EXPECT_TRUE(board->clickToTypeOn);

    // Keys clicked during a preview go once the list has handed the keyboard back, later.
    bool continued = false;
    board->onPreviewClick([&] { continued = true; });
    EXPECT_FALSE(continued);
    EXPECT_TRUE(runEventsUntil([&] { return continued; }));

    // The docked pill's grip drags the board.
    journal.clear();
    pill->onDragMovesBoard(3, -4);
    pill->onDragEnded();
    EXPECT_EQ(journal, (std::vector<std::string>{"drag board 3 -4", "end board drag"}));

    wiring.reset();
    EXPECT_FALSE(board->onUnitChosen);
    EXPECT_FALSE(board->onClickToTypeButton);
    EXPECT_FALSE(pill->onDragMovesBoard);
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

// A tray that remembers what it holds.
class RecordingStatusBar final : public StatusBarHosting {
public:
    QObject* addItem(QMenu& menu) override {
        shown = &menu;
        return &handle;
    }
    void removeItem(QObject*) override { shown = nullptr; }
    QMenu* shown = nullptr;
    QObject handle;
};

TEST_F(WiringTest, TheStatusMenuIsInstalledAndItsItemsReachTheWiring) {
    RecordingStatusBar tray;
    auto withTray = parts();
    withTray.statusBar = &tray;
    int reports = 0;
    withTray.showPerformanceReport = [&](Coordinator&, const std::vector<std::string>&, QWidget*) {
        ++reports;
    };
    QMenu* popped = nullptr;
    withTray.popUpMenu = [&](QMenu& menu, QWindow*, const QPointF&) { popped = &menu; };
    trusted = false;
    wiring = std::make_unique<AppWiring>(std::move(withTray));
    EXPECT_EQ(tray.shown, nullptr);  // nothing before the start

    wiring->start();
    StatusMenu& menu = wiring->statusMenu();
    EXPECT_EQ(tray.shown, &menu.menu());

    // Click to Type is refused until keys can be seen.
    menu.menuWillOpen();
    EXPECT_FALSE(menu.clickToTypeItem()->isEnabled());
    trusted = tap->trusted = true;
    permissionScheduler.fire();
    menu.menuWillOpen();
    EXPECT_TRUE(menu.clickToTypeItem()->isEnabled());
    menu.clickToTypeItem()->trigger();
    EXPECT_TRUE(board->clickToTypeOn);

    menu.performanceItem()->trigger();
    EXPECT_EQ(reports, 1);

    // Without the product level the menu shows the default command shortcuts.
    EXPECT_EQ(wiring->keyEquivalents(), CommandShortcuts::defaults().assigned);

    // The board's context menu is the same menu.
    board->showMenu(nullptr, QPointF(3, 4));
    EXPECT_EQ(popped, &menu.menu());
    wiring.reset();  // before the tray it is in
}

class SwitchedWindows final : public ActiveWindowSource {
public:
    std::optional<ActiveWindow> current() const override { return window; }
    void setOnChange(std::function<void(const std::optional<ActiveWindow>&)> callback) override {
        onChange = std::move(callback);
    }
    std::optional<ActiveWindow> window;
    std::function<void(const std::optional<ActiveWindow>&)> onChange;
};

class NamedApplications final : public LayerApplications {
public:
    std::optional<std::string> name(const std::string& bundleID) const override { return bundleID; }
    std::optional<std::string> bundleName(const std::string&) const override { return std::nullopt; }
    void refresh() override {}
};

// The desktop's shortcuts sit on the keys of the layout in use: after a switch to a layout that moves q,
// Super+Q is the desktop's on the key that now types q.
TEST_F(WiringTest, DesktopShortcutsFollowTheKeyboardLayout) {
    ManualScheduler storeScheduler, layerScheduler;
    LayerStore layerStore(std::filesystem::path("/nonexistent/orvanta-test/Layers.json"), nullptr, nullptr, 0,
                          &storeScheduler);
    CommandKeyMap keyMap = CommandKeyMap::us();
    AppWiring::Parts wired = parts();
    AppWiring::LayerParts layers;
    layers.store = &layerStore;
    layers.makeTap = [](LayerRunHandler, std::function<void()>) { return std::make_shared<FakeLayerTap>(); };
    layers.keyPoster = std::make_shared<RecordingKeyPoster>();
    layers.textPoster = std::make_shared<RecordingTextPoster>();
    layers.appURL = [](const std::string&) { return std::optional<std::filesystem::path>(); };
    layers.openApp = [](const std::filesystem::path&) {};
    layers.modifiersHeld = [] { return false; };
    layers.scheduler = &layerScheduler;
    layers.applications = std::make_shared<NamedApplications>();
    layers.keyMap = [&keyMap] { return keyMap; };
    wired.layers = std::move(layers);
    wired.readDesktopShortcuts = [](std::function<void(std::vector<SystemShortcut>)> answer) {
        answer({SystemShortcut{1, "Quit", KeySignature(KeyModifiers::command, std::nullopt, "q"), true}});
    };
    InputSourceWatching inputSource;
    wired.inputSource = &inputSource;
    wiring = std::make_unique<AppWiring>(std::move(wired));
    wiring->start();

    const Combo onQ(KeyModifiers::command, KeyID::keyQ), onA(KeyModifiers::command, KeyID::keyA);
    ASSERT_NE(wiring->desktopShortcuts().shortcut(onQ), nullptr);
    EXPECT_EQ(wiring->desktopShortcuts().shortcut(onA), nullptr);

    keyMap = CommandKeyMap({{KeyID::keyA, "q"}, {KeyID::keyQ, "a"}}, {});
    ASSERT_TRUE(inputSource.onChange);
    inputSource.onChange();
    EXPECT_NE(wiring->desktopShortcuts().shortcut(onA), nullptr);
    EXPECT_EQ(wiring->desktopShortcuts().shortcut(onQ), nullptr);
    wiring.reset();  // before the input source and the stores it points to
}

// A layer for the editor alone is live while the editor is in front and none of our windows has the
// keyboard; every layer stands aside while a shortcut is recorded.
TEST_F(WiringTest, LayersFollowOurWindowsKeyboardAndStandAsideWhileAShortcutIsRecorded) {
    ManualScheduler storeScheduler, layerScheduler;
    LayerStore layerStore(std::filesystem::path("/nonexistent/orvanta-test/Layers.json"), nullptr, nullptr, 0,
                          &storeScheduler);
    layerStore.setLayers(
        {sampleLayer("Editor only", rightCommand(), {{KeyID::keyB, LayerKey(LayerAction::typeText("b"))}},
                     "org.example.Editor"),
         sampleLayer("Everywhere", rightShiftCommand(),
                     {{KeyID::keyA, LayerKey(LayerAction::typeText("a"))}})});
    auto layerTap = std::make_shared<FakeLayerTap>();
    SwitchedWindows windows;
    windows.window = ActiveWindow{100, "editor", "Editor"};
    auto frontApps = FrontAppTracker::make(
        windows, 42,
        [](const ActiveWindow& window) -> std::optional<FrontApp> {
            return FrontApp{window.pid, "org.example." + window.wmClass, window.wmClass, ""};
        },
        FrontAppReading::immediate());

    AppWiring::Parts wired = parts();
    AppWiring::LayerParts layers;
    layers.store = &layerStore;
    layers.makeTap = [layerTap](LayerRunHandler, std::function<void()>) { return layerTap; };
    layers.keyPoster = std::make_shared<RecordingKeyPoster>();
    layers.textPoster = std::make_shared<RecordingTextPoster>();
    layers.appURL = [](const std::string&) { return std::optional<std::filesystem::path>(); };
    layers.openApp = [](const std::filesystem::path&) {};
    layers.modifiersHeld = [] { return false; };
    layers.scheduler = &layerScheduler;
    layers.applications = std::make_shared<NamedApplications>();
    wired.layers = std::move(layers);
    wired.frontApps = frontApps;
    auto ownWindows = std::make_shared<FakeOwnWindows>();
    wired.ownWindows = ownWindows;
    wiring = std::make_unique<AppWiring>(std::move(wired));
    wiring->start();
    auto live = [this] {
        std::vector<std::string> names;
        for (const LayerRoute& route : wiring->layers()->routes())
            names.push_back(wiring->layers()->layer(route.id)->name);
        std::ranges::sort(names);
        return names;
    };
    ASSERT_EQ(live(), (std::vector<std::string>{"Editor only", "Everywhere"}));

    // The settings window takes the keyboard: the editor is no longer in front for the layers.
    ASSERT_FALSE(ownWindows->observers.empty()) << "the wiring follows the keyboard among our windows";
    ownWindows->keyboard = true;
    ownWindows->changed();
    EXPECT_EQ(live(), std::vector<std::string>{"Everywhere"});
    ownWindows->keyboard = false;
    ownWindows->changed();
    EXPECT_EQ(live(), (std::vector<std::string>{"Editor only", "Everywhere"}));

    const int recorder = 0;
    recording.changed(&recorder, true);
    EXPECT_TRUE(wiring->layers()->isSuspended());
    EXPECT_TRUE(live().empty());
    EXPECT_TRUE(layerTap->routes.empty());
    recording.changed(&recorder, false);
    EXPECT_FALSE(wiring->layers()->isSuspended());
    EXPECT_EQ(live(), (std::vector<std::string>{"Editor only", "Everywhere"}));

    // "Add Apps Layer" in the menu shows the layer it added in the Layers pane.
    wiring->statusMenu().menuWillOpen();
    ASSERT_NE(wiring->statusMenu().addAppsLayerItem(), nullptr);
    wiring->statusMenu().addAppsLayerItem()->trigger();
    EXPECT_EQ(layerStore.layers().size(), 3u);
    EXPECT_TRUE(wiring->settingsWindow().isOpen());
    EXPECT_EQ(wiring->settingsModel().pane(), SettingsPane::layers);
    EXPECT_EQ(wiring->layerEditor()->selectedLayer(), layerStore.layers().back().id);
    wiring.reset();  // before the layer store it edits
}

}  // namespace
}  // namespace orvanta::testing
