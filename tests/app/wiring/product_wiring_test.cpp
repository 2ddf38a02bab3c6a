#include "app/wiring/product_wiring.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <algorithm>

#include "app/settings/general/general_pane.h"
#include "app/welcome/welcome_copy.h"
#include "core/catalogue/built_in_themes.h"
#include "core/theme/theme_codec.h"
#include "support/fake_cheatsheet_list_host.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_task_queue.h"
#include "support/memory_login_item.h"
#include "support/qt_event_loop.h"
#include "support/recording_log_sink.h"
#include "support/temporary_folder.h"
#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

// A tray that a host takes only when the test says so.
class WelcomeLateTray final : public StatusBarHosting {
public:
    QObject* addItem(QMenu&) override { return &handle; }
    void removeItem(QObject*) override {}
    void updateBeforeHostsRead(std::function<void()> update) override { hostReads = std::move(update); }
    std::function<void()> hostReads;
    QObject handle;
};

class ProductTest : public WiringTest {
protected:
    // The wiring holds the preferences below; it goes first.
    void TearDown() override { wiring.reset(); }
    void makeWithProduct(LaunchReason reason = LaunchReason::opened,
                         std::shared_ptr<ThemeLibrary> themes = nullptr) {
        auto withProduct = parts();
        withProduct.themeLibrary = themes;
        if (withProfiles)
            withProduct.defaults = &defaults;
        ProductParts product;
        product.themeLibrary = themes;
        product.preferences = &preferences;
        product.launchReason = reason;
        product.clock = [this] { return now; };
        product.automationLog = [this](const std::string& line) { automationLines.push_back(line); };
        withProduct.product = product;
        withProduct.cheatsheetListHost = listHost;
        withProduct.trayHostExists = [this] { return trayHost; };
        if (withLateTray)
            withProduct.statusBar = &lateTray;
        if (withWelcome) {
            WelcomeParts welcome;
            welcome.atLaunch.kind = WelcomeLaunch::Kind::never;
            welcome.present = [](QWidget& window) { window.show(); };
            product.welcome = welcome;
            withProduct.product = product;
        }
        wiring = std::make_unique<AppWiring>(std::move(withProduct));
    }
    void assign(AppCommand command, std::optional<Combo> combo) {
        AppPreferences value = preferences.value();
        value.shortcuts.set(combo, command);
        ASSERT_TRUE(preferences.setValue(value));
    }

    AppPreferencesStore preferences{defaults};
    // The profiles need the defaults domain to keep them in.
    bool withProfiles = false;
    // Whether the desktop has a tray host for the status item, and whether the menu goes into a tray
    // that a host takes only when the test says so.
    bool trayHost = true;
    bool withLateTray = false;
    WelcomeLateTray lateTray;
    // Whether the launch brings the first run (which it does not show by itself).
    bool withWelcome = false;
    std::vector<std::string> automationLines;
    std::shared_ptr<FakeCheatsheetListHost> listHost = std::make_shared<FakeCheatsheetListHost>();
};

TEST_F(ProductTest, TheCheatsheetListOpensFromTheMenuAndItsHotKeyAndExportsFromTheMenu) {
    const Combo combo(KeyModifiers::control | KeyModifiers::shift, KeyID::keyL);
    assign(AppCommand::cheatsheetList, combo);
    makeWithProduct();
    wiring->start();
    CheatsheetList& list = wiring->cheatsheetList();
    wiring->statusMenu().menuWillOpen();
    ASSERT_TRUE(wiring->statusMenu().cheatsheetListItem()->isEnabled());
    wiring->statusMenu().cheatsheetListItem()->trigger();
    EXPECT_TRUE(list.isOpen());
    EXPECT_EQ(listHost->presented, 1);
    list.close();
    EXPECT_FALSE(list.isOpen());

    ASSERT_TRUE(hotKeys->deliver(*hotKeyCombo(combo), {}));
    EXPECT_TRUE(list.isOpen());
    EXPECT_EQ(listHost->presented, 2);
    list.close();

    // No application in front: nothing to export.
    wiring->statusMenu().menuWillOpen();
    EXPECT_FALSE(wiring->statusMenu().exportItem()->isEnabled());
    list.exportFromMenu();
    ASSERT_EQ(listHost->asked.size(), 1u);
    EXPECT_EQ(listHost->asked[0].formats, (std::vector<CheatsheetExportFormat>{CheatsheetExportFormat::pdf,
                                                                               CheatsheetExportFormat::png}));
}

