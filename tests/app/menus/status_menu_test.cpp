#include "app/menus/status_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

#include "app/menus/theme_menu.h"
#include "app/overlay/coordinator_fixture.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

// The titles of a menu's visible items, separators as "-", titled sections as "[title]".
std::vector<std::string> titles(const QMenu& menu) {
    std::vector<std::string> out;
    for (const QAction* item : menu.actions()) {
        if (!item->isVisible())
            continue;
        if (item->isSeparator())
            out.push_back(item->text().isEmpty() ? "-" : "[" + item->text().toStdString() + "]");
        else
            out.push_back(item->text().toStdString());
    }
    return out;
}

QAction* find(const QMenu& menu, const QString& title) {
    for (QAction* item : menu.actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

QMenu& submenu(const QMenu& menu, const QString& title) {
    QAction* item = find(menu, title);
    EXPECT_NE(item, nullptr) << title.toStdString();
    return *item->menu();
}

class FakeStatusBar final : public StatusBarHosting {
public:
    QObject* addItem(QMenu& menu) override {
        ++adds;
        shown = &menu;
        return &handle;
    }
    void removeItem(QObject* item) override {
        EXPECT_EQ(item, &handle);
        ++removes;
        shown = nullptr;
    }
    void updateBeforeHostsRead(std::function<void()> given) override { update = std::move(given); }
    QObject handle;
    std::function<void()> update;
    QMenu* shown = nullptr;
    int adds = 0;
    int removes = 0;
};

class FixedPolicy final : public VisibilityPolicy {
public:
    bool isShown(bool personVisible) override { return forceShown || personVisible; }
    bool personToggled(bool personVisible) override { return !personVisible; }
    bool forceShown = false;
};

const UUID layerA = *UUID::parse("11111111-1111-4111-8111-111111111111");
const UUID profileA = *UUID::parse("22222222-2222-4222-8222-222222222222");

class StatusMenuTest : public testing::CoordinatorTest {
protected:
    void SetUp() override { make(); }

    // Every handler given, and a record of what was called.
    StatusMenuParts allParts() {
        StatusMenuParts parts;
        parts.onClickToType = [this] { calls.push_back("clickToType"), clickToTypeOn = !clickToTypeOn; };
        parts.onPerformanceReport = [this] { calls.push_back("performance"); };
        parts.onMenuOpen = [this] { calls.push_back("open"); };
        parts.isClickToTypeOn = [this] { return clickToTypeOn; };
        parts.canClickToType = [this] { return canClickToType; };
        parts.cheatsheetApp = [this] { return cheatsheetApp; };
        parts.onCheatsheetList = [this] { calls.push_back("list"); };
        parts.onExportCheatsheet = [this] { calls.push_back("export"); };
        parts.cheatsheetTarget = [this] { return target; };
        parts.onEditCheatsheet = [this](const std::optional<AppCandidate>& app) {
            calls.push_back("edit " + (app ? app->name : std::string("none")));
        };
        parts.onSettings = [this] { calls.push_back("settings"); };
        parts.layers = [this] { return layers; };
        parts.onToggleLayer = [this](const UUID& id) { calls.push_back("layer " + id.string()); };
        parts.onAddAppsLayer = [this] { calls.push_back("addAppsLayer"); };
        parts.onEditLayers = [this] { calls.push_back("editLayers"); };
        parts.profiles = [this] { return profiles; };
        parts.onChooseProfile = [this](const UUID& id) { calls.push_back("profile " + id.string()); };
        parts.onEditProfiles = [this] { calls.push_back("editProfiles"); };
        parts.keyEquivalents = [this] { return keys; };
        parts.statusBar = &bar;
        parts.onQuit = [this] { calls.push_back("quit"); };
        return parts;
    }

    std::vector<std::string> calls;
    bool clickToTypeOn = false;
    bool canClickToType = true;
    std::optional<std::string> cheatsheetApp;
    std::optional<AppCandidate> target;
    std::vector<LayerMenuItem> layers;
    std::vector<ProfileMenuItem> profiles;
    std::map<AppCommand, Combo> keys;
    FakeStatusBar bar;
};

TEST_F(StatusMenuTest, ItemsOfOtherPartsAndProfilesLandAtTheirAnchors) {
    StatusMenu menu(*coordinator, allParts());
    ThemeMenu themes(
        *coordinator, [] { return ThemeMenuContent::builtInsOnly(); }, [] {});
    themes.install(menu);
    auto item = [&](const char* title) { return new QAction(title, &menu); };
    menu.add({item("Pause")}, StatusMenu::Anchor::afterCheatsheetItems, nullptr);
    menu.add({item("Spotlight")}, StatusMenu::Anchor::afterClickToType, nullptr);
    menu.add({item("After Theme 1"), item("After Theme 2")}, StatusMenu::Anchor::afterShow, nullptr);
    menu.add({item("After Theme 3")}, StatusMenu::Anchor::afterShow, nullptr);
    menu.add({item("Before Settings")}, StatusMenu::Anchor::beforeSettings, nullptr);
    menu.add({item("Before Quit")}, StatusMenu::Anchor::beforeQuit, nullptr);

    const std::vector<std::string> withoutProfiles{"Hide Overlay",
                                                   "Click to Type",
                                                   "Spotlight",
                                                   "-",
                                                   "Cheatsheet List…",
                                                   "Edit Cheatsheet…",
                                                   "Export Cheatsheet…",
                                                   "Layers",
                                                   "Pause",
                                                   "-",
                                                   "Show",
                                                   "Theme",
                                                   "After Theme 1",
                                                   "After Theme 2",
                                                   "After Theme 3",
                                                   "Keyboard",
                                                   "Size",
                                                   "-",
                                                   "Theme Studio…",
                                                   "Before Settings",
                                                   "Settings…",
                                                   "Before Quit",
                                                   "-",
                                                   "Quit Orvanta"};
    menu.menuWillOpen();
    EXPECT_EQ(titles(menu.menu()), withoutProfiles);

    // The profile section sits above everything placed before Settings, and goes again with the profiles.
    profiles = {{profileA, "Work", true, std::nullopt}};
    menu.menuWillOpen();
    std::vector<std::string> withProfiles = withoutProfiles;
    const auto studio = std::find(withProfiles.begin(), withProfiles.end(), "Theme Studio…");
    withProfiles.insert(studio, {"[Profile]", "Work", "Edit Profiles…", "-"});
    EXPECT_EQ(titles(menu.menu()), withProfiles);
    EXPECT_TRUE(find(menu.menu(), "Work")->isChecked());
    find(menu.menu(), "Work")->trigger();
    EXPECT_EQ(calls.back(), "profile " + profileA.string());

    profiles.clear();
    menu.menuWillOpen();
    EXPECT_EQ(titles(menu.menu()), withoutProfiles);

    // Holding Alt shows the performance report in place of Quit.
    menu.showAlternates(true);
    EXPECT_EQ(titles(menu.menu()).back(), "Performance Report…");
    menu.performanceItem()->trigger();
    EXPECT_EQ(calls.back(), "performance");
}

TEST_F(StatusMenuTest, OpeningRunsTheMenusOwnRefreshThenTheOtherPartsHandlers) {
    StatusMenu menu(*coordinator, allParts());
    menu.add({new QAction("A", &menu)}, StatusMenu::Anchor::beforeQuit, [this] { calls.push_back("a"); });
    menu.add({new QAction("B", &menu)}, StatusMenu::Anchor::afterShow, [this] { calls.push_back("b"); });
    Q_EMIT menu.menu().aboutToShow();
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "a", "b"}));
}

