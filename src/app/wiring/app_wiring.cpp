#include "app/wiring/app_wiring.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/overlay/overlay_controller.h"
#include "app/overlay/screen_space.h"
#include "app/shell/display_screens.h"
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

}  // namespace

std::optional<Theme> AppWiring::builtInTheme(const std::string& id) {
    if (const Theme* theme = BuiltInThemes::theme(id))
        return *theme;
    return std::nullopt;
}

AppWiring::AppWiring(Parts parts) : parts_(std::move(parts)) {
    buildShortcutBook();
    buildCoordinator();
    buildTap();
    hookBoard();
    buildSettingsWindow();
    if (shortcutBook_ && parts_.sheetEditing && parts_.shortcuts)
        buildSheetEditing();
    buildCheatsheetList();
    if (parts_.layers)
        buildLayers();
    if (parts_.pill)
        hookPill();
    buildStatusMenu();
    buildStudio();
    buildThemeMenu();
    // After the menus: the presentation aids own menu items that sit in the status menu.
    if (parts_.presentation)
        buildPresentation();
    hookStudioSounds();
    if (parts_.product)
        buildProduct();
    hookClickToType();
    hookShortcutBookChanges();
    hookMenuPopUps();
    if (parts_.defaults && parts_.settings)
        buildProfiles();
    if (presentation_)
        buildPresentationPanes();
    if (product_)
        buildShortcutsPane();
    readDesktopShortcuts();
    // Last: panes may need any part made above.
    attachSettingsPanes();
    buildAutomation();
}

// The front application's shortcuts, and the watch on its menus.
void AppWiring::buildShortcutBook() {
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
}

void AppWiring::buildCoordinator() {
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
}

// The listening key tap, and the layout it reads keys in.
void AppWiring::buildTap() {
    tap_ = parts_.makeTap(weakly([](AppWiring& self, const KeyEvent& event) { self.keyEvent(event); }),
                          weakly([](AppWiring& self) { self.coordinator_->resetKeys(); }));

    if (parts_.inputSource)
        parts_.inputSource->onChange = weakly([](AppWiring& self) { self.inputSourceChanged(); });
}

void AppWiring::hookBoard() {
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
    coordinator_->ownWindowIsKey =
        weaklyAnswering([](const AppWiring& self) { return self.ownWindowHasKeyboard(); });
    board.onLatchesChanged = [weakCoordinator](const KeySet& latched) {
        if (auto coordinator = weakCoordinator.lock())
            coordinator->latchesChanged(latched);
    };
}

void AppWiring::hookPill() {
    std::weak_ptr<Coordinator> coordinator = coordinator_;
    auto fnKeysAreStandard = parts_.fnKeysAreStandard;
    coordinator_->attach(
        parts_.pill, book_, [watcher = appWatcher_] { return watcher && watcher->isTextInputFocused(); },
        [coordinator, fnKeysAreStandard] {
            if (auto held = coordinator.lock(); held && !held->topRowPrintsMedia())
                return TopRowMode::functionKeys;
            return fnKeysAreStandard && fnKeysAreStandard() ? TopRowMode::functionKeys : TopRowMode::media;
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

void AppWiring::buildPresentation() {
    StatusMenu* menu = statusMenu_.get();
    PresentationMenuHost host{[menu](std::vector<QAction*> items, std::function<void()> onOpen) {
                                  menu->add(items, StatusMenu::Anchor::afterCheatsheetItems,
                                            std::move(onOpen));
                              },
                              [menu](std::vector<QAction*> items, std::function<void()> onOpen) {
                                  menu->add(items, StatusMenu::Anchor::afterClickToType, std::move(onOpen));
                              }};
    presentation_ = std::make_unique<PresentationWiring>(std::move(*parts_.presentation), *coordinator_, host,
                                                         parts_.registerHotKey);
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
    clickToType_.restore(isAccessibilityOn_);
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
    clickToType_.keep();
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

void AppWiring::toggleOverlay() {
    coordinator_->toggleVisible();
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
    const CheatsheetListPanel* list = cheatsheets_ ? cheatsheets_->list().panel() : nullptr;
    return (parts_.ownWindows && parts_.ownWindows->hasKeyboard()) ||
           (settingsWindow_ && settingsWindow_->isActive()) || (list && list->isActiveWindow());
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
    else if (cheatsheets_)
        cheatsheets_->list().shortcutsChanged();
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
