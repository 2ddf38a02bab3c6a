#include "app/wiring/app_wiring.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/overlay/overlay_controller.h"
#include "app/overlay/screen_space.h"
#include "app/profiles/profile_controller_shortcuts.h"
#include "app/profiles/profile_sections.h"
#include "app/profiles/profiles_pane.h"
#include "app/settings/about/about_pane.h"
#include "app/settings/general/general_pane.h"
#include "app/settings/keyboard/keyboard_pane.h"
#include "app/settings/layers/layers_pane.h"
#include "app/settings/pill/pill_pane.h"
#include "app/settings/presentation/presentation_panes.h"
#include "app/settings/shortcuts/shortcuts_pane.h"
#include "app/shell/display_screens.h"
#include "app/wiring/update_menu_items.h"
#include "core/brand.h"
#include "core/catalogue/built_in_themes.h"
#include "core/combos/key_modifiers.h"
#include "core/geometry/keyboard_model.h"
#include "core/log/log.h"

namespace orvanta {

namespace {

const Logger& appWiringLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

// The status item as the General settings show and remove it; the menu is made after the panes.
class LateStatusItem final : public StatusItemControl {
public:
    explicit LateStatusItem(std::function<StatusMenu*()> menu) : menu_(std::move(menu)) {}
    void setInstalled(bool installed) override {
        if (StatusMenu* menu = menu_())
            menu->setInstalled(installed);
    }

private:
    std::function<StatusMenu*()> menu_;
};

// What the cheatsheet list reads: the shortcut book once it has its sources; without them the
// application in front, with none of its shortcuts known.
class FrontAppListBook final : public CheatsheetListBook {
public:
    FrontAppListBook(std::weak_ptr<FrontAppTracker> frontApps, std::weak_ptr<const ShortcutBook> book)
        : frontApps_(std::move(frontApps)), book_(std::move(book)) {}