TEST_F(StatusMenuTest, LayersSubmenu) {
    layers = {{layerA, "Apps", true}};
    StatusMenu menu(*coordinator, allParts());
    EXPECT_EQ(titles(menu.layersMenu()),
              (std::vector<std::string>{"Apps", "-", "Add Apps Layer", "Edit Layers…"}));
    EXPECT_TRUE(find(menu.layersMenu(), "Apps")->isChecked());
    find(menu.layersMenu(), "Apps")->trigger();
    EXPECT_EQ(calls.back(), "layer " + layerA.string());

    layers.clear();
    menu.menuWillOpen();
    EXPECT_EQ(titles(menu.layersMenu()), (std::vector<std::string>{"Add Apps Layer", "Edit Layers…"}));
    EXPECT_TRUE(find(menu.layersMenu(), "Edit Layers…")->isEnabled());

    // Without a layer editing model: no layers, and both items disabled.
    StatusMenuParts bare = allParts();
    bare.layers = nullptr;
    bare.onToggleLayer = nullptr;
    bare.onAddAppsLayer = nullptr;
    bare.onEditLayers = nullptr;
    StatusMenu withoutLayers(*coordinator, std::move(bare));
    withoutLayers.menuWillOpen();
    EXPECT_EQ(titles(withoutLayers.layersMenu()),
              (std::vector<std::string>{"Add Apps Layer", "Edit Layers…"}));
    EXPECT_FALSE(find(withoutLayers.layersMenu(), "Add Apps Layer")->isEnabled());
    EXPECT_FALSE(find(withoutLayers.layersMenu(), "Edit Layers…")->isEnabled());
}