// The first run's last step tells where the menu is: its words change as soon as a tray host appears, not
// at the next click.
TEST_F(ProductTest, TheWelcomesLastStepTellsOfATrayAsSoonAsOneAppears) {
    withLateTray = withWelcome = true;
    trayHost = false;
    makeWithProduct();
    wiring->start();
    ASSERT_TRUE(lateTray.hostReads);
    wiring->product()->showWelcome(WelcomeModel::Step::mode);
    ASSERT_NE(wiring->product()->welcome(), nullptr);
    const QWidget* window = wiring->product()->welcome()->builtWindow();
    ASSERT_NE(window, nullptr);
    const OverlayMode mode = wiring->coordinator().settings().mode;
    auto shows = [window](const std::string& text) {
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        return std::ranges::any_of(
            labels, [&](const QLabel* label) { return label->text() == QString::fromStdString(text); });
    };
    EXPECT_TRUE(shows(WelcomeCopy::menuBarLesson(mode, false)));
    trayHost = true;
    lateTray.hostReads();
    EXPECT_TRUE(shows(WelcomeCopy::menuBarLesson(mode, true)));
    EXPECT_FALSE(shows(WelcomeCopy::menuBarLesson(mode, false)));
}

TEST_F(ProductTest, TheSettingsOpenFromTheMenuAndFromASecondStartWhileTheOverlayShows) {
    makeWithProduct();
    wiring->start();
    SettingsWindowController& settings = wiring->settingsWindow();
    wiring->statusMenu().menuWillOpen();
    wiring->statusMenu().settingsItem()->trigger();
    ASSERT_TRUE(settings.isOpen());
    EXPECT_EQ(wiring->settingsModel().pane(), SettingsPane::pill);  // the pane there always is
    EXPECT_EQ(settingsHost->presented.size(), 1u);
    settings.window().close();
    EXPECT_FALSE(settings.isOpen());

    // A hidden overlay is shown and that is all; once it shows, a second start reaches the settings.
    wiring->toggleOverlay();
    wiring->reopen();
    EXPECT_TRUE(board->shown);
    EXPECT_FALSE(settings.isOpen());
    wiring->reopen();
    EXPECT_TRUE(settings.isOpen());
    EXPECT_EQ(settingsHost->presented.size(), 2u);

    // Without a tray host the item is nowhere to be seen: the settings open with the overlay.
    settings.window().close();
    trayHost = false;
    wiring->toggleOverlay();
    wiring->reopen();
    EXPECT_TRUE(board->shown);
    EXPECT_TRUE(settings.isOpen());
}

// Nothing on screen after an ordinary start would leave the person nothing to click: the settings open.
TEST_F(ProductTest, AnOrdinaryStartThatWouldShowNothingOpensTheSettings) {
    struct Case {
        LaunchReason reason;
        bool trayIcon;
        bool trayHost;
        bool overlay;
        bool opens;
    };
    // The tray icon counts only where a tray host shows it.
    const std::vector<Case> cases{{LaunchReason::opened, false, true, false, true},
                                  {LaunchReason::opened, true, true, false, false},
                                  {LaunchReason::opened, true, false, false, true},
                                  {LaunchReason::opened, false, true, true, false},
                                  {LaunchReason::opened, true, false, true, false},
                                  {LaunchReason::loginItem, false, true, false, false},
                                  {LaunchReason::link, false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(caseName(c.reason)) + (c.trayIcon ? " tray" : "") +
                     (c.trayHost ? " host" : "") + (c.overlay ? " overlay" : ""));
        trayHost = c.trayHost;
        AppPreferences value = preferences.value();
        value.showsMenuBarIcon = c.trayIcon;
        ASSERT_TRUE(preferences.setValue(value));
        OverlaySettings overlay = store->value();
        overlay.visible = c.overlay;
        ASSERT_TRUE(store->setValue(overlay));
        const std::size_t before = settingsHost->presented.size();
        makeWithProduct(c.reason);
        wiring->start();
        EXPECT_EQ(wiring->settingsWindow().isOpen(), c.opens);
        EXPECT_EQ(settingsHost->presented.size(), before + (c.opens ? 1 : 0));
        wiring.reset();
    }
}