    AppShortcuts current() const override {
        if (auto book = book_.lock())
            return book->current();
        const auto app = frontApp();
        if (!app)
            return AppShortcuts(std::nullopt, std::string(SystemShortcutIndex::group), {}, {},
                                CommandKeyMap::us());
        return AppShortcuts(app->bundleID, app->name, {}, {}, CommandKeyMap::us());
    }
    std::optional<FrontApp> frontApp() const override {
        if (auto book = book_.lock())
            return book->frontApp();
        auto tracker = frontApps_.lock();
        return tracker ? tracker->current() : std::nullopt;
    }
    bool isReadingMenus() const override {
        auto book = book_.lock();
        return book && book->isReadingMenus();
    }
    bool lacksMenuBridge() const override {
        auto book = book_.lock();
        return book && book->lacksMenuBridge();
    }
    // The book lives as long as the wiring, which outlives the list.
    const SystemShortcutIndex& system() const override {
        auto book = book_.lock();
        return book ? book->system() : system_;
    }

private:
    std::weak_ptr<FrontAppTracker> frontApps_;
    std::weak_ptr<const ShortcutBook> book_;
    SystemShortcutIndex system_;
};

}  // namespace

const std::vector<AppWiring::OwnHotKey>& AppWiring::ownHotKeyTable() {
    static const std::vector<OwnHotKey> table{
        {HotKeyCombo::showHide, "could not register Control Alt Super K"},
        {HotKeyCombo::clickToType, "could not register Control Alt Super T; Click to Type stays in the menu"},
    };
    return table;
}

std::string AppWiring::clickToTypeNotice(const std::optional<std::string>& appName) {
    return "Click a key to type it in " + appName.value_or("the app in front") +
           ". Click the button again to stop.";
}

std::optional<Theme> AppWiring::builtInTheme(const std::string& id) {
    if (const Theme* theme = BuiltInThemes::theme(id))
        return *theme;
    return std::nullopt;
}

AppWiring::AppWiring(Parts parts) : parts_(std::move(parts)) {
    if (parts_.shortcuts && parts_.commandKeyMaps) {
        auto [layout, ascii] = parts_.commandKeyMaps();
        shortcutBook_ = ShortcutBook::make(*parts_.shortcuts, std::move(layout), std::move(ascii));
        book_ = shortcutBook_;
    } else {
        // Without the book's sources, faces show plain keys and the pill names no shortcut.
        book_ = std::make_shared<EmptyShortcutBookReader>();
    }
    if (parts_.makeAppWatcher) {
        // The watch reports from its own thread; the book hears of it on the main thread.
        std::weak_ptr<ShortcutBook> weakBook = shortcutBook_;
        auto toMain = parts_.toMain;
        appWatcher_ = parts_.makeAppWatcher([weakBook, toMain](int32_t pid) {
            if (!toMain)
                return;
            toMain([weakBook, pid] {
                if (auto book = weakBook.lock())
                    book->menusMayHaveChanged(pid);
            });
        });
    }

    CoordinatorParts coordinatorParts;
    coordinatorParts.surface = parts_.overlay;
    coordinatorParts.settings = parts_.settings;
    coordinatorParts.scheduler = parts_.keyScheduler;
    coordinatorParts.transactions = parts_.transactions;
    coordinatorParts.clock = parts_.clock;
    coordinatorParts.isKeyDown = parts_.isKeyDown;
    coordinatorParts.legendsProvider = parts_.legends;
    coordinatorParts.typingInForce = parts_.typingInForce;
    coordinatorParts.standardProvider = parts_.standard;
    coordinatorParts.isLaptop = parts_.isLaptop;
    coordinatorParts.capsLockOn = parts_.capsLockOn;
    coordinatorParts.uptimeNs = parts_.uptimeNs;
    coordinatorParts.secureInputOn = parts_.secureInputOn;
    coordinatorParts.resolveTheme = builtInTheme;
    if (parts_.themeLibrary)
        coordinatorParts.resolveTheme = [library = std::weak_ptr<ThemeLibrary>(parts_.themeLibrary)](
                                            const std::string& id) -> std::optional<Theme> {
            if (auto held = library.lock())
                return held->themeToShow(id);
            return builtInTheme(id);
        };
    // The board knows of the pill before the coordinator shows it, so that it is placed and painted
    // once, at its final size.
    parts_.overlay->setDocksPill(parts_.pill != nullptr);
    coordinator_ = std::make_shared<Coordinator>(std::move(coordinatorParts));

    tap_ = parts_.makeTap(weakly([](AppWiring& self, const KeyEvent& event) { self.keyEvent(event); }),
                          weakly([](AppWiring& self) { self.coordinator_->resetKeys(); }));

    if (parts_.inputSource)
        parts_.inputSource->onChange = weakly([](AppWiring& self) { self.inputSourceChanged(); });

    // The board's own events.
    OverlaySurface& board = *parts_.overlay;
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
    board.onUnitChosen = [weakCoordinator](double unit) {
        if (auto coordinator = weakCoordinator.lock())
            coordinator->selectUnit(unit);
    };
    board.onBoardFrameChange = [weakCoordinator, standAside = weakly([](AppWiring& self) {
                                                     self.ownWindowInFrontChanged();
                                                 })](const ScreenRect& frame) {
        if (auto coordinator = weakCoordinator.lock())
            coordinator->boardFrameChanged(frame);
        // A board made larger may come over the window in front.
        standAside();
    };
    board.onKeyClicked = [weakCoordinator](KeyID key, uint64_t flags, bool isRepeat) {
        if (auto coordinator = weakCoordinator.lock())
            coordinator->clicked(key, flags, isRepeat);
    };
    coordinator_->boardFrameChanged(board.boardFrame());
    coordinator_->attach(book_);
    // The settings window, its host and its panes.
    settingsModel_ = std::make_unique<SettingsModel>(*coordinator_);
    settingsHost_ = parts_.settingsHost;
    if (!settingsHost_) {
        std::weak_ptr<FrontAppTracker> frontApps = parts_.frontApps;
        settingsHost_ = std::make_shared<LiveSettingsHost>(
            [frontApps]() -> std::optional<int32_t> {
                auto tracker = frontApps.lock();
                if (!tracker || !tracker->current())
                    return std::nullopt;
                return tracker->current()->pid;
            },
            parts_.activateApp);
    }
    settingsWindow_ = std::make_unique<SettingsWindowController>(*settingsModel_, *settingsHost_,
                                                                 parts_.settingsFrames, parts_.windowRelease);
    // The settings open where the always-on-top board and pill leave room.
    settingsWindow_->overlayFrame = [weakCoordinator, board = parts_.overlay,
                                     pill = parts_.pill]() -> std::optional<QRect> {
        auto coordinator = weakCoordinator.lock();
        if (!coordinator || !coordinator->isVisible())
            return std::nullopt;
        // All the board takes: the grip rises above its top edge.
        QRectF frame;
        if (coordinator->showsBoard())
            frame = ScreenSpace::toQt(board->occupiedFrame());
        if (pill)
            if (const auto occupied = pill->occupiedFrame())
                frame |= ScreenSpace::toQt(*occupied);
        if (frame.isEmpty())
            return std::nullopt;
        return frame.toAlignedRect();
    };
    if (shortcutBook_ && parts_.sheetEditing && parts_.shortcuts)
        buildSheetEditing();
    coordinator_->ownWindowIsKey =
        weaklyAnswering([](const AppWiring& self) { return self.ownWindowHasKeyboard(); });
    // The cheatsheet list: opened from the status menu and its hot key; it previews on the board.
    std::shared_ptr<CheatsheetListHost> listHost = parts_.cheatsheetListHost;
    if (!listHost)
        listHost = std::make_shared<LiveCheatsheetListHost>(DesktopActivation{}, 0, nullptr);
    // The list's previews bring the board up wherever it would stand, also in Pill Only or hidden, with
    // the tag that names the previewed shortcuts (and its shadow) above or below it.
    listHost->overlayFrames = [board = parts_.overlay, pill = parts_.pill] {
        constexpr int tagShadow = 12;
        const int tag = static_cast<int>(std::ceil(OverlayController::tagRoom)) + tagShadow;
        std::vector<QRect> frames{
            ScreenSpace::toQt(board->occupiedFrame()).toAlignedRect().adjusted(0, -tag, 0, tag)};
        if (pill)
            if (const auto occupied = pill->occupiedFrame())
                frames.push_back(ScreenSpace::toQt(*occupied).toAlignedRect());
        return frames;
    };
    listBook_ = std::make_unique<FrontAppListBook>(parts_.frontApps, shortcutBook_);
    CheatsheetList::Overlay listOverlay = CheatsheetList::overlay(coordinator_);
    // A preview brings the board up also where it was hidden: it may come over the list.
    listOverlay.preview = [preview = std::move(listOverlay.preview), standAside = weakly([](AppWiring& self) {
                                                                         self.ownWindowInFrontChanged();
                                                                     })](const std::optional<Combo>& combo) {
        preview(combo);
        standAside();
    };
    cheatsheetList_ = std::make_unique<CheatsheetList>(*listBook_, std::move(listOverlay),
                                                       std::move(listHost), nullptr, parts_.windowRelease);
    coordinator_->onPreviewEnded = weakly([](AppWiring& self) { self.cheatsheetList_->previewEnded(); });
    board.onLatchesChanged = [weakCoordinator](const KeySet& latched) {
        if (auto coordinator = weakCoordinator.lock())
            coordinator->latchesChanged(latched);
    };
    // Keys clicked during a preview wait until the front application has the keyboard again.
    std::weak_ptr<AppWiring*> previewOwner = self_;
    board.onPreviewClick = [previewOwner](std::function<void()> then) {
        auto self = previewOwner.lock();
        if (self && *self && (*self)->cheatsheetList_) {
            (*self)->cheatsheetList_->previewClicked(std::move(then));
            return;
        }
        if (then)
            then();
    };
    board.onClickToTypeButton = weakly([](AppWiring& self) { self.clickToTypeRequested(); });
    if (parts_.layers)
        buildLayers();

    if (parts_.pill) {
        std::weak_ptr<Coordinator> coordinator = coordinator_;
        auto fnKeysAreStandard = parts_.fnKeysAreStandard;
        coordinator_->attach(
            parts_.pill, book_, [watcher = appWatcher_] { return watcher && watcher->isTextInputFocused(); },
            [coordinator, fnKeysAreStandard] {
                if (auto held = coordinator.lock(); held && !held->topRowPrintsMedia())
                    return TopRowMode::functionKeys;
                return fnKeysAreStandard && fnKeysAreStandard() ? TopRowMode::functionKeys
                                                                : TopRowMode::media;
            });
        // Dragging the docked pill moves the board.
        std::weak_ptr<OverlaySurface> board = parts_.overlay;
        parts_.pill->onDragMovesBoard = [board](double dx, double dy) {
            if (auto held = board.lock())
                held->dragBoard(dx, dy);
        };
        parts_.pill->onDragEnded = [board] {
            if (auto held = board.lock())
                held->endBoardDrag();
        };
    }

    // The status menu and its Theme submenu. Items whose subsystem is not part of the program yet get
    // no handler and stay disabled.
    std::weak_ptr<AppWiring*> weakSelf = self_;
    StatusMenuParts menuParts;
    menuParts.onClickToType = weakly([](AppWiring& self) { self.clickToTypeRequested(); });
    menuParts.onPerformanceReport = weakly([](AppWiring& self) { self.showPerformanceReport(); });
    menuParts.onMenuOpen = [weakCoordinator] {
        if (auto coordinator = weakCoordinator.lock())
            coordinator->recordCPUSample();
    };
    std::weak_ptr<OverlaySurface> weakBoard = parts_.overlay;
    menuParts.isClickToTypeOn = [weakBoard] {
        auto held = weakBoard.lock();
        return held && held->isClickToTypeOn();
    };
    menuParts.canClickToType = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self && (*self)->isAccessibilityOn_;
    };
    std::weak_ptr<FrontAppTracker> weakFrontApps = parts_.frontApps;
    menuParts.cheatsheetTarget = [weakFrontApps]() -> std::optional<AppCandidate> {
        auto tracker = weakFrontApps.lock();
        if (!tracker || !tracker->current())
            return std::nullopt;
        return AppCandidate{tracker->current()->bundleID, tracker->current()->name, std::nullopt,
                            std::nullopt};
    };
    menuParts.layers = [weakSelf] {
        std::vector<LayerMenuItem> items;
        auto self = weakSelf.lock();
        if (!self || !*self || !(*self)->layerEditor_)
            return items;
        for (const Layer& layer : (*self)->layerEditor_->layers())
            items.push_back({layer.id, layer.name, layer.enabled()});
        return items;
    };
    if (layerEditor_) {
        // A layer that cannot be turned on from the menu opens the Layers pane, where the reason shows.
        menuParts.onToggleLayer = [weakSelf](const UUID& id) {
            auto self = weakSelf.lock();
            if (self && *self && (*self)->layerEditor_ && !(*self)->layerEditor_->menuToggle(id))
                (*self)->settingsWindow_->show(SettingsPane::layers);
        };
        menuParts.onEditLayers =
            weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::layers); });
        menuParts.onAddAppsLayer = [weakSelf] {
            auto self = weakSelf.lock();
            if (!self || !*self || !(*self)->layerEditor_)
                return;
            (*self)->layerEditor_->addAppsLayer();
            // The new layer is selected in the Layers pane, where its keys and notes show.
            (*self)->settingsWindow_->show(SettingsPane::layers);
        };
    }
    menuParts.cheatsheetApp = [weakSelf]() -> std::optional<std::string> {
        auto self = weakSelf.lock();
        if (!self || !*self || !(*self)->listBook_)
            return std::nullopt;
        const AppShortcuts current = (*self)->listBook_->current();
        return current.bundleID() ? std::optional<std::string>(current.appName()) : std::nullopt;
    };
    menuParts.onCheatsheetList = weakly([](AppWiring& self) { self.cheatsheetList_->open(); });
    menuParts.onExportCheatsheet = weakly([](AppWiring& self) { self.cheatsheetList_->exportFromMenu(); });
    menuParts.onSettings = weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::general); });
    menuParts.onEditCheatsheet = weakly([](AppWiring& self, const std::optional<AppCandidate>& app) {
        self.settingsWindow_->show(SettingsPane::cheatsheets, app);
    });
    menuParts.profiles = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self && (*self)->profileController_ ? (*self)->profileController_->menuItems()
                                                            : std::vector<ProfileMenuItem>{};
    };
    menuParts.onChooseProfile = weakly([](AppWiring& self, const UUID& id) {
        if (self.profileController_)
            self.profileController_->choose(id);
    });
    menuParts.onEditProfiles =
        weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::profiles); });
    menuParts.keyEquivalents = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self ? (*self)->keyEquivalents() : CommandShortcuts::defaults().assigned;
    };
    menuParts.statusBar = parts_.statusBar;
    // The first run's last step tells where the menu is: in the tray as soon as there is one.
    menuParts.onTrayHost = weakly([](AppWiring& self) {
        if (self.product_)
            self.product_->trayHostCame();
    });
    // The panel's menu takes the keyboard from the window in front, which keeps its place meanwhile.
    menuParts.onPanelMenu = weakly([](AppWiring& self, bool open) {
        if (self.parts_.ownWindows)
            self.parts_.ownWindows->panelMenuShown(open);
    });
    statusMenu_ = std::make_unique<StatusMenu>(*coordinator_, std::move(menuParts));
    coordinator_->onShownChange =
        [previous = std::move(coordinator_->onShownChange),
         menu = weakly([](AppWiring& self) { self.statusMenu_->overlayShownChanged(); })](bool shown) {
            if (previous)
                previous(shown);
            menu();
        };
    // Without a theme library of the person's own, the submenu lists the built-in themes.
    buildStudio();
    themeMenu_ = std::make_unique<ThemeMenu>(
        *coordinator_, themeChoicesSource(),
        studio_ ? std::function<void()>(weakly([](AppWiring& self) { self.showStudio(); })) : nullptr);
    themeMenu_->install(*statusMenu_);

    if (parts_.presentation) {
        StatusMenu* menu = statusMenu_.get();
        PresentationMenuHost host{
            [menu](std::vector<QAction*> items, std::function<void()> onOpen) {
                menu->add(items, StatusMenu::Anchor::afterCheatsheetItems, std::move(onOpen));
            },
            [menu](std::vector<QAction*> items, std::function<void()> onOpen) {
                menu->add(items, StatusMenu::Anchor::afterClickToType, std::move(onOpen));
            }};
        presentation_ = std::make_unique<PresentationWiring>(std::move(*parts_.presentation), *coordinator_,
                                                             host, parts_.registerHotKey);
    }
    hookStudioSounds();

    if (parts_.product) {
        // The commands the program can perform so far; the others get their hot keys once they exist.
        std::map<AppCommand, std::function<void()>> actions{
            {AppCommand::showHide, weakly([](AppWiring& self) { self.toggleOverlay(); })},
            {AppCommand::clickToType, weakly([](AppWiring& self) { self.clickToTypeRequested(); })},
            {AppCommand::cheatsheetList, weakly([](AppWiring& self) { self.cheatsheetList_->open(); })},
            {AppCommand::editCheatsheet, weakly([](AppWiring& self) {
                 std::optional<AppCandidate> app;
                 if (self.parts_.frontApps && self.parts_.frontApps->current())
                     app = AppCandidate{self.parts_.frontApps->current()->bundleID,
                                        self.parts_.frontApps->current()->name, std::nullopt, std::nullopt};
                 self.settingsWindow_->show(SettingsPane::cheatsheets, app);
             })},
            {AppCommand::settings,
             weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::general); })},
        };
        if (studio_)
            actions.emplace(AppCommand::themeStudio, weakly([](AppWiring& self) { self.showStudio(); }));
        std::vector<PlacementSlots::Target> placementTargets{
            [weakBoard](const std::optional<PlacementOverride>& placement) {
                if (auto board = weakBoard.lock())
                    board->setPlacementOverride(placement);
            }};
        if (parts_.pill) {
            std::weak_ptr<PillOverlay> weakPill = parts_.pill;
            placementTargets.push_back([weakPill](const std::optional<PlacementOverride>& placement) {
                if (auto pill = weakPill.lock())
                    pill->setPlacementOverride(placement);
            });
        }
        // The hot keys listen from the moment the board shows, before the rest has started: a press
        // meanwhile waits for the start instead of going unheard.
        for (auto& [command, action] : actions)
            action = [weak = std::weak_ptr<AppWiring*>(self_), action = std::move(action)] {
                auto self = weak.lock();
                if (!self || !*self)
                    return;
                if ((*self)->started_)
                    action();
                else
                    (*self)->pressedBeforeStart_.push_back(action);
            };
        ProductParts product = *parts_.product;
        product.windowRelease = parts_.windowRelease;
        product_ = std::make_unique<ProductWiring>(std::move(product), coordinator_, parts_.registerHotKey,
                                                   std::move(actions), nullptr, parts_.overlay,
                                                   parts_.settings, std::move(placementTargets));
        if (parts_.product->makeUpdates)
            product_->setUpdates(parts_.product->makeUpdates(weakly([](AppWiring& self) {
                // The package installer takes the keyboard: nothing may stay shown as held.
                self.parts_.overlay->releaseHeldKeys();
                self.coordinator_->resetKeys();
            })));
        if (product_->updates())
            new UpdateMenuItems(*statusMenu_, product_->updates(), weakly([](AppWiring& self) {
                self.settingsWindow_->show(SettingsPane::about);
            }));
        WelcomeSources welcome;
        welcome.pill = parts_.pill;
        welcome.systemTrusted = weaklyAnswering(
            [](const AppWiring& self) { return self.permission_ && self.permission_->isTrusted(); });
        welcome.showHideKeys = [weak = std::weak_ptr<AppWiring*>(self_)]() -> std::optional<std::string> {
            auto self = weak.lock();
            return self && *self ? (*self)->commandKeys(AppCommand::showHide) : std::nullopt;
        };
        welcome.themes = builtInTheme;
        welcome.trayShown = weaklyAnswering([](const AppWiring& self) { return self.traysItem(); });
        welcome.returnToOpener =
            weaklyAnswering([](AppWiring& self) { return self.returnToSettings(self.welcomeFromSettings_); });
        welcome.reduceMotion = [options = parts_.displayOptions] {
            return options && options().reduceMotion;
        };
        welcome.frontPID = [frontApps = parts_.frontApps]() -> std::optional<int32_t> {
            if (frontApps && frontApps->current())
                return frontApps->current()->pid;
            return std::nullopt;
        };
        product_->setWelcomeSources(std::move(welcome));
    }

    // The label beside the Click to Type button names its hot key only while one is in force.
    std::weak_ptr<AppWiring*> weakWiring = self_;
    parts_.overlay->clickToTypeKeys = [weakWiring]() -> std::optional<std::string> {
        auto self = weakWiring.lock();
        if (!self || !*self)
            return std::nullopt;
        return (*self)->clickToTypeKeys();
    };

    if (shortcutBook_) {
        shortcutBook_->onChange = [weakCoordinator, weakSelf] {
            if (auto coordinator = weakCoordinator.lock())
                coordinator->shortcutsChanged();
            if (auto self = weakSelf.lock(); self && *self && (*self)->cheatsheetList_)
                (*self)->cheatsheetList_->shortcutsChanged();
            // The sheet editor follows while the settings window can show it; opening the window
            // reloads it anyway.
            if (auto self = weakSelf.lock();
                self && *self && (*self)->sheetEditing_ && (*self)->settingsWindow_->isOpen())
                (*self)->sheetEditing_->pane()->shortcutsChanged();
        };
        shortcutBook_->onOtherAppsChanged = weakly([](AppWiring& self, const std::set<std::string>& ids) {
            if (self.sheetEditing_ && self.settingsWindow_->isOpen())
                self.sheetEditing_->pane()->otherAppsChanged({ids.begin(), ids.end()});
        });
    }

    // The board's and the pill's context menu is the status menu itself.
    auto popUp = weakly(
        [](AppWiring& self, QWindow* window, const QPointF& point) { self.popUpStatusMenu(window, point); });
    parts_.overlay->showMenu = popUp;
    if (parts_.pill)
        parts_.pill->showMenu = popUp;

    if (parts_.defaults && parts_.settings)
        buildProfiles();
    if (presentation_)
        buildPresentationPanes();
    if (product_)
        buildShortcutsPane();
    // The desktop's own shortcuts, which the profiles, the panes and the recorders check against.
    if (parts_.readDesktopShortcuts) {
        parts_.readDesktopShortcuts(weakly([](AppWiring& self, std::vector<SystemShortcut> list) {
            self.desktopShortcutList_ = std::move(list);
            self.placeDesktopShortcuts();
        }));
    }
    // Last: panes may need any part made above.
    attachSettingsPanes();
    buildAutomation();
}