TEST_F(StatusMenuTest, ClickToTypeIsOfferedOnlyWhereItCanWorkAndCanAlwaysBeTurnedOff) {
    const struct {
        bool on;
        bool visible;
        OverlayMode mode;
        bool can;
        bool enabled;
    } cases[] = {
        {false, true, OverlayMode::both, true, true},   {false, true, OverlayMode::keyboard, true, true},
        {false, true, OverlayMode::pill, true, false},  {false, false, OverlayMode::both, true, false},
        {false, true, OverlayMode::both, false, false}, {true, false, OverlayMode::pill, false, true},
    };
    for (const auto& c : cases) {
        OverlaySettings settings;
        settings.visible = c.visible;
        settings.mode = c.mode;
        make(settings);
        clickToTypeOn = c.on;
        canClickToType = c.can;
        StatusMenu menu(*coordinator, allParts());
        menu.menuWillOpen();
        EXPECT_EQ(menu.clickToTypeItem()->isEnabled(), c.enabled)
            << c.on << c.visible << rawValue(c.mode) << c.can;
        EXPECT_EQ(menu.clickToTypeItem()->isChecked(), c.on);
    }

    // Without a handler the item stays disabled.
    StatusMenuParts parts = allParts();
    parts.onClickToType = nullptr;
    StatusMenu menu(*coordinator, std::move(parts));
    menu.menuWillOpen();
    EXPECT_FALSE(menu.clickToTypeItem()->isEnabled());
}

TEST_F(StatusMenuTest, CheatsheetItemsNameTheApplication) {
    StatusMenu menu(*coordinator, allParts());
    menu.menuWillOpen();
    EXPECT_FALSE(menu.exportItem()->isEnabled());
    EXPECT_EQ(menu.exportItem()->text(), "Export Cheatsheet…");
    menu.editItem()->trigger();
    EXPECT_EQ(calls.back(), "edit none");

    cheatsheetApp = "Text Editor";
    target = AppCandidate{"org.gnome.TextEditor", "Text Editor", std::nullopt, std::nullopt};
    menu.menuWillOpen();
    EXPECT_TRUE(menu.exportItem()->isEnabled());
    EXPECT_EQ(menu.exportItem()->text(), "Export Cheatsheet for Text Editor…");
    EXPECT_EQ(menu.editItem()->text(), "Edit Cheatsheet for Text Editor…");
    menu.editItem()->trigger();
    EXPECT_EQ(calls.back(), "edit Text Editor");
}

TEST_F(StatusMenuTest, TheFirstItemFollowsWhatIsOnScreen) {
    auto policy = std::make_shared<FixedPolicy>();
    OverlaySettings hidden;
    hidden.visible = false;
    make(hidden, policy);
    StatusMenu menu(*coordinator, allParts());
    menu.menuWillOpen();
    EXPECT_EQ(menu.toggleItem()->text(), "Show Overlay");
    // The person hid it, but the screen is being recorded and the policy shows it.
    policy->forceShown = true;
    menu.menuWillOpen();
    EXPECT_EQ(menu.toggleItem()->text(), "Hide Overlay");

    policy->forceShown = false;
    menu.toggleItem()->trigger();
    EXPECT_TRUE(store->value().visible);
    EXPECT_EQ(menu.toggleItem()->text(), "Hide Overlay");
}