TEST_F(ProductTest, TheCommandHotKeysComeFromThePreferencesInsteadOfTheOwnOnes) {
    assign(AppCommand::showHide, Combo(KeyModifiers::control | KeyModifiers::shift, KeyID::keyJ));
    makeWithProduct();
    wiring->start();
    const HotKeyCombo chosen = *hotKeyCombo(Combo(KeyModifiers::control | KeyModifiers::shift, KeyID::keyJ));
    EXPECT_EQ(chosen, (HotKeyCombo{38, HotKeyModifiers::control | HotKeyModifiers::shift}));
    EXPECT_TRUE(hotKeys->isRegistered(chosen));
    EXPECT_FALSE(hotKeys->isRegistered(HotKeyCombo::showHide));
    EXPECT_TRUE(hotKeys->isRegistered(HotKeyCombo::clickToType));
    EXPECT_TRUE(wiring->registeredOwnHotKeys().empty());

    ASSERT_TRUE(hotKeys->deliver(chosen, {}));
    EXPECT_FALSE(board->shown);

    // The stop drops them.
    willTerminate();
    EXPECT_FALSE(hotKeys->isRegistered(chosen));
    EXPECT_FALSE(hotKeys->isRegistered(HotKeyCombo::clickToType));
}

// The board shows and listens before the rest of the program starts (once its picture is there): the
// show-or-hide hot key is registered from then on, and a press meanwhile is carried out at the start
// instead of being lost.
TEST_F(ProductTest, TheHotKeysListenWhileTheStartWaitsForTheBoardsPicture) {
    makeWithProduct();
    wiring->startListening();
    EXPECT_TRUE(hotKeys->isRegistered(HotKeyCombo::showHide));
    const bool shownBefore = wiring->coordinator().isVisible();
    ASSERT_TRUE(hotKeys->deliver(HotKeyCombo::showHide, {}));
    EXPECT_EQ(wiring->coordinator().isVisible(), shownBefore);
    wiring->start();
    EXPECT_NE(wiring->coordinator().isVisible(), shownBefore);
    EXPECT_TRUE(hotKeys->isRegistered(HotKeyCombo::showHide));
}

TEST_F(ProductTest, RecordingSetsTheHotKeysAsideAndBringsThemBack) {
    ScopedRecordingLog log;
    makeWithProduct();
    wiring->start();
    auto& commands = wiring->product()->commandHotKeys();
    commands.suspend(true);
    EXPECT_FALSE(hotKeys->isRegistered(HotKeyCombo::showHide));
    commands.layoutChanged();  // stays aside while recording
    EXPECT_FALSE(hotKeys->isRegistered(HotKeyCombo::showHide));

    hotKeys->refused.insert({HotKeyCombo::clickToType.keyCode, HotKeyCombo::clickToType.modifiers});
    commands.suspend(false);
    EXPECT_TRUE(hotKeys->isRegistered(HotKeyCombo::showHide));
    EXPECT_TRUE(log.sink().logged("could not register the clickToType shortcut again after recording"));
    EXPECT_FALSE(commands.active().contains(AppCommand::clickToType));
}

TEST_F(ProductTest, AShortcutRecordedInTheShortcutsPaneWorksAtOnceAndShowsInTheMenu) {
    makeWithProduct();
    wiring->start();
    ASSERT_NE(wiring->settingsModel().model(SettingsPane::shortcuts), nullptr);
    ShortcutsPaneModel& pane = *wiring->shortcutsPane();
    const Combo chosen(KeyModifiers::control | KeyModifiers::shift, KeyID::keyJ);
    EXPECT_EQ(pane.record(RecordedShortcut{chosen.modifiers, chosen.key}, "command.showHide"),
              ShortcutVerdict::saved(std::nullopt));
    EXPECT_FALSE(hotKeys->isRegistered(HotKeyCombo::showHide));
    wiring->statusMenu().menuWillOpen();
    EXPECT_TRUE(wiring->statusMenu().toggleItem()->text().endsWith("\tCtrl+Shift+J"))
        << wiring->statusMenu().toggleItem()->text().toStdString();
    ASSERT_TRUE(hotKeys->deliver(*hotKeyCombo(chosen), {}));
    EXPECT_FALSE(board->shown);

    // The settings command had no hot key; now it opens the settings.
    const Combo settings(KeyModifiers::control | KeyModifiers::shift, KeyID::keyO);
    EXPECT_EQ(pane.record(RecordedShortcut{settings.modifiers, settings.key}, "command.settings").kind,
              ShortcutVerdict::Kind::saved);
    ASSERT_TRUE(hotKeys->deliver(*hotKeyCombo(settings), {}));
    EXPECT_TRUE(wiring->settingsWindow().isOpen());
    // The menu keeps no combinations of its own (a tray menu's accelerators work nowhere else), so a
    // command may take the ones it used to show.
    EXPECT_EQ(pane.record(RecordedShortcut{KeyModifiers::control, KeyID::comma}, "command.themeStudio").kind,
              ShortcutVerdict::Kind::saved);
}