OrvantaShortcutCheck::Taken AppWiring::shortcutsBesideProfiles() const {
    OrvantaShortcutCheck::Taken taken;
    if (product_) {
        taken = ProductWiring::commandShortcuts(parts_.product->preferences->value());
    } else {
        taken = ProfileHotKeys::ownShortcuts();
    }
    if (presentation_)
        for (auto& pair : presentation_->shortcuts().registered())
            taken.push_back(std::move(pair));
    return taken;
}

std::shared_ptr<ProfileShortcuts> AppWiring::profileShortcuts() const {
    if (!profileController_)
        return nullptr;
    return std::make_shared<ProfileControllerShortcuts>([weak = std::weak_ptr<AppWiring*>(self_)] {
        auto self = weak.lock();
        return self && *self ? (*self)->profileController_.get() : nullptr;
    });
}

void AppWiring::buildProfiles() {
    profileStore_ = std::make_unique<ProfileStore>(*parts_.defaults);
    profileHotKeys_ =
        std::make_unique<ProfileHotKeys>(parts_.registerHotKey, [weak = std::weak_ptr<AppWiring*>(self_)] {
            auto self = weak.lock();
            return self && *self ? (*self)->shortcutsBesideProfiles() : ProfileHotKeys::ownShortcuts();
        });
    ProfileController::Parts profiles;
    profiles.store = profileStore_.get();
    profiles.settings = parts_.settings;
    std::weak_ptr<Coordinator> coordinator = coordinator_;
    profiles.reloadSettings = [coordinator] {
        if (auto held = coordinator.lock())
            held->reloadSettings();
    };
    profiles.hotKeys = profileHotKeys_.get();
    std::weak_ptr<FrontAppTracker> frontApps = parts_.frontApps;
    profiles.frontApp = [frontApps]() -> std::optional<FrontApp> {
        auto tracker = frontApps.lock();
        return tracker ? tracker->current() : std::nullopt;
    };
    profiles.system = [this]() -> const SystemShortcutIndex* {
        if (!desktopShortcuts_.entries().empty() || !shortcutBook_)
            return &desktopShortcuts_;
        return &shortcutBook_->system();
    };
    // Own themes are named as the built-in ones are.
    profiles.themeName = [library = std::weak_ptr<ThemeLibrary>(parts_.themeLibrary)](
                             const std::string& id) -> std::optional<std::string> {
        auto held = library.lock();
        if (auto theme = held ? held->theme(id) : builtInTheme(id))
            return theme->name;
        return std::nullopt;
    };
    profileController_ = std::make_unique<ProfileController>(std::move(profiles));
    profileController_->onChange = weakly([](AppWiring& self) { self.statusMenu_->itemsChanged(); });
    if (presentation_) {
        profileController_->registerSection(std::make_shared<MouseProfileSection>(presentation_->store()));
        profileController_->registerSection(std::make_shared<SoundProfileSection>(presentation_->store()));
    }
}