TEST_F(StatusMenuTest, ChoicesSelectOnTheCoordinatorAndMarkTheCurrentOne) {
    OverlaySettings settings;
    settings.model = KeyboardModel::tenkeyless;
    settings.standard = StandardChoice::iso;
    settings.mode = OverlayMode::keyboard;
    make(settings);
    StatusMenu menu(*coordinator, allParts());
    auto marked = [&](const char* title) {
        std::vector<std::string> on;
        for (const QAction* item : submenu(menu.menu(), title).actions())
            if (item->isChecked())
                on.push_back(item->text().toStdString());
        return on;
    };
    // The boards come in two groups under headings, so that the two tenkeyless boards are told apart.
    EXPECT_EQ(titles(submenu(menu.menu(), "Keyboard")),
              (std::vector<std::string>{"Automatic", "[PC Keyboards]", "PC Laptop", "PC Tenkeyless",
                                        "PC Full Size with Numeric Keypad", "[Mac Keyboards]", "MacBook",
                                        "Magic Keyboard", "Magic Keyboard with Numeric Keypad", "Tenkeyless",
                                        "-", "[Layout]", "Automatic", "ANSI", "ISO", "JIS"}));
    EXPECT_EQ(marked("Show"), (std::vector<std::string>{"Keyboard Only"}));
    EXPECT_EQ(marked("Keyboard"), (std::vector<std::string>{"Tenkeyless", "ISO"}));

    find(submenu(menu.menu(), "Keyboard"), "Automatic")->trigger();  // the model's
    EXPECT_EQ(store->value().model, std::nullopt);
    EXPECT_EQ(marked("Keyboard"), (std::vector<std::string>{"Automatic", "ISO"}));

    submenu(menu.menu(), "Keyboard").actions().back()->trigger();  // JIS
    EXPECT_EQ(store->value().standard, StandardChoice::jis);

    find(submenu(menu.menu(), "Show"), "Keyboard and Pill")->trigger();
    EXPECT_EQ(store->value().mode, OverlayMode::both);
    EXPECT_EQ(marked("Show"), (std::vector<std::string>{"Keyboard and Pill"}));

    find(submenu(menu.menu(), "Size"), "Large")->trigger();
    EXPECT_EQ(store->value().bothUnit, 48);
    EXPECT_EQ(marked("Size"), (std::vector<std::string>{"Large"}));
    coordinator->selectUnit(40);
    menu.menuWillOpen();
    EXPECT_TRUE(marked("Size").empty());
}

// Every item of the menu and its submenus, submenus' own items included.
std::vector<QAction*> allItems(const QMenu& menu) {
    std::vector<QAction*> items;
    for (QAction* item : menu.actions()) {
        items.push_back(item);
        if (item->menu() != nullptr)
            for (QAction* inner : allItems(*item->menu()))
                items.push_back(inner);
    }
    return items;
}

// The hot keys in force show after a tab, written as the rest of the program writes them; nothing in the
// menu carries a toolkit shortcut, which the menu would write in its own order and which a popped-up
// menu never answers.
TEST_F(StatusMenuTest, OnlyTheHotKeysInForceShowWrittenAsEverywhereElse) {
    const UUID profileB = *UUID::parse("33333333-3333-4333-8333-333333333333");
    profiles = {{profileA, "Talk", true, Combo(KeyModifiers::control | KeyModifiers::command, KeyID::keyP)},
                {profileB, "Quiet", false, std::nullopt}};
    StatusMenu menu(*coordinator, allParts());
    keys = {{AppCommand::showHide,
             Combo(KeyModifiers::control | KeyModifiers::option | KeyModifiers::command, KeyID::keyK)},
            {AppCommand::clickToType, Combo(KeyModifiers::control | KeyModifiers::shift, KeyID::f5)}};
    menu.menuWillOpen();
    EXPECT_EQ(menu.toggleItem()->text(), "Hide Overlay\tCtrl+Alt+Super+K");
    EXPECT_EQ(menu.clickToTypeItem()->text(), "Click to Type\tCtrl+Shift+F5");
    EXPECT_NE(find(menu.menu(), "Talk\tCtrl+Super+P"), nullptr);
    EXPECT_NE(find(menu.menu(), "Quiet"), nullptr);
    for (QAction* item : {menu.settingsItem(), menu.quitItem(), menu.performanceItem()})
        EXPECT_FALSE(item->text().contains('\t')) << item->text().toStdString();
    for (const QAction* item : allItems(menu.menu()))
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();

    // A key that types nothing leaves no stale shortcut behind.
    keys = {{AppCommand::showHide, Combo(KeyModifiers::control, KeyID::shiftLeft)}};
    menu.toggleItem()->trigger();
    menu.menuWillOpen();
    EXPECT_EQ(menu.toggleItem()->text(), "Show Overlay");
    EXPECT_EQ(menu.clickToTypeItem()->text(), "Click to Type");
}

