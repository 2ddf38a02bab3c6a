#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/layers/layer_controller.h"
#include "app/menus/theme_menu.h"
#include "app/overlay/coordinator_services.h"
#include "app/overlay/window_aside.h"
#include "app/profiles/profile_controller.h"
#include "app/profiles/profile_hot_keys.h"
#include "app/profiles/profile_store.h"
#include "app/settings/frame/settings_model.h"
#include "app/settings/presentation/presentation_panes_model.h"
#include "app/settings/shortcuts/shortcut_collisions.h"
#include "app/settings/shortcuts/shortcuts_pane_model.h"
#include "app/shell/permission_monitor.h"
#include "app/studio/studio_model.h"
#include "app/wiring/app_wiring_parts.h"
#include "app/wiring/cheatsheet_list_wiring.h"
#include "app/wiring/own_hot_keys.h"

namespace orvanta {

// The composition root: made once when launching has finished, it builds the coordinator and the parts
// around it from what the launch hands over, connects them, and keeps them for the life of the process.
// Making it starts nothing; start() does. Main thread only.
class AppWiring final {
public:
    // A theme named by its identifier: without a theme library of the person's own, a built-in one.
    static std::optional<Theme> builtInTheme(const std::string& id);

    // What the wiring is made from (app_wiring_parts.h).
    using LayerParts = AppWiringLayerParts;
    using StudioParts = AppWiringStudioParts;
    using Parts = AppWiringParts;

    // Click to Type and the wiring's own two hot keys (own_hot_keys.h).
    static constexpr std::string_view clickToTypeKey = KeptClickToType::key;
    static constexpr double clickToTypeNoticeSeconds = KeptClickToType::noticeSeconds;
    static std::string clickToTypeNotice(const std::optional<std::string>& appName) {
        return KeptClickToType::notice(appName);
    }
    using OwnHotKey = OwnHotKeys::Row;
    static const std::vector<OwnHotKey>& ownHotKeyTable() { return OwnHotKeys::table(); }
    // How long after a recording ends its last key may still arrive from the listener.
    static constexpr double recordingQuietSeconds = 0.5;

    explicit AppWiring(Parts parts);
    ~AppWiring();
    AppWiring(const AppWiring&) = delete;
    AppWiring& operator=(const AppWiring&) = delete;

    // Once, after construction: starts the key tap, the permission polling and the hot keys and installs
    // the observers, among them the one that stops everything when the application quits.
    void start();
    // The first part of start() alone, for the board's first moments on screen: the key tap and the
    // permission polling, so that no key is missed while the rest waits for the first picture.
    void startListening();
    // The person opened the running program again: the overlay shows when it is hidden.
    // A second start: the overlay back, and the settings (on `screen`, another X screen of the display
    // it was made on; none: where the person is).
    void reopen(QScreen* screen = nullptr);
    // The orderly stop; the will-terminate observer runs it once.
    void stop();

    Coordinator& coordinator() { return *coordinator_; }
    std::weak_ptr<Coordinator> weakCoordinator() const { return coordinator_; }
    const Coordinator& coordinator() const { return *coordinator_; }
    const std::shared_ptr<ShortcutBookReader>& book() const { return book_; }
    // The shortcut book itself; none without its sources.
    const std::shared_ptr<ShortcutBook>& shortcutBook() const { return shortcutBook_; }
    const std::shared_ptr<AppWatching>& appWatcher() const { return appWatcher_; }
    KeyTap& tap() { return *tap_; }
    ProductWiring* product() const { return product_.get(); }
    StatusMenu& statusMenu() const { return *statusMenu_; }
    ThemeMenu& themeMenu() const { return *themeMenu_; }
    SettingsModel& settingsModel() const { return *settingsModel_; }
    SettingsWindowController& settingsWindow() const { return *settingsWindow_; }
    CheatsheetList& cheatsheetList() const { return cheatsheets_->list(); }
    // The Cheatsheets pane and what it edits through; none without the shortcut book.
    SheetEditing* sheetEditing() const { return sheetEditing_.get(); }
    // The global shortcuts of the commands the status menu shows beside its items.
    std::map<AppCommand, Combo> keyEquivalents() const;
    PresentationWiring* presentation() const { return presentation_.get(); }
    // The Theme Studio's model and window; none without a theme library.
    StudioModel* studioModel() const { return studioModel_.get(); }
    StudioWindowController* studio() const { return studio_.get(); }
    PresentationPanesModel* presentationPanes() const { return presentationPanes_.get(); }
    // The Shortcuts pane's model; none without the product wiring.
    ShortcutsPaneModel* shortcutsPane() const { return shortcutsPane_.get(); }
    LayerController* layers() const { return layerController_.get(); }
    LayerActionRunner* layerRunner() const { return layerRunner_.get(); }
    LayerEditorModel* layerEditor() const { return layerEditor_.get(); }
    // The profiles; none without a defaults domain to keep them in.
    ProfileController* profiles() const { return profileController_.get(); }
    ProfileHotKeys* profileHotKeys() const { return profileHotKeys_.get(); }
    const PermissionMonitor* permission() const { return permission_.get(); }
    bool isAccessibilityOn() const { return isAccessibilityOn_; }
    bool hasExplainedClickToType() const { return clickToType_.hasExplained(); }
    // The Click to Type hot key in force, written as the label beside the button shows it; none when
    // no hot key is registered for it.
    std::optional<std::string> clickToTypeKeys() const;
    // The combinations of the own hot keys that are registered now.
    std::vector<HotKeyCombo> registeredOwnHotKeys() const;
    bool isStarted() const { return started_; }
    bool isListening() const { return listening_; }
    // Some shortcut recorder records now.
    bool isRecordingShortcut() const { return recordingShortcut_; }
    bool isStopped() const { return stopped_; }