TEST_F(ProductTest, OwnThemesReachTheMenuAndAThemeFileHandedOverIsImportedAndShown) {
    TemporaryFolder folder;
    auto queue = std::make_shared<ManualTaskQueue>();
    auto main = std::make_shared<ManualMainThreadQueue>();
    Theme own = BuiltInThemes::spaceBlack();
    own.id = "mine-00000001";
    own.name = "Harbour";
    writeFile(folder / "Themes" / "mine-00000001.orvantatheme", *ThemeCodec::encode(own));
    own.name = "Shared";
    writeFile(folder / "Shared.orvantatheme", *ThemeCodec::encode(own));
    auto themes = ThemeLibrary::make(std::make_shared<ThemeStore>(folder / "Themes", queue, main),
                                     std::nullopt, [] { return 2u; });
    withProfiles = true;
    makeWithProduct(LaunchReason::opened, themes);
    wiring->start();
    const auto settle = [&] {
        while (queue->runAll() + main->drain() > 0) {
        }
    };
    settle();
    // The folder's theme heads the Theme submenu.
    const QList<QAction*> groups = wiring->themeMenu().themeItem()->menu()->actions();
    ASSERT_FALSE(groups.empty());
    ASSERT_NE(groups[0]->menu(), nullptr);
    EXPECT_EQ(groups[0]->text(), "Mine");
    ASSERT_EQ(groups[0]->menu()->actions().size(), 1);
    EXPECT_EQ(groups[0]->menu()->actions()[0]->text(), "Harbour");

    EXPECT_TRUE(wiring->product()->openFile(
        QUrl::fromLocalFile(QString::fromStdString((folder / "Shared.orvantatheme").string()))));
    // The document is read on the opener's own queue and comes back through the main loop.
    EXPECT_TRUE(runEventsUntil([&] {
        settle();
        return wiring->coordinator().currentThemeID() == "mine-00000002";
    }));
    EXPECT_EQ(wiring->coordinator().currentThemeID(), "mine-00000002");
    EXPECT_EQ(wiring->coordinator().savedTheme().name, "Shared");
    EXPECT_EQ(wiring->themeMenu().themeItem()->menu()->actions()[0]->menu()->actions().size(), 2);
    EXPECT_TRUE(std::filesystem::exists(folder / "Themes" / "mine-00000002.orvantatheme"));

    // A profile names an own theme as it names a built-in one.
    ASSERT_NE(wiring->profiles(), nullptr);
    const auto rows = wiring->profiles()->summaries(*wiring->profiles()->activeID());
    const auto theme =
        std::ranges::find(rows, std::string("Theme"), &std::pair<std::string, std::string>::first);
    ASSERT_NE(theme, rows.end());
    EXPECT_EQ(theme->second, "Shared");
}

TEST_F(ProductTest, LinksAndDocumentsShareOneBudgetOfTwentyASecond) {
    makeWithProduct();
    wiring->start();
    ProductWiring& product = *wiring->product();
    // Strangers cost nothing.
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(product.open(QUrl("https://example.com/")));
        EXPECT_FALSE(product.openFile(QUrl::fromLocalFile("/tmp/notes.txt")));
    }
    EXPECT_TRUE(automationLines.empty());

    for (int i = 0; i < 10; ++i)
        product.open(QUrl("ORVANTA://show"));
    for (int i = 0; i < 10; ++i)
        product.openFile(QUrl::fromLocalFile("/tmp/mine.fennicktheme"));
    EXPECT_TRUE(automationLines.empty());

    now += 0.5;
    product.open(QUrl("orvanta://hide"));  // the 21st within the second
    product.open(QUrl("orvanta://hide"));
    product.openFile(QUrl::fromLocalFile("/tmp/layers.orvantalayer"));
    EXPECT_EQ(automationLines,
              std::vector<std::string>{
                  "More than 20 links a second came. The rest are dropped until they slow down."});

    now += 1.0;  // a second after the last drop: room again, and the next flood is told anew
    for (int i = 0; i < 21; ++i)
        product.openFile(QUrl::fromLocalFile("/tmp/x.orvantasheet"));
    ASSERT_EQ(automationLines.size(), 2u);
    EXPECT_EQ(automationLines[1],
              "More than 20 files and links a second came. The rest are dropped until they slow down.");
}