void AppWiring::buildPresentationPanes() {
    presentationAids_ = std::make_unique<WiredPresentationAids>(*presentation_);
    PresentationPanesModel::Parts panes;
    panes.store = &presentation_->store();
    panes.apps = parts_.appPicker;
    panes.shortcuts = &presentation_->shortcuts();
    panes.aids = presentationAids_.get();
    panes.system = [this]() -> const SystemShortcutIndex& { return desktopShortcuts_; };
    std::weak_ptr<Coordinator> coordinator = coordinator_;
    panes.legends = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->currentLegends() : LegendSet{};
    };
    panes.geometry = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->geometry() : KeyboardGeometry{};
    };
    panes.mouseColours = [coordinator] {
        auto held = coordinator.lock();
        return held ? MouseColours::of(held->currentTheme()) : MouseColours::canvas();
    };
    panes.personVisible = [store = parts_.settings] { return store && store->value().visible; };
    panes.locateApp = parts_.locateApp;
    presentationPanes_ = std::make_shared<PresentationPanesModel>(std::move(panes));
    PresentationPanesModel& model = *presentationPanes_;
    // Without the product wiring the program's own shortcuts are its two fixed hot keys; with it, the
    // Shortcuts pane's model tells them (buildShortcutsPane).
    model.showHideKeys = [this]() -> std::optional<std::string> {
        const auto active = keyEquivalents();
        const auto found = active.find(AppCommand::showHide);
        if (found == active.end())
            return std::nullopt;
        return shortcutText(found->second, coordinator_->currentLegends());
    };
    model.onShortcutsChanged = [this] { presentation_->menu().refresh(); };
    model.otherShortcuts = [this] {
        return profileController_ ? profileController_->shortcuts() : PresentationPanesModel::Taken{};
    };
    presentation_->onPanesChanged = [this] { presentationPanes_->announce(); };
    presentation_->registerShortcuts = [this] { presentationPanes_->registerSavedShortcuts(); };
}

void AppWiring::buildShortcutsPane() {
    std::weak_ptr<AppWiring*> weakSelf = self_;
    std::weak_ptr<Coordinator> coordinator = coordinator_;
    auto legends = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->currentLegends() : LegendSet{};
    };
    ShortcutCollisions::Providers providers;
    providers.system = [weakSelf]() -> const SystemShortcutIndex* {
        auto self = weakSelf.lock();
        if (!self || !*self)
            return nullptr;
        // The desktop's own shortcuts as read at launch; the book's when they could not be read.
        AppWiring& wiring = **self;
        if (!wiring.desktopShortcuts_.entries().empty() || !wiring.shortcutBook_)
            return &wiring.desktopShortcuts_;
        return &wiring.shortcutBook_->system();
    };
    providers.frontApp = [weakSelf]() -> std::optional<AppShortcuts> {
        auto self = weakSelf.lock();
        if (!self || !*self || !(*self)->shortcutBook_)
            return std::nullopt;
        return (*self)->shortcutBook_->current();
    };
    providers.all = [weakSelf] {
        auto self = weakSelf.lock();
        std::vector<OrvantaShortcut> all = self && *self && (*self)->shortcutsPane_
                                               ? (*self)->shortcutsPane_->all()
                                               : std::vector<OrvantaShortcut>{};
        // The profiles' hot keys are judged with the rest, so that every recorder refuses alike; the
        // pane lists them itself.
        if (self && *self && (*self)->profileController_ && !(*self)->shortcutsPane_)
            for (const Profile& profile : (*self)->profileController_->set().profiles)
                all.emplace_back(profile.id, profile.name, profile.hotKey);
        return all;
    };
    providers.legends = legends;
    collisions_ = std::make_unique<ShortcutCollisions>(std::move(providers));
    shortcutsPane_ = std::make_shared<ShortcutsPaneModel>(
        product_->commandHotKeys(), *parts_.product->preferences, *collisions_, presentationPanes_, legends,
        [coordinator] {
            auto held = coordinator.lock();
            return held ? held->geometry() : KeyboardGeometry{};
        },
        profileShortcuts());
    if (!presentationPanes_)
        return;
    PresentationPanesModel& panes = *presentationPanes_;
    // What a presentation hot key may not repeat: the commands' stored combinations and the menu's own.
    panes.orvantaShortcuts = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !*self)
            return PresentationPanesModel::ownShortcuts();
        return ProductWiring::commandShortcuts((*self)->parts_.product->preferences->value());
    };
    panes.showHideKeys = [weakSelf]() -> std::optional<std::string> {
        auto self = weakSelf.lock();
        if (!self || !*self || !(*self)->shortcutsPane_)
            return std::nullopt;
        return (*self)->shortcutsPane_->keysInUse(OrvantaShortcut::idFor(AppCommand::showHide));
    };
    panes.menuWarning = [weakSelf](const Combo& combo, std::string_view id) -> std::optional<std::string> {
        auto self = weakSelf.lock();
        if (!self || !*self || !(*self)->collisions_)
            return std::nullopt;
        return (*self)->collisions_->warning(combo, std::string(id));
    };
}