TEST_F(StatusMenuTest, TheStatusItemIsAddedOnceAndRemovedOnce) {
    StatusMenu menu(*coordinator, allParts());
    EXPECT_FALSE(menu.isInstalled());
    menu.setInstalled(true);
    menu.install();
    EXPECT_EQ(bar.adds, 1);
    EXPECT_EQ(bar.shown, &menu.menu());
    menu.setInstalled(false);
    menu.setInstalled(false);
    EXPECT_EQ(bar.removes, 1);
    menu.setInstalled(true);
    EXPECT_EQ(bar.adds, 2);
    EXPECT_TRUE(menu.isInstalled());

    StatusMenuParts parts = allParts();
    parts.statusBar = nullptr;
    StatusMenu trayless(*coordinator, std::move(parts));
    trayless.install();
    EXPECT_FALSE(trayless.isInstalled());
}

TEST(SystemStatusBar, RemovingAndAddingAgainShowsTheSameItem) {
    SystemStatusBar bar([] { return true; });
    QMenu menu;
    QObject* first = bar.addItem(menu);
    QSystemTrayIcon* icon = bar.item();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->contextMenu(), &menu);
    EXPECT_TRUE(icon->isVisible());
    bar.removeItem(first);
    EXPECT_FALSE(icon->isVisible());
    bar.removeItem(nullptr);
    EXPECT_EQ(bar.addItem(menu), first);
    EXPECT_EQ(bar.item(), icon);
    EXPECT_TRUE(icon->isVisible());
}

// Without a tray host the item waits for one; a host that appears while the item is not wanted makes
// nothing.
TEST(SystemStatusBar, WithoutAHostTheItemComesWhenOneAppears) {
    SystemStatusBar bar([] { return false; });
    QMenu menu;
    QObject* handle = bar.addItem(menu);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(bar.item(), nullptr);
    bar.removeItem(handle);
    bar.hostAppeared();
    EXPECT_EQ(bar.item(), nullptr);

    // The menu is brought up to date before each host reads it: the first, and a restarted one.
    int updates = 0;
    bar.updateBeforeHostsRead([&] { ++updates; });
    EXPECT_EQ(bar.addItem(menu), handle);
    bar.hostAppeared();
    ASSERT_NE(bar.item(), nullptr);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(bar.item()->contextMenu(), &menu);
    EXPECT_TRUE(bar.item()->isVisible());
    bar.hostAppeared();  // a later host: the toolkit's to dock with
    EXPECT_EQ(updates, 2);
    bar.removeItem(handle);
    EXPECT_FALSE(bar.item()->isVisible());
}

// A tray that draws the menu itself reads the items when it takes the icon: what changed since the menu
// last opened (here a profile) is in them before it does, not only once the menu opens.
TEST_F(StatusMenuTest, TheMenuIsUpToDateBeforeATrayReadsIt) {
    StatusMenu menu(*coordinator, allParts());
    menu.install();
    ASSERT_TRUE(bar.update);
    profiles = {{profileA, "Work", true, std::nullopt}};
    bar.update();
    EXPECT_NE(find(menu.menu(), "Work"), nullptr);
    // Opening again with nothing changed keeps every item, as a tray that read them expects.
    const QList<QAction*> before = menu.menu().actions();
    menu.menuWillOpen();
    EXPECT_EQ(menu.menu().actions(), before);
}

class ThemeMenuTest : public testing::CoordinatorTest {
protected:
    void SetUp() override { make(); }

    std::vector<std::string> marked(const QMenu& menu) {
        std::vector<std::string> on;
        for (const QAction* group : menu.actions()) {
            if (group->isChecked())
                on.push_back(group->text().toStdString());
            if (group->menu() != nullptr)
                for (const QAction* item : group->menu()->actions())
                    if (item->isChecked())
                        on.push_back(group->text().toStdString() + "/" + item->text().toStdString());
        }
        return on;
    }
};

