#include <QRectF>

#include "app/overlay/screen_space.h"
#include "app/profiles/profiles_pane.h"
#include "app/settings/about/about_pane.h"
#include "app/settings/general/general_pane.h"
#include "app/settings/keyboard/keyboard_pane.h"
#include "app/settings/layers/layers_pane.h"
#include "app/settings/pill/pill_pane.h"
#include "app/settings/presentation/presentation_panes.h"
#include "app/settings/shortcuts/shortcuts_pane.h"
#include "app/wiring/app_wiring.h"
#include "core/geometry/keyboard_model.h"

namespace orvanta {

// The settings window and its host; its panes are attached last (attachSettingsPanes).
void AppWiring::buildSettingsWindow() {
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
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

// The desktop's own shortcuts, which the profiles, the panes and the recorders check against.
void AppWiring::readDesktopShortcuts() {
    if (parts_.readDesktopShortcuts) {
        parts_.readDesktopShortcuts(weakly([](AppWiring& self, std::vector<SystemShortcut> list) {
            self.desktopShortcutList_ = std::move(list);
            self.placeDesktopShortcuts();
        }));
    }
}

void AppWiring::placeDesktopShortcuts() {
    // On the keys of the layout that is active now: a layout that moves a letter moves its shortcut.
    const CommandKeyMap keyMap =
        parts_.layers && parts_.layers->keyMap ? parts_.layers->keyMap() : CommandKeyMap::us();
    desktopShortcuts_ = SystemShortcutIndex(desktopShortcutList_, keyMap);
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
        statusItem_ = lateStatusItem();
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

}  // namespace orvanta