void AppWiring::buildLayers() {
    LayerParts& layers = *parts_.layers;
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
    layerRunner_ = std::make_unique<LayerActionRunner>(
        layers.appURL, layers.openApp, layers.keyPoster, layers.textPoster, layers.modifiersHeld,
        *layers.scheduler, [weakCoordinator](const std::string& sentence) {
            if (auto coordinator = weakCoordinator.lock())
                coordinator->showNotice(sentence);
        });
    layerRunner_->anyKeyDown = parts_.anyKeyDown;
    layerRunner_->pcBoard = [weakCoordinator] {
        const auto coordinator = weakCoordinator.lock();
        return coordinator && isPC(coordinator->geometry().model);
    };
    layerRunner_->recheckScheduler = layers.recheckScheduler;
    // The tap is made before the controller and may call back after it is gone: through the relay.
    layerRelay_ = std::make_shared<LayerTapRelay>();
    std::weak_ptr<LayerTapRelay> relay = layerRelay_;
    layerTap_ = layers.makeTap(
        [relay](const UUID& layer, KeyID key, uint64_t timestamp) {
            if (auto held = relay.lock(); held && held->controller)
                held->controller->run(layer, key, timestamp);
        },
        [relay] {
            if (auto held = relay.lock(); held && held->controller)
                held->controller->tapReenabled();
        });
    std::weak_ptr<FrontAppTracker> frontApps = parts_.frontApps;
    layerController_ = std::make_shared<LayerController>(
        *layers.store, layerTap_, *layerRunner_,
        [frontApps]() -> std::optional<FrontApp> {
            auto tracker = frontApps.lock();
            return tracker ? tracker->current() : std::nullopt;
        },
        parts_.uptimeNs, layers.appLookup,
        weaklyAnswering([](const AppWiring& self) { return self.ownWindowHasKeyboard(); }));
    layerRelay_->controller = layerController_.get();
    std::weak_ptr<LayerController> weakLayers = layerController_;
    layerRunner_->layerKeys = [weakLayers] {
        auto layers = weakLayers.lock();
        return layers ? layers->liveKeys() : KeySet();
    };
    coordinator_->attach(std::static_pointer_cast<LayerControlling>(layerController_));
    // Every install and removal of the layer tap is published: one that failed waits for the retry.
    layerController_->onRoutesChanged = [shown = std::move(layerController_->onRoutesChanged),
                                         retry = weakly([](AppWiring& self) { self.tapMayBeMissing(); })] {
        if (shown)
            shown();
        retry();
    };
    LayerEditorModel::Providers providers;
    providers.geometry = [weakCoordinator] {
        auto coordinator = weakCoordinator.lock();
        return coordinator ? coordinator->geometry()
                           : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    };
    providers.legends = [weakCoordinator] {
        auto coordinator = weakCoordinator.lock();
        return coordinator ? coordinator->currentLegends() : LegendSet{};
    };
    providers.keyMap = layers.keyMap ? layers.keyMap : [] { return CommandKeyMap::us(); };
    std::weak_ptr<AppWiring*> weakSelf = self_;
    providers.runningApps = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self ? (*self)->seenApps_ : std::vector<AppCandidate>{};
    };
    auto favourites = layers.favourites;
    auto running = providers.runningApps;
    providers.dockApps = [favourites, running] {
        if (favourites)
            if (auto apps = favourites())
                return *apps;
        return running();
    };
    std::weak_ptr<LayerController> lookupOwner = layerController_;
    providers.appURL = [lookupOwner](const std::string& id) -> std::optional<std::filesystem::path> {
        auto controller = lookupOwner.lock();
        return controller ? controller->appURL(id) : std::nullopt;
    };
    providers.ownBundleID = std::string(Brand::bundleIdentifier);
    providers.fnKeysAreStandard = parts_.fnKeysAreStandard;
    if (layers.applications)
        layerEditor_ = std::make_unique<LayerEditorModel>(*layerController_, *layers.store,
                                                          *layers.applications, std::move(providers));

    std::weak_ptr<LayerController> weakController = layerController_;
    parts_.overlay->onLayerKeyClicked = [weakController](const UUID& layer, KeyID key) {
        if (auto controller = weakController.lock())
            controller->run(layer, key, std::nullopt);
    };
}

void AppWiring::buildSheetEditing() {
    SheetEditing::Sources sources;
    sources.book = shortcutBook_;
    sources.sheets = parts_.shortcuts->sheets;
    sources.host = settingsHost_.get();
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
    sources.legends = [weakCoordinator] {
        auto coordinator = weakCoordinator.lock();
        return coordinator ? coordinator->currentLegends() : LegendSet{};
    };
    sources.geometry = [weakCoordinator] {
        auto coordinator = weakCoordinator.lock();
        return coordinator ? coordinator->geometry()
                           : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    };
    std::weak_ptr<FrontAppTracker> frontApps = parts_.frontApps;
    sources.frontApp = [frontApps]() -> std::optional<AppCandidate> {
        auto tracker = frontApps.lock();
        if (!tracker || !tracker->current())
            return std::nullopt;
        return AppCandidate{tracker->current()->bundleID, tracker->current()->name, std::nullopt,
                            std::nullopt};
    };
    std::weak_ptr<AppWiring*> weakSelf = self_;
    sources.running = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self ? (*self)->seenApps_ : std::vector<AppCandidate>{};
    };
    sheetEditing_ = std::make_unique<SheetEditing>(*parts_.sheetEditing, std::move(sources));
}

std::map<AppCommand, Combo> AppWiring::keyEquivalents() const {
    if (product_)
        return product_->commandHotKeys().active();
    return CommandShortcuts::defaults().assigned;
}

AppWiring::~AppWiring() {
    *self_ = nullptr;
    if (parts_.shortcutRecording)
        parts_.shortcutRecording->forget(recordingToken_);
    if (pointerMonitor_)
        pointerMonitor_->remove();
    // The presentation aids hold the coordinator; they go first.
    presentation_.reset();
    OverlaySurface& board = *parts_.overlay;
    board.onUnitChosen = nullptr;
    board.onBoardFrameChange = nullptr;
    board.onKeyClicked = nullptr;
    board.onLatchesChanged = nullptr;
    board.onPreviewClick = nullptr;
    board.onClickToTypeButton = nullptr;
    coordinator_->onPreviewEnded = nullptr;
    board.clickToTypeKeys = nullptr;
    board.onLayerKeyClicked = nullptr;
    board.showMenu = nullptr;
    if (layerRelay_)
        layerRelay_->controller = nullptr;
    // The tap's thread stops before the controller it hands keys to goes.
    if (layerTap_)
        layerTap_->uninstall();
    if (parts_.pill) {
        parts_.pill->showMenu = nullptr;
        parts_.pill->onDragMovesBoard = nullptr;
        parts_.pill->onDragEnded = nullptr;
    }
    if (parts_.inputSource)
        parts_.inputSource->onChange = nullptr;
    if (shortcutBook_) {
        shortcutBook_->onChange = nullptr;
        shortcutBook_->onOtherAppsChanged = nullptr;
    }
    // The Layers pane reaches the layer editing model, which goes before the settings model.
    settingsModel_->detach(SettingsPane::layers);
}

void AppWiring::keyEvent(const KeyEvent& event) {
    // The keys a recorder hears are the person's new shortcut, not typing to show or sound. A release
    // still goes through, so that a key held when recording began is let go. The key that ends a
    // recording may reach the tap after the settings window heard it, so quiet lasts until its release
    // or a moment after the end.
    if (const auto* up = std::get_if<KeyUp>(&event); up && (recordingShortcut_ || quietUntil_)) {
        quietUntil_.reset();
        if (!coordinator_->pressedKeys().contains(up->key))
            return;
    } else if (recordingShortcut_ || (quietUntil_ && parts_.clock && parts_.clock() < *quietUntil_)) {
        return;
    }
    if (parts_.layers && parts_.layers->modifiersSeen && !std::holds_alternative<MediaKeyEvent>(event))
        parts_.layers->modifiersSeen(flagsOf(event), timestampOf(event));
    coordinator_->handle(event);
    // The Studio's stage lights the same keys, after the overlay had them.
    if (studio_)
        studio_->keyEvent(event);
    if (layerRunner_)
        if (const auto* up = std::get_if<KeyUp>(&event))
            layerRunner_->keyReleased(up->key);
    if (product_)
        product_->welcomeKey(event);
}

void AppWiring::placeDesktopShortcuts() {
    // On the keys of the layout that is active now: a layout that moves a letter moves its shortcut.
    const CommandKeyMap keyMap =
        parts_.layers && parts_.layers->keyMap ? parts_.layers->keyMap() : CommandKeyMap::us();
    desktopShortcuts_ = SystemShortcutIndex(desktopShortcutList_, keyMap);
}

void AppWiring::inputSourceChanged() {
    coordinator_->inputSourceChanged();
    if (studio_)
        studio_->legendsChanged();
    if (shortcutBook_ && parts_.commandKeyMaps) {
        auto [layout, ascii] = parts_.commandKeyMaps();
        shortcutBook_->keyMapChanged(std::move(layout), std::move(ascii));
    }
    placeDesktopShortcuts();
    // A combination's key can move with the layout: the command hot keys are registered anew.
    if (product_ && started_ && !stopped_)
        product_->layoutChanged();
}

void AppWiring::startListening() {
    if (listening_)
        return;
    listening_ = true;
    coordinator_->recordCPUSample();

    if (product_)
        product_->registerHotKeys();

    const TapStatus status = tap_->start();
    if (status == TapStatus::failedToCreate)
        appWiringLog().error("event tap could not be created although trusted");
    const bool shownTrust = status != TapStatus::notTrusted;
    showState(shownTrust);

    permission_ = std::make_unique<PermissionMonitor>(
        parts_.isTrusted, weakly([](AppWiring& self, bool trusted) { self.trustChanged(trusted); }),
        weakly([](AppWiring& self) { self.retryMissingTap(); }), *parts_.permissionScheduler);
    if (parts_.trustReported)
        permission_->setTrustReported(weaklyAnswering([](AppWiring& self) { return self.isTapMissing(); }));
    permission_->start();
    if (permission_->isTrusted() != shownTrust)
        trustChanged(permission_->isTrusted());
    if (parts_.observeWillTerminate)
        parts_.observeWillTerminate(weakly([](AppWiring& self) { self.stop(); }));
}