TEST_F(ThemeMenuTest, FamiliesWithTheOwnThemesFirstAndTheCurrentOneMarked) {
    ThemeMenuContent content = ThemeMenuContent::builtInsOnly();
    ThemeMenu menu(
        *coordinator, [&] { return content; }, nullptr);
    EXPECT_EQ(titles(menu.themeMenu()), (std::vector<std::string>{"Laptop", "Minimal", "Mechanical", "Glass",
                                                                  "Colour", "Neon", "Fun"}));
    EXPECT_EQ(marked(menu.themeMenu()), (std::vector<std::string>{"Laptop", "Laptop/Space Black"}));
    EXPECT_FALSE(menu.studioItem()->isEnabled());

    Theme own = *BuiltInThemes::theme("space-black");
    own.id = "my-theme";
    own.name = "My Theme";
    library[own.id] = own;
    content.mine = {{own.id, own.name}};
    menu.themesChanged();
    EXPECT_EQ(titles(menu.themeMenu()),
              (std::vector<std::string>{"Mine", "-", "Laptop", "Minimal", "Mechanical", "Glass", "Colour",
                                        "Neon", "Fun"}));

    // Picking moves the marks at once.
    find(*find(menu.themeMenu(), "Mine")->menu(), "My Theme")->trigger();
    EXPECT_EQ(store->value().themeID, "my-theme");
    EXPECT_EQ(marked(menu.themeMenu()), (std::vector<std::string>{"Mine", "Mine/My Theme"}));

    // An id that names no entry marks nothing.
    content.mine.clear();
    menu.themesChanged();
    EXPECT_TRUE(marked(menu.themeMenu()).empty());
}

TEST_F(ThemeMenuTest, TheStudioItemOpensTheStudioAndTheListRefillsWhenTheMenuOpens) {
    int studio = 0;
    ThemeMenuContent content{{{"Apple", {{"space-black", "Space Black"}}}}, {}};
    ThemeMenu menu(
        *coordinator, [&] { return content; }, [&] { ++studio; });
    StatusMenu status(*coordinator, StatusMenuParts{});
    menu.install(status);
    EXPECT_TRUE(menu.studioItem()->isEnabled());
    menu.studioItem()->trigger();
    EXPECT_EQ(studio, 1);

    content.families.push_back({"Neon", {}});
    status.menuWillOpen();
    EXPECT_EQ(titles(menu.themeMenu()), (std::vector<std::string>{"Apple", "Neon"}));
    EXPECT_TRUE(find(menu.themeMenu(), "Neon")->menu()->actions().isEmpty());
    // Status items without a handler are disabled, but the theme items are the theme menu's own.
    EXPECT_FALSE(status.settingsItem()->isEnabled());
    EXPECT_TRUE(find(status.menu(), "Theme")->isEnabled());
}

class X11ThemeMenu : public testing::CoordinatorTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        make();
    }

    // Opens the submenu of `item` in `menu` from the keyboard, as a person would, and waits until it shows.
    static QMenu* openSubmenu(QMenu& menu, QAction* item) {
        menu.setActiveAction(item);
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &right);
        QMenu* submenu = item->menu();
        if (submenu == nullptr || !testing::runEventsUntil([&] { return submenu->isVisible(); }))
            return nullptr;
        return submenu;
    }
};

// Near the right edge of the screen the Theme submenu opens to the left of the menu; a family's menu
// then opens further left, clear of both, not over the menu's own items.
TEST_F(X11ThemeMenu, AFamilyOpensClearOfTheThemeMenuAndTheMenuNearTheRightEdge) {
    StatusMenu status(*coordinator, StatusMenuParts{});
    ThemeMenu themes(
        *coordinator, [] { return ThemeMenuContent::builtInsOnly(); }, [] {});
    themes.install(status);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMenu& menu = status.menu();
    menu.popup(QPoint(screen.right() - 2, screen.top() + 40));
    ASSERT_TRUE(testing::runEventsUntil([&] { return menu.isVisible(); }));
    QMenu* theme = openSubmenu(menu, themes.themeItem());
    ASSERT_NE(theme, nullptr);
    ASSERT_LE(theme->geometry().right(), menu.geometry().left()) << "the Theme submenu opened to the right";
    ASSERT_FALSE(theme->actions().isEmpty());
    QMenu* family = openSubmenu(*theme, theme->actions().front());
    ASSERT_NE(family, nullptr);
    EXPECT_FALSE(family->geometry().intersects(menu.geometry()));
    EXPECT_FALSE(family->geometry().intersects(theme->geometry()));
    EXPECT_GE(family->geometry().left(), screen.left());
    menu.close();
}

}  // namespace
}  // namespace orvanta