TEST_F(ProductTest, DocumentKindsByExtensionUnderBothNames) {
    const struct {
        const char* path;
        std::optional<ProductWiring::DocumentKind> kind;
    } cases[] = {
        {"/a/b.orvantatheme", ProductWiring::DocumentKind::theme},
        {"/a/b.fennicktheme", ProductWiring::DocumentKind::theme},
        {"/a/b.orvantalayer", ProductWiring::DocumentKind::layers},
        {"/a/b.fennicklayer", ProductWiring::DocumentKind::layers},
        {"/a/b.orvantasheet", ProductWiring::DocumentKind::sheet},
        {"/a/b.fennicksheet", ProductWiring::DocumentKind::sheet},
        {"/a/b.orvantapack", std::nullopt},
        {"/a/orvantatheme", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductWiring::documentKind(QUrl::fromLocalFile(c.path)), c.kind) << c.path;
    EXPECT_EQ(ProductWiring::documentKind(QUrl("https://x/b.orvantatheme")), std::nullopt);
}

TEST_F(ProductTest, TheFnTripleTapFollowsThePreferenceAfterEarlierHandlers) {
    std::vector<std::string> order;
    preferences.onChange = [&] { order.push_back("earlier"); };
    makeWithProduct();
    EXPECT_FALSE(wiring->coordinator().fnTripleTapEnabled);
    AppPreferences value = preferences.value();
    value.fnTripleTapToggles = true;
    preferences.onChange = [&, previous = preferences.onChange] {
        previous();
        order.push_back(wiring->coordinator().fnTripleTapEnabled ? "on" : "still off");
    };
    ASSERT_TRUE(preferences.setValue(value));
    EXPECT_EQ(order, (std::vector<std::string>{"earlier", "on"}));
}

TEST(ProductWiring, CommandShortcutsListTheAssignedOnesWithTheirTitles) {
    AppPreferences preferences;
    preferences.shortcuts.set(std::nullopt, AppCommand::clickToType);
    preferences.shortcuts.set(Combo(KeyModifiers::control | KeyModifiers::command, KeyID::comma),
                              AppCommand::settings);
    const auto listed = ProductWiring::commandShortcuts(preferences);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].second, "Show or Hide Overlay");
    EXPECT_EQ(listed[1].second, "Orvanta Settings");
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