void AppWiring::start() {
    if (started_)
        return;
    started_ = true;
    startListening();

    // Own themes: the folder is read once, off the main thread; menus and the board follow its answer.
    if (parts_.themeLibrary) {
        auto previous = parts_.themeLibrary->onChange;
        parts_.themeLibrary->onChange = [previous,
                                         weak = weakly([](AppWiring& self) { self.themesChanged(); })] {
            if (previous)
                previous();
            weak();
        };
        parts_.themeLibrary->start();
    }

    // Click to Type comes back as the person left it.
    if (parts_.defaults && parts_.defaults->truth(clickToTypeKey).value_or(false) && isAccessibilityOn_ &&
        !parts_.overlay->isClickToTypeOn())
        parts_.overlay->toggleClickToType();
    keptClickToType_ = parts_.overlay->isClickToTypeOn();
    if (parts_.shortcutRecording)
        recordingToken_ = parts_.shortcutRecording->observe(
            weakly([](AppWiring& self, bool anyRecording) { self.shortcutRecordingChanged(anyRecording); }));

    if (product_) {
        product_->start();
        if (product_->showsMenuBarIcon() && parts_.installStatusItem)
            parts_.installStatusItem(*statusMenu_);
    } else {
        registerOwnHotKeys();
        if (parts_.installStatusItem)
            parts_.installStatusItem(*statusMenu_);
    }

    // A click anywhere spoils a modifier tap in progress, so that a modifier held for a click never
    // pins a sheet.
    if (parts_.pointerMonitors && parts_.pointerMonitors->addGlobal) {
        constexpr PointerEventMask presses = PointerEventMask::of(PointerEventType::leftDown) |
                                             PointerEventMask::of(PointerEventType::rightDown) |
                                             PointerEventMask::of(PointerEventType::otherDown);
        std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
        pointerMonitor_ =
            parts_.pointerMonitors->addGlobal(presses, [weakCoordinator](const PointerMonitorEvent&) {
                if (auto coordinator = weakCoordinator.lock())
                    coordinator->pointerPressed();
            });
    }

    if (parts_.frontApps) {
        parts_.frontApps->onChange =
            weakly([](AppWiring& self, const std::optional<FrontApp>& app) { self.frontAppChanged(app); });
        frontAppChanged(parts_.frontApps->current());
    } else if (layerController_ && permission_->isTrusted()) {
        layerController_->frontAppChanged(std::nullopt);
    }
    if (parts_.observeSleepAndWake)
        parts_.observeSleepAndWake(
            weakly([](AppWiring& self, bool sleeping) { self.sleepOrWake(sleeping); }));
    if (parts_.observeAccessibilityOptions)
        parts_.observeAccessibilityOptions(
            weakly([](AppWiring& self) { self.accessibilityOptionsChanged(); }));
    // A change of mode may bring the pill up under the window in front.
    coordinator_->onSettingsChanged = [previous = coordinator_->onSettingsChanged,
                                       standAside =
                                           weakly([](AppWiring& self) { self.ownWindowInFrontChanged(); })] {
        if (previous)
            previous();
        standAside();
    };
    if (parts_.ownWindows) {
        WindowAside::Parts aside;
        aside.coordinator = coordinator_;
        aside.board = parts_.overlay;
        aside.pill = parts_.pill;
        aside.windows = parts_.ownWindows;
        aside.keepsAsideByHand = [weak = std::weak_ptr<AppWiring*>(self_)](const void* window) {
            auto self = weak.lock();
            if (!self || !*self || !(*self)->product_ || !(*self)->product_->welcome())
                return false;
            const QWidget* welcome = (*self)->product_->welcome()->builtWindow();
            return welcome != nullptr && welcome->windowHandle() == window;
        };
        aside.post = parts_.toMain;
        windowAside_ = std::make_unique<WindowAside>(std::move(aside));
        parts_.ownWindows->observe(weakly([](AppWiring& self) {
            if (self.layerController_ && !self.stopped_)
                self.layerController_->ownWindowKeyChanged();
        }));
        windowAside_->changed();
    }
    if (presentation_)
        presentation_->start();
    // After the command and presentation hot keys, which the profiles' may not repeat.
    if (profileController_) {
        profileController_->start(false);
        profileController_->registerShortcuts();
        statusMenu_->itemsChanged();
    }

    if (product_) {
        product_->launchFinished();
        const bool welcome = product_->showWelcomeAtLaunch();
        const bool settings = !welcome && openSettingsIfNothingShows();
        // What the start put on screen of its own accord: what a look at the screen after it judges.
        appWiringLog().debug("started: the welcome {}, the settings {}", welcome ? "shows" : "stays closed",
                             settings ? "open" : "stay closed");
    }
    // Every hot key has been registered by now: the Shortcuts pane starts from their outcomes.
    if (shortcutsPane_)
        shortcutsPane_->paneAppeared();
    for (const auto& press : std::exchange(pressedBeforeStart_, {}))
        press();
    tellStartNotices();
}

void AppWiring::tellStartNotices() {
    std::vector<std::string> notices =
        parts_.startNotices ? parts_.startNotices() : std::vector<std::string>{};
    if (parts_.layers && parts_.layers->store && parts_.layers->store->loadProblem())
        notices.push_back(*parts_.layers->store->loadProblem());
    if (notices.empty())
        return;
    std::string joined;
    for (const std::string& notice : notices) {
        joined += (joined.empty() ? "" : " ") + notice;
        appWiringLog().notice("said on the board at the start: {}", notice);
    }
    coordinator_->showNotice(joined);
}

void AppWiring::stop() {
    if (stopped_)
        return;
    stopped_ = true;
    if (listening_ && !started_) {
        // A quit in the board's first moments: only the listening had started.
        if (windowAside_)
            windowAside_->stop();
        if (parts_.studio && parts_.studio->thumbnails)
            parts_.studio->thumbnails->stop();
        permission_->stop();
        tap_->stop();
        return;
    }
    // What is pending is written first, before any worker or peer is stopped: a stop that then hangs on
    // a peer (a bus or an X server that does not answer) costs the peer's goodbye, never a person's edit.
    writeBeforeQuitting();
    stopParts();
}

void AppWiring::writeBeforeQuitting() {
    // A draft being edited in the Studio, with a name still in its field, is saved with the rest.
    if (studio_)
        studio_->flush();
    if (studioModel_)
        studioModel_->applicationWillQuit();
    // A theme saved a moment ago is on disk before the program ends.
    if (parts_.themeLibrary && !parts_.themeLibrary->writePendingNow())
        appWiringLog().error("some themes could not be written before quitting");
    if (layerController_)
        parts_.layers->store->saveNow();
    keepClickToType();
    // Last, so that it takes what the others kept in the settings; what could not be written before gets
    // another chance.
    if (parts_.defaults)
        parts_.defaults->writePending();
}

void AppWiring::stopParts() {
    if (windowAside_)
        windowAside_->stop();
    // The library's pictures are laid out on a worker with the toolkit that the quit takes apart next.
    if (parts_.studio && parts_.studio->thumbnails)
        parts_.studio->thumbnails->stop();
    parts_.overlay->releaseHeldKeys();
    // The grabs of the own hot keys go with the program; dropping them first keeps a late press from
    // reaching a half-stopped overlay.
    ownHotKeys_.clear();
    if (permission_)
        permission_->stop();
    tap_->stop();
    if (layerController_)
        layerController_->uninstall();
    if (presentation_)
        presentation_->stop();
    if (parts_.stopLast)
        parts_.stopLast();
    if (product_)
        product_->stop();
}

ThemeMenuContent AppWiring::themeChoices() const {
    return parts_.themeLibrary ? parts_.themeLibrary->menuContent() : ThemeMenuContent::builtInsOnly();
}

void AppWiring::themesChanged() {
    // The board follows every change of the theme it shows: found, edited, or deleted (then it shows the
    // default theme until the id is back).
    coordinator_->themesChanged();
    if (themeMenu_)
        themeMenu_->themesChanged();
    settingsModel_->refresh();
}