    // The show-or-hide command and the Click to Type request, as the hot keys and menus run them.
    void toggleOverlay();
    void clickToTypeRequested();
    // A person changed these entries in the settings file while the program ran: each owner reads its
    // value again and applies it now, so that no store goes on holding, and later writing, a copy from
    // before the edit.
    void settingsChangedOnDisk(const std::vector<std::string>& keys);
    // The same, holding the wiring weakly.
    std::function<void(const std::vector<std::string>&)> settingsChangedHandler();
    // Pops the status menu up at a point of one of the program's windows (a grip's), or of the screen.
    void popUpStatusMenu(QWindow* window, const QPointF& point);
    // `owner`: the window the report was asked for in; none from the menu.
    void showPerformanceReport(QWidget* owner = nullptr);
    // The desktop's own shortcuts on the keys of the active layout.
    const SystemShortcutIndex& desktopShortcuts() const { return desktopShortcuts_; }

private:
    // The parts the constructor builds, in its order.
    void buildShortcutBook();
    void buildCoordinator();
    void buildTap();
    // The board's own events.
    void hookBoard();
    // The pill reads the book and the layout's top row; dragging the docked pill moves the board.
    void hookPill();
    void buildPresentation();
    void buildProduct();
    void keyEvent(const KeyEvent& event);
    void inputSourceChanged();
    void placeDesktopShortcuts();
    void showState(bool trusted);
    void trustChanged(bool trusted);
    void retryMissingTap();
    // A tap that should run does not: what retryMissingTap() tries again.
    bool isTapMissing() const;
    void tapMayBeMissing();
    void registerOwnHotKeys();
    void hookClickToType();
    void frontAppChanged(const std::optional<FrontApp>& app);
    void sleepOrWake(bool sleeping);
    void accessibilityOptionsChanged();
    void shortcutRecordingChanged(bool anyRecording);
    // The status menu, its Theme submenu, and the board's and the pill's context menu, which is the
    // status menu itself.
    void buildStatusMenu();
    void buildThemeMenu();
    void hookMenuPopUps();
    // The status item as the General settings show and remove it; the menu is made after the panes.
    std::unique_ptr<StatusItemControl> lateStatusItem();
    void buildSettingsWindow();
    // The cheatsheet list and the board's clicks while it previews.
    void buildCheatsheetList();
    void hookShortcutBookChanges();
    void buildLayers();
    void buildSheetEditing();
    void buildPresentationPanes();
    void buildShortcutsPane();
    void buildProfiles();
    void readDesktopShortcuts();
    // The profiles' rows of the Shortcuts pane; none without profiles.
    std::shared_ptr<ProfileShortcuts> profileShortcuts() const;
    // What automation reaches of the layers, the profiles and the settings panes; after the panes.
    void buildAutomation();
    void buildStudio();
    // The Studio's sound picks and its closing reach the key sounds; after the presentation aids.
    void hookStudioSounds();
    // The screen frames (Qt's coordinates) the board and the pill take while they show.
    std::vector<QRect> overlayFrames() const;
    std::function<std::vector<QRect>()> weaklyAnsweringFrames();
    // A window of ours, the board or the pill moved, changed size, came or went: they stand aside while
    // they would cover a window of ours in front.
    void ownWindowInFrontChanged();
    void showStudio();
    // The first-run window asked for again, from the About pane or elsewhere.
    void showWelcomeAgain();
    // A window opened while Settings had the keyboard gives it back there when it closes: true when
    // `fromSettings` was set and Settings, still open, came forward again.
    bool returnToSettings(bool& fromSettings);
    std::function<bool(DocumentDestinations::Kind)> weaklyAnsweringKind();
    // The program's other global shortcuts a profile hot key may not repeat.
    OrvantaShortcutCheck::Taken shortcutsBesideProfiles() const;
    // The one place where the settings window's panes are registered: a pane exists once attached here.
    void attachSettingsPanes();
    // The General, Keyboard and About panes.
    void attachBoardPanes();
    // What the Theme submenu and the Keyboard pane offer.
    ThemeMenuContent themeChoices() const;
    std::function<ThemeMenuContent()> themeChoicesSource() {
        return [weak = std::weak_ptr<AppWiring*>(self_)] {
            auto self = weak.lock();
            return self && *self ? (*self)->themeChoices() : ThemeMenuContent::builtInsOnly();
        };
    }
    void themesChanged();
    // Stores the overlay settings the General pane changed and applies the idle fade and display
    // following at once.
    void setOverlayBehaviour(const OverlaySettings& value);
    // The written keys of a command's hot key in force; none when it has none.
    std::optional<std::string> commandKeys(AppCommand command) const;
    // The two halves of the orderly stop: what is pending written, then every part stopped.
    void writeBeforeQuitting();
    void stopParts();
    // Says on the board what the start set aside, after everything else of the start.
    void tellStartNotices();
    // At the end of an ordinary start: the General pane opens when nothing else would show; answers
    // whether it opened.
    bool openSettingsIfNothingShows();
    // Whether the status menu's item is in a tray where the person sees it.
    bool traysItem() const;
    // One of the program's own windows has the keyboard: no other application is in front.
    bool ownWindowHasKeyboard() const;