TEST(PlacementSlots, AutomationWinsFieldByFieldOverTheFollowedDisplay) {
    const PlacementOverride unitOnly{std::nullopt, std::nullopt, 40};
    const PlacementOverride onA{"A", DisplayPosition{100, 20}, std::nullopt};
    const struct {
        const char* name;
        std::optional<std::string> follow;
        std::optional<PlacementOverride> automation;
        std::optional<PlacementOverride> merged;
    } cases[] = {
        {"neither", std::nullopt, std::nullopt, std::nullopt},
        {"followed only", "B", std::nullopt, PlacementOverride{"B", std::nullopt, std::nullopt}},
        {"automation only", std::nullopt, unitOnly, unitOnly},
        {"a unit on the followed display", "B", unitOnly, PlacementOverride{"B", std::nullopt, 40}},
        {"automation's display wins", "B", onA, onA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> told;
        PlacementSlots slots({[&](const std::optional<PlacementOverride>&) { told.push_back("board"); },
                              [&](const std::optional<PlacementOverride>& placement) {
                                  told.push_back("pill");
                                  EXPECT_EQ(placement, slots.merged());
                              }});
        slots.setFollowed(c.follow);
        slots.setAutomation(c.automation);
        EXPECT_EQ(slots.merged(), c.merged);
        EXPECT_EQ(told, (std::vector<std::string>{"board", "pill", "board", "pill"}));
    }
}

// The desktop's announcements, sent by the test.
class ScriptedWorkspace final : public WorkspaceEvents {
public:
    int observe(WorkspaceEvent, std::function<void()> handler) override {
        handlers.emplace(++last, std::move(handler));
        return last;
    }
    void removeObserver(int token) override { handlers.erase(token); }
    void announce() {
        auto copy = handlers;
        for (auto& [token, handler] : copy)
            handler();
    }
    std::map<int, std::function<void()>> handlers;
    int last = 0;
};

TEST_F(ProductTest, TheStartFollowsTheActiveDisplayAndFadesAsTheSettingsSay) {
    OverlaySettings settings = store->value();
    settings.followsActiveDisplay = true;
    settings.idleFadeSeconds = 5.0;
    ASSERT_TRUE(store->setValue(settings));

    ScriptedWorkspace workspace;
    ScreenRect front{1950, 100, 400, 300};  // on the right-hand display, in the window server's space
    auto withProduct = parts();
    ProductParts product;
    product.preferences = &preferences;
    product.clock = [this] { return now; };
    product.workspace = &workspace;
    product.ownPID = 10;
    product.displayFollow.frontmostPID = [] { return std::optional<int32_t>(77); };
    product.displayFollow.windowBounds = [&](int32_t) { return std::optional<ScreenRect>(front); };
    product.displayFollow.displays = [] {
        return std::vector<DisplayInfo>{{"A", ScreenRect{0, 0, 1920, 1080}, true, 1},
                                        {"B", ScreenRect{1920, 0, 1920, 1080}, false, 1}};
    };
    product.displayFollow.primaryHeight = [] { return 1080.0; };
    withProduct.product = product;
    wiring = std::make_unique<AppWiring>(std::move(withProduct));
    EXPECT_TRUE(board->placements.empty());

    wiring->start();
    EXPECT_EQ(store->value().idleFadeSeconds, 5.0);
    EXPECT_TRUE(store->value().followsActiveDisplay);
    EXPECT_EQ(board->idleFade, 5.0);
    ASSERT_FALSE(board->placements.empty());
    EXPECT_EQ(board->placements.back(), (PlacementOverride{"B", std::nullopt, std::nullopt}));

    front = ScreenRect{200, 100, 400, 300};
    workspace.announce();
    EXPECT_EQ(board->placements.back(), (PlacementOverride{"A", std::nullopt, std::nullopt}));
    EXPECT_EQ(wiring->product()->followPlacement(), (PlacementOverride{"A", std::nullopt, std::nullopt}));
    wiring.reset();  // before the workspace it listens to
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

// The General pane's changes take effect on the running overlay at once, and the login item it drives is
// the one the launch hands over.
TEST_F(ProductTest, TheGeneralPaneChangesTheRunningOverlayAtOnce) {
    MemoryLoginItem login;
    ScriptedWorkspace workspace;
    auto withProduct = parts();
    ProductParts product;
    product.preferences = &preferences;
    product.loginItem = &login;
    product.clock = [this] { return now; };
    product.workspace = &workspace;
    product.displayFollow.frontmostPID = [] { return std::optional<int32_t>(77); };
    product.displayFollow.windowBounds = [](int32_t) {
        return std::optional<ScreenRect>(ScreenRect{1950, 100, 4, 3});
    };
    product.displayFollow.displays = [] {
        return std::vector<DisplayInfo>{{"A", ScreenRect{0, 0, 1920, 1080}, true, 1},
                                        {"B", ScreenRect{1920, 0, 1920, 1080}, false, 1}};
    };
    product.displayFollow.primaryHeight = [] { return 1080.0; };
    withProduct.product = product;
    wiring = std::make_unique<AppWiring>(std::move(withProduct));
    wiring->start();
    EXPECT_EQ(
        wiring->settingsModel().panes(),
        (std::vector<SettingsPane>{SettingsPane::general, SettingsPane::keyboard, SettingsPane::pill,
                                   SettingsPane::shortcuts, SettingsPane::automation, SettingsPane::about}));

    auto* general = dynamic_cast<GeneralPaneModel*>(wiring->settingsModel().model(SettingsPane::general));
    ASSERT_NE(general, nullptr);
    general->setIdleFadeSeconds(10.0);
    EXPECT_EQ(board->idleFade, 10.0);
    EXPECT_EQ(store->value().idleFadeSeconds, 10.0);
    EXPECT_TRUE(board->placements.empty());
    general->setFollowsActiveDisplay(true);
    ASSERT_FALSE(board->placements.empty());
    EXPECT_EQ(board->placements.back(), (PlacementOverride{"B", std::nullopt, std::nullopt}));

    general->setOpensAtLogin(true);
    EXPECT_EQ(login.current, LoginItemStatus::on);
    general->setShowsMenuBarIcon(false);
    EXPECT_FALSE(preferences.value().showsMenuBarIcon);
    EXPECT_FALSE(wiring->statusMenu().isInstalled());
    wiring.reset();  // before the workspace it follows
}

}  // namespace
}  // namespace orvanta::testing