void AppWiring::reopen(QScreen* screen) {
    const bool shown = coordinator_->isVisible();
    coordinator_->showIfHidden();
    if (!product_)
        return;
    // Showing a hidden overlay is answer enough while the menu's item is there to reach the rest;
    // otherwise a second start always reaches the settings.
    if (!shown && traysItem() && !DisplayScreens::elsewhere(screen))
        return;
    settingsWindow_->show(SettingsPane::general, std::nullopt, screen);
}

void AppWiring::attachSettingsPanes() {
    attachBoardPanes();
    settingsModel_->attach(SettingsPane::pill, std::make_shared<PillPane>());
    if (sheetEditing_)
        settingsModel_->attach(SettingsPane::cheatsheets, sheetEditing_->pane());
    if (layerEditor_) {
        std::weak_ptr<AppWiring*> weakSelf = self_;
        auto running = [weakSelf] {
            auto self = weakSelf.lock();
            return self && *self ? (*self)->seenApps_ : std::vector<AppCandidate>{};
        };
        std::shared_ptr<AppPickerModel> apps;
        if (parts_.layers->makeAppPicker) {
            apps = parts_.layers->makeAppPicker(running);
        } else {
            AppPickerModel::Parts picker;
            picker.running = running;
            apps = AppPickerModel::make(std::move(picker));
        }
        settingsModel_->attach(SettingsPane::layers,
                               std::make_shared<LayersPane>(*layerEditor_, apps, *settingsHost_));
    }
    if (presentationPanes_)
        for (SettingsPane pane : presentationPanes_->panes())
            settingsModel_->attach(pane, std::make_shared<PresentationPane>(pane, presentationPanes_));
    if (shortcutsPane_)
        settingsModel_->attach(SettingsPane::shortcuts, std::make_shared<ShortcutsPane>(shortcutsPane_));
    if (profileController_) {
        std::weak_ptr<AppWiring*> weakSelf = self_;
        ProfilesPaneModel::Parts profiles;
        profiles.controller = profileController_.get();
        profiles.host = settingsHost_.get();
        profiles.apps = parts_.appPicker;
        profiles.locateApp = parts_.locateApp;
        std::weak_ptr<Coordinator> coordinator = coordinator_;
        profiles.legends = [coordinator] {
            auto held = coordinator.lock();
            return held ? held->currentLegends() : LegendSet{};
        };
        profiles.menuWarning = [weakSelf](const Combo& combo,
                                          const std::string& id) -> std::optional<std::string> {
            auto self = weakSelf.lock();
            if (!self || !*self || !(*self)->collisions_)
                return std::nullopt;
            return (*self)->collisions_->warning(combo, id);
        };
        profiles.window = [weakSelf]() -> QWidget* {
            auto self = weakSelf.lock();
            return self && *self && (*self)->settingsWindow_->isBuilt() ? &(*self)->settingsWindow_->window()
                                                                        : nullptr;
        };
        auto boardKeys = [weakSelf] {
            std::vector<ShortcutPicker::BoardKey> keys;
            auto self = weakSelf.lock();
            if (self && *self && (*self)->shortcutsPane_)
                for (auto& [key, title] : (*self)->shortcutsPane_->boardKeys())
                    keys.push_back({key, std::move(title)});
            return keys;
        };
        settingsModel_->attach(
            SettingsPane::profiles,
            std::make_shared<ProfilesPane>(std::make_shared<ProfilesPaneModel>(std::move(profiles)),
                                           parts_.appPicker, std::move(boardKeys)));
    }
}

void AppWiring::attachBoardPanes() {
    if (parts_.product && parts_.product->preferences && parts_.product->loginItem) {
        statusItem_ =
            std::make_unique<LateStatusItem>([weak = std::weak_ptr<AppWiring*>(self_)]() -> StatusMenu* {
                auto self = weak.lock();
                return self && *self ? (*self)->statusMenu_.get() : nullptr;
            });
        std::optional<GeneralPaneModel::Recording> recording;
        if (parts_.presentation && parts_.presentation->store)
            recording = GeneralPaneModel::Recording{
                parts_.presentation->store, weaklyAnswering([](const AppWiring& self) {
                    return self.presentation_ && self.presentation_->autoShow().isAvailable();
                }),
                [weak = std::weak_ptr<AppWiring*>(self_)]() -> std::optional<std::string> {
                    auto self = weak.lock();
                    return self && *self ? (*self)->commandKeys(AppCommand::showHide) : std::nullopt;
                }};
        settingsModel_->attach(
            SettingsPane::general,
            std::make_shared<GeneralPaneModel>(
                *parts_.product->preferences, *parts_.product->loginItem, *statusItem_, shortcutsPane_,
                std::move(recording), [store = parts_.settings] { return store->value(); },
                weakly(
                    [](AppWiring& self, const OverlaySettings& value) { self.setOverlayBehaviour(value); }),
                weakly([](AppWiring& self) { self.settingsModel_->refresh(); })));
    }
    settingsModel_->attach(
        SettingsPane::keyboard,
        std::make_shared<KeyboardPaneModel>(
            *coordinator_, themeChoicesSource(), parts_.isLaptop, parts_.standard,
            studio_ ? std::function<void()>(weakly([](AppWiring& self) { self.showStudio(); })) : nullptr,
            parts_.displayOptions));
    auto about = std::make_shared<AboutPaneModel>(
        parts_.bundleInfo ? parts_.bundleInfo() : JSONObject{}, parts_.openURL, weakly([](AppWiring& self) {
            self.showPerformanceReport(self.settingsWindow_->isBuilt() ? &self.settingsWindow_->window()
                                                                       : nullptr);
        }),
        product_ ? weakly([](AppWiring& self) { self.showWelcomeAgain(); }) : std::function<void()>{});
    if (product_ && product_->updates()) {
        AppPreferencesStore* preferences = parts_.product->preferences;
        about->attachUpdates({product_->updates(), [preferences] { return preferences->checksForUpdates(); },
                              [preferences](bool on) {
                                  AppPreferences value = preferences->value();
                                  value.checksForUpdates = on;
                                  preferences->setValue(value);
                              },
                              parts_.product->revealInFileManager});
    }
    settingsModel_->attach(SettingsPane::about, std::move(about));
}

void AppWiring::setOverlayBehaviour(const OverlaySettings& value) {
    parts_.settings->setValue(value);
    if (product_) {
        product_->overlayBehaviourChanged();
    } else {
        parts_.overlay->setIdleFadeSeconds(parts_.settings->value().idleFadeSeconds);
    }
    settingsModel_->refresh();
}

void AppWiring::toggleOverlay() {
    coordinator_->toggleVisible();
}

void AppWiring::popUpStatusMenu(QWindow* window, const QPointF& point) {
    if (!parts_.popUpMenu)
        return;
    QMenu& menu = statusMenu_->menu();
    if (window == nullptr) {
        parts_.popUpMenu(menu, window, point);
        return;
    }
    // It opens clear of the board and the pill where the screen has room, so that neither covers it and
    // they need not stand aside for it: measured as it opens, with the items opening brings (the front
    // application's, the profiles).
    statusMenu_->prepareToOpen();
    const QPoint at = window->mapToGlobal(point.toPoint());
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr)
        screen = window->screen();
    menu.ensurePolished();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint place = windowAside_
                             ? windowAside_->menuPlace(at, menu.sizeHint(), area)
                             : WindowAside::menuPlace(at, menu.sizeHint(), overlayFrames(), {}, area);
    parts_.popUpMenu(menu, nullptr, place);
}

void AppWiring::showPerformanceReport(QWidget* owner) {
    if (parts_.showPerformanceReport)
        parts_.showPerformanceReport(
            *coordinator_, presentation_ ? presentation_->reportLines() : std::vector<std::string>{}, owner);
}

void AppWiring::showState(bool trusted) {
    isAccessibilityOn_ = trusted;
    parts_.overlay->setClickToTypeAvailable(trusted);
    coordinator_->permissionChanged(trusted && tap_->isRunning());
}

void AppWiring::trustChanged(bool trusted) {
    if (trusted) {
        if (tap_->start() == TapStatus::failedToCreate)
            appWiringLog().error("event tap could not be created after the grant");
        if (parts_.frontApps)
            frontAppChanged(parts_.frontApps->current());
        else if (layerController_)
            layerController_->frontAppChanged(std::nullopt);
    } else {
        tap_->stop();
        if (layerController_)
            layerController_->uninstall();
        parts_.overlay->releaseHeldKeys();
        if (parts_.overlay->isClickToTypeOn())
            parts_.overlay->toggleClickToType();
    }
    showState(trusted);
    if (product_)
        product_->trustChanged(trusted);
    tapMayBeMissing();
}

void AppWiring::tapMayBeMissing() {
    if (permission_)
        permission_->retryWantedChanged();
}