    // What closures handed out hold: the wiring while it lives, nothing after.
    std::shared_ptr<AppWiring*> self_ = std::make_shared<AppWiring*>(this);
    template <class F>
    auto weakly(F action) {
        return [weak = std::weak_ptr<AppWiring*>(self_), action](auto&&... args) {
            if (auto self = weak.lock(); self && *self)
                action(**self, std::forward<decltype(args)>(args)...);
        };
    }

    // The same for a question: false once the wiring is gone.
    template <class F>
    std::function<bool()> weaklyAnswering(F question) {
        return [weak = std::weak_ptr<AppWiring*>(self_), question] {
            auto self = weak.lock();
            return self && *self && question(**self);
        };
    }

    Parts parts_;
    KeptClickToType clickToType_{*parts_.overlay, parts_.defaults};
    std::shared_ptr<Coordinator> coordinator_;
    std::shared_ptr<ShortcutBookReader> book_;
    std::shared_ptr<ShortcutBook> shortcutBook_;
    std::shared_ptr<AppWatching> appWatcher_;
    std::unique_ptr<KeyTap> tap_;
    std::unique_ptr<PermissionMonitor> permission_;
    std::unique_ptr<SettingsModel> settingsModel_;
    std::shared_ptr<SettingsHost> settingsHost_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<StatusItemControl> statusItem_;
    std::unique_ptr<WiredCheatsheetList> cheatsheets_;
    std::unique_ptr<SheetEditing> sheetEditing_;
    std::unique_ptr<StatusMenu> statusMenu_;
    std::unique_ptr<ThemeMenu> themeMenu_;
    // After the menus: the presentation aids own menu items that sit in the status menu, so they go
    // before it.
    std::unique_ptr<PresentationWiring> presentation_;
    std::unique_ptr<ProductWiring> product_;
    // The Mouse, Sounds, Recording and Privacy panes' model, over the presentation aids.
    std::unique_ptr<WiredPresentationAids> presentationAids_;
    std::shared_ptr<PresentationPanesModel> presentationPanes_;
    SystemShortcutIndex desktopShortcuts_;
    std::vector<SystemShortcut> desktopShortcutList_;
    // The judge of a recorded global shortcut and the Shortcuts pane's model, over the command hot keys
    // and the presentation panes' model.
    std::unique_ptr<ShortcutCollisions> collisions_;
    std::shared_ptr<ShortcutsPaneModel> shortcutsPane_;
    // The layer machinery: the runner, the relay the tap's callbacks go through, the tap, the controller.
    std::unique_ptr<LayerActionRunner> layerRunner_;
    std::shared_ptr<LayerTapRelay> layerRelay_;
    std::shared_ptr<LayerTapping> layerTap_;
    std::shared_ptr<LayerController> layerController_;
    std::unique_ptr<LayerEditorModel> layerEditor_;
    std::unique_ptr<ProfileStore> profileStore_;
    std::unique_ptr<ProfileHotKeys> profileHotKeys_;
    std::unique_ptr<ProfileController> profileController_;
    std::unique_ptr<AutomationLayerEditing> automationLayers_;
    std::unique_ptr<AutomationProfiles> automationProfiles_;
    std::unique_ptr<DocumentDestinations> documentDestinations_;
    // The Theme Studio's editing model and window, when the program has a theme library.
    std::shared_ptr<StudioModel> studioModel_;
    std::unique_ptr<StudioWindowController> studio_;
    std::unique_ptr<WindowAside> windowAside_;
    // The Studio and the first-run window were opened from Settings.
    bool studioFromSettings_ = false;
    bool welcomeFromSettings_ = false;
    // Applications seen in front this session, most recent last: the running applications as far as
    // the Apps layer needs them.
    std::vector<AppCandidate> seenApps_;
    OwnHotKeys ownHotKeys_;
    PointerMonitorToken pointerMonitor_;
    ShortcutRecording::Token recordingToken_ = 0;
    bool recordingShortcut_ = false;
    std::optional<double> quietUntil_;
    bool isAccessibilityOn_ = false;
    bool started_ = false;
    // Command hot keys pressed after the board showed and before the start, run once it is done.
    std::vector<std::function<void()>> pressedBeforeStart_;
    bool listening_ = false;
    bool stopped_ = false;
};

}  // namespace orvanta