bool AppWiring::isTapMissing() const {
    return !tap_->isRunning() || (layerController_ && layerController_->isTapMissing());
}

void AppWiring::retryMissingTap() {
    if (layerController_)
        layerController_->retryTapIfNeeded();
    if (tap_->isRunning())
        return;
    if (tap_->start() == TapStatus::running)
        showState(true);
}

void AppWiring::shortcutRecordingChanged(bool anyRecording) {
    if (anyRecording == recordingShortcut_ || stopped_)
        return;
    recordingShortcut_ = anyRecording;
    if (!anyRecording && parts_.clock)
        quietUntil_ = parts_.clock() + recordingQuietSeconds;
    if (product_) {
        product_->commandHotKeys().suspend(anyRecording);
    } else if (anyRecording) {
        ownHotKeys_.clear();
    } else {
        registerOwnHotKeys();
    }
    if (presentation_)
        presentation_->shortcutRecordingChanged(anyRecording);
    if (profileHotKeys_) {
        if (anyRecording)
            profileHotKeys_->recorderStarted();
        else
            profileHotKeys_->recorderEnded();
    }
    // A layer key would be taken before the recorder saw it.
    if (layerController_)
        layerController_->setSuspended(anyRecording);
}

bool AppWiring::openSettingsIfNothingShows() {
    // An ordinary start with neither the tray item nor the overlay would put nothing on screen: the
    // settings open instead, where both are turned back on. A start at login or by a link stays quiet.
    if (!product_ || product_->launchReason() != LaunchReason::opened || coordinator_->isVisible() ||
        traysItem())
        return false;
    settingsWindow_->show(SettingsPane::general);
    return true;
}

bool AppWiring::traysItem() const {
    // The item shows only where a tray host takes it; the preference alone puts nothing on screen.
    return product_ && product_->showsMenuBarIcon() && (!parts_.trayHostExists || parts_.trayHostExists());
}

void AppWiring::ownWindowInFrontChanged() {
    if (windowAside_ && !stopped_)
        windowAside_->changed();
}

bool AppWiring::ownWindowHasKeyboard() const {
    const CheatsheetListPanel* list = cheatsheetList_ ? cheatsheetList_->panel() : nullptr;
    return (parts_.ownWindows && parts_.ownWindows->hasKeyboard()) ||
           (settingsWindow_ && settingsWindow_->isActive()) || (list && list->isActiveWindow());
}

void AppWiring::registerOwnHotKeys() {
    if (!parts_.registerHotKey)
        return;
    for (const OwnHotKey& row : ownHotKeyTable()) {
        const bool showHide = row.combo == HotKeyCombo::showHide;
        std::function<void()> action =
            showHide ? std::function<void()>(weakly([](AppWiring& self) { self.toggleOverlay(); }))
                     : std::function<void()>(weakly([](AppWiring& self) { self.clickToTypeRequested(); }));
        if (auto hotKey = parts_.registerHotKey(row.combo, std::move(action)))
            ownHotKeys_.emplace_back(row.combo, std::move(hotKey));
        else
            appWiringLog().error("{}", row.failure);
    }
}

std::optional<std::string> AppWiring::clickToTypeKeys() const {
    return commandKeys(AppCommand::clickToType);
}

std::optional<std::string> AppWiring::commandKeys(AppCommand command) const {
    std::optional<Combo> combo;
    if (product_) {
        const auto active = product_->commandHotKeys().active();
        if (auto found = active.find(command); found != active.end())
            combo = found->second;
    } else {
        const auto registered = registeredOwnHotKeys();
        const auto assigned = CommandShortcuts::defaults().assigned;
        const HotKeyCombo own =
            command == AppCommand::showHide ? HotKeyCombo::showHide : HotKeyCombo::clickToType;
        if (command != AppCommand::showHide && command != AppCommand::clickToType)
            return std::nullopt;
        if (std::ranges::find(registered, own) != registered.end())
            if (auto found = assigned.find(command); found != assigned.end())
                combo = found->second;
    }
    if (!combo)
        return std::nullopt;
    std::vector<std::string> names;
    for (const KeyCapText& cap : combo->keycaps(coordinator_->currentLegends())) {
        // A key drawn as a picture has no letters for the label.
        if (cap.isSymbol())
            return std::nullopt;
        names.push_back(cap.string());
    }
    return joinKeyNames(names);
}

std::vector<HotKeyCombo> AppWiring::registeredOwnHotKeys() const {
    std::vector<HotKeyCombo> combos;
    for (const auto& [combo, hotKey] : ownHotKeys_)
        combos.push_back(combo);
    return combos;
}

void AppWiring::clickToTypeRequested() {
    if (!isAccessibilityOn_)
        return;
    parts_.overlay->toggleClickToType();
    const bool on = parts_.overlay->isClickToTypeOn();
    keepClickToType();
    if (on && !hasExplainedClickToType_) {
        hasExplainedClickToType_ = true;
        std::optional<std::string> name;
        if (parts_.frontApps && parts_.frontApps->current())
            name = parts_.frontApps->current()->name;
        parts_.overlay->showClickToTypeNotice(clickToTypeNotice(name), clickToTypeNoticeSeconds);
    }
}

void AppWiring::settingsChangedOnDisk(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key == SettingsStore::key) {
            if (parts_.settings && parts_.settings->reload())
                coordinator_->reloadSettings();
        } else if (key == PresentationStore::key) {
            if (parts_.presentation && parts_.presentation->store)
                parts_.presentation->store->reload();
        } else if (key == AppPreferencesStore::key) {
            if (parts_.product && parts_.product->preferences)
                parts_.product->preferences->reload();
        } else if (key == ProfileStore::key) {
            if (profileStore_ && profileStore_->reload() && profileController_)
                profileController_->storedSetChanged();
        } else if (key == clickToTypeKey) {
            const bool wanted = parts_.defaults && parts_.defaults->truth(clickToTypeKey).value_or(false);
            if (wanted != parts_.overlay->isClickToTypeOn() && (!wanted || isAccessibilityOn_))
                parts_.overlay->toggleClickToType();
            keptClickToType_ = parts_.overlay->isClickToTypeOn();
        }
    }
}

std::function<void(const std::vector<std::string>&)> AppWiring::settingsChangedHandler() {
    return weakly(
        [](AppWiring& self, const std::vector<std::string>& keys) { self.settingsChangedOnDisk(keys); });
}

void AppWiring::keepClickToType() {
    // Only a change on the board since the entry was read or written is written: a state that is what the
    // entry made of it (off for an odd entry, or for want of the permission to type) leaves the entry as
    // the person left it.
    const bool on = parts_.overlay->isClickToTypeOn();
    if (!parts_.defaults || on == keptClickToType_)
        return;
    parts_.defaults->set(clickToTypeKey, on);
    keptClickToType_ = on;
}

void AppWiring::frontAppChanged(const std::optional<FrontApp>& app) {
    if (app) {
        std::erase_if(seenApps_, [&](const AppCandidate& seen) { return seen.bundleID == app->bundleID; });
        seenApps_.push_back({app->bundleID, app->name, std::nullopt, std::nullopt});
    }
    if (layerController_) {
        // A new front application may have just been installed or started: ask about it afresh.
        if (app)
            layerController_->lookup().applicationLaunchedOrQuit(app->bundleID);
        layerController_->frontAppChanged(app);
    }
    if (appWatcher_)
        appWatcher_->watch(app ? std::optional<int32_t>(app->pid) : std::nullopt);
    if (shortcutBook_)
        shortcutBook_->frontAppChanged(app);
    // Without the book's sources nothing announces a change: the list names the new application.
    else if (cheatsheetList_)
        cheatsheetList_->shortcutsChanged();
    if (presentation_)
        presentation_->frontAppChanged(app);
    if (profileController_)
        profileController_->frontAppChanged(app);
}

void AppWiring::accessibilityOptionsChanged() {
    // The keyboard preview draws with the new contrast at once.
    settingsModel_->refresh();
    parts_.overlay->accessibilityOptionsChanged();
    if (parts_.pill)
        parts_.pill->accessibilityOptionsChanged();
    if (presentation_)
        presentation_->accessibilityOptionsChanged();
    if (studio_)
        studio_->accessibilityOptionsChanged();
}

void AppWiring::sleepOrWake(bool sleeping) {
    parts_.overlay->releaseHeldKeys();
    coordinator_->resetKeys();
    if (!sleeping && product_)
        product_->didWake();
    if (presentation_) {
        if (sleeping)
            presentation_->systemWillSleep();
        else
            presentation_->systemDidWake();
    }
}

}  // namespace orvanta
