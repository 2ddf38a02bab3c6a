#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cheatsheets/cheatsheet_list.h"
#include "app/cheatsheets/shortcut_book.h"
#include "app/layers/layer_action_runner.h"
#include "app/layers/layer_controller.h"
#include "app/layers/layer_editor_model.h"
#include "app/layers/layer_store.h"
#include "app/menus/status_menu.h"
#include "app/menus/theme_menu.h"
#include "app/overlay/coordinator.h"
#include "app/overlay/coordinator_services.h"
#include "app/overlay/overlay_surfaces.h"
#include "app/overlay/own_windows.h"
#include "app/overlay/pointer_monitor_installer.h"
#include "app/overlay/window_aside.h"
#include "app/presentation/presentation_wiring.h"
#include "app/profiles/profile_controller.h"
#include "app/profiles/profile_hot_keys.h"
#include "app/profiles/profile_store.h"
#include "app/settings/frame/settings_host.h"
#include "app/settings/frame/settings_model.h"
#include "app/settings/frame/settings_window_controller.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/settings/presentation/presentation_panes_model.h"
#include "app/settings/recorder/shortcut_recorder.h"
#include "app/settings/shortcuts/shortcut_collisions.h"
#include "app/settings/shortcuts/shortcuts_pane_model.h"
#include "app/shell/front_app_tracker.h"
#include "app/shell/hot_keys.h"
#include "app/shell/permission_monitor.h"
#include "app/shell/settings_store.h"
#include "app/shell/system_settings.h"
#include "app/shell/window_release.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_window_controller.h"
#include "app/studio/theme_library.h"
#include "app/wiring/product_wiring.h"
#include "app/wiring/sheet_editing.h"
#include "core/json/json_value.h"
#include "core/keys/key_tap.h"
#include "core/layers/layer_tap_handler.h"
#include "core/legends/legend_set.h"
#include "core/shortcuts/app_watching.h"
#include "input/xkb/input_source.h"
#include "system/defaults/user_defaults.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// The composition root: made once when launching has finished, it builds the coordinator and the parts
// around it from what the launch hands over, connects them, and keeps them for the life of the process.
// Making it starts nothing; start() does. Main thread only.
class AppWiring final {
public:
    // A theme named by its identifier: without a theme library of the person's own, a built-in one.
    static std::optional<Theme> builtInTheme(const std::string& id);

    // What the layer machinery is built from.
    struct LayerParts {
        LayerStore* store = nullptr;
        // Makes the layer tap with its run and re-enable callbacks (both arrive on the main thread).
        std::function<std::shared_ptr<LayerTapping>(LayerRunHandler, std::function<void()>)> makeTap;
        std::shared_ptr<KeyPosting> keyPoster;
        std::shared_ptr<TextPosting> textPoster;
        LayerActionRunner::AppURL appURL;
        LayerActionRunner::OpenApp openApp;
        std::function<bool()> modifiersHeld;
        OneShotScheduler* scheduler = nullptr;
        // For the runner's second looks at the keyboard while a text or shortcut waits.
        OneShotScheduler* recheckScheduler = nullptr;
        // None: the controller makes its own.
        std::shared_ptr<AppLookup> appLookup;
        // Told the flags of every key event, for the tap to tell which side's modifiers are held.
        std::function<void(uint64_t flags, uint64_t timestamp)> modifiersSeen;
        // For the editing model: application names, the layout's command characters, the desktop's
        // favourites (none: the running applications stand in).
        std::shared_ptr<LayerApplications> applications;
        std::function<CommandKeyMap()> keyMap;
        std::function<std::optional<std::vector<AppCandidate>>()> favourites;
        // The Layers pane's application chooser over the given running applications; none: a chooser
        // of the running applications alone.
        std::function<std::shared_ptr<AppPickerModel>(std::function<std::vector<AppCandidate>()> running)>
            makeAppPicker;
    };

    // Everything the wiring reaches the system through; the launch fills it with the live services and
    // tests with fakes. Every closure is called on the main thread.
    // What the Theme Studio needs besides the theme library.
    struct StudioParts {
        StudioHost* host = nullptr;
        OneShotScheduler* autosave = nullptr;
        // The stage's key fades.
        OneShotScheduler* keyScheduler = nullptr;
        std::shared_ptr<LibraryThumbnails> thumbnails;
        std::shared_ptr<InstalledFonts> fonts;
        std::optional<StudioWindowController::FrameStore> frames;
    };

    struct Parts {
        // The board window: the coordinator's board surface, and Click to Type.
        std::shared_ptr<OverlaySurface> overlay;
        SettingsStore* settings = nullptr;
        InputSourceWatching* inputSource = nullptr;  // none: layout changes are not followed
        std::function<LegendSet()> legends;
        // The keymap the keys arrive in, which the pill spells them with; none: the legends' typing.
        std::shared_ptr<TypingInForce> typingInForce;
        std::function<PhysicalStandard()> standard;
        bool isLaptop = false;
        // Seconds of the uptime clock, and the same clock in nanoseconds (key events are stamped with it).
        std::function<double()> clock;
        std::function<uint64_t()> uptimeNs;
        std::function<bool(KeyID)> isKeyDown;
        // Whether any of these keys is down, in one look at the keyboard.
        std::function<bool(const KeySet&)> anyKeyDown;
        std::function<bool()> capsLockOn;
        std::function<bool()> secureInputOn;
        // Makes the listening key tap with the key handler and the handler of a tap enabled again.
        std::function<std::unique_ptr<KeyTap>(KeyHandler, ReenableHandler)> makeTap;
        // Whether keys can be seen at all (an X11 session with the extensions the listener needs).
        std::function<bool()> isTrusted;
        // The trust is lost only with the X connection, whose loss ends the program: nothing polls it,
        // and a missing tap is retried only while one is missing.
        bool trustReported = false;
        // Runs the block once when the application is about to quit, whatever made it quit.
        std::function<void(std::function<void()>)> observeWillTerminate;
        // Runs the block before the system sleeps (true) and after it wakes (false).
        std::function<void(std::function<void(bool sleeping)>)> observeSleepAndWake;
        // Runs the block whenever the desktop's accessibility display options (contrast, motion) change.
        std::function<void(std::function<void()>)> observeAccessibilityOptions;
        // Pointer presses anywhere; none: a click never spoils a modifier tap.
        std::optional<PointerMonitorInstaller> pointerMonitors;
        RegisterHotKey registerHotKey;
        // Where status items go; none: the menu is only popped up over the board's and pill's grips.
        StatusBarHosting* statusBar = nullptr;
        // Puts the status menu's item into the tray.
        std::function<void(StatusMenu&)> installStatusItem = [](StatusMenu& menu) { menu.install(); };
        // Whether the desktop has a tray host now, where the item would show.
        std::function<bool()> trayHostExists = [] { return true; };
        // Pops a menu up at a point of one of the program's windows (from its top left), or at a point of
        // the screen without one.
        std::function<void(QMenu&, QWindow*, const QPointF&)> popUpMenu;
        // Shows the performance report with the key sounds' lines, in an alert that belongs to the given
        // window (none: to no window).
        std::function<void(Coordinator&, const std::vector<std::string>&, QWidget*)> showPerformanceReport;
        OneShotScheduler* keyScheduler = nullptr;
        OneShotScheduler* permissionScheduler = nullptr;
        DrawingTransactions* transactions = nullptr;
        std::shared_ptr<FrontAppTracker> frontApps;  // none: no front application is known
        std::shared_ptr<PillOverlay> pill;           // none: the program runs without a pill
        // Whether the top row types F1, F2... rather than media keys.
        std::function<bool()> fnKeysAreStandard = [] { return false; };
        // The program's own windows: which has the keyboard, which stand in front; none: no window of
        // ours is ever in front (the overlay never stands aside, layers follow only the front
        // application).
        std::shared_ptr<OwnWindows> ownWindows;
        // Work done when the application stops, after the wiring's own and before the product level's.
        std::function<void()> stopLast;
        // None: no presentation aids and no key sounds.
        std::optional<PresentationParts> presentation;
        // None: no product level; the wiring's own two hot keys stand in for the command hot keys.
        std::optional<ProductParts> product;
        // None: no layers.
        std::optional<LayerParts> layers;
        // The settings window's panels and questions; none: the desktop's own.
        std::shared_ptr<SettingsHost> settingsHost;
        // The cheatsheet list's windows and dialogs; none: Qt's, activating no other window.
        std::shared_ptr<CheatsheetListHost> cheatsheetListHost;
        // Gives the keyboard to a window of the process; the live host uses it when the settings close.
        std::function<void(int32_t pid)> activateApp;
        // Where the settings window's frame is kept; none: it opens centred at its default size.
        std::optional<SettingsWindowController::FrameStore> settingsFrames;
        // Takes the program's own windows apart once they close (Settings, the Theme Studio, the
        // Cheatsheet List, the Welcome), then trims the heap.
        std::shared_ptr<WindowRelease> windowRelease = std::make_shared<WindowRelease>();
        // What editing sheets needs besides the shortcut book; none (or no book): no Cheatsheets pane.
        std::optional<SheetEditingParts> sheetEditing;
        // The shortcut book's sources; none: faces show plain keys and the pill names no shortcut.
        std::optional<ShortcutBook::Parts> shortcuts;
        // The command-key maps of the current layout and of an ASCII-capable one.
        std::function<std::pair<CommandKeyMap, CommandKeyMap>()> commandKeyMaps;
        // The front application's accessibility watch, made with its windows-changed callback, which it
        // may call on any thread; none: nothing is watched.
        std::function<std::shared_ptr<AppWatching>(std::function<void(int32_t)>)> makeAppWatcher;
        // Runs work on a later turn of the main loop.
        std::function<void(std::function<void()>)> toMain;
        // The application directory's Info.json, read when the About settings are made.
        std::function<JSONObject()> bundleInfo;
        // Opens a link or a file with the desktop's handler for it.
        std::function<void(const QUrl&)> openURL;
        // The desktop's contrast and transparency settings, read when a settings preview draws.
        std::function<AccessibilityDisplayOptions()> displayOptions;
        // Where the Click to Type choice is kept across launches; none: it starts off every time.
        UserDefaults* defaults = nullptr;
        // What the start found in the way and set aside (the settings file, the layers file...), each in
        // its sentence: said on the board once the program has started.
        std::function<std::vector<std::string>()> startNotices;
        // Where shortcut recorders tell that they record: the hot keys stand aside meanwhile and the
        // overlay shows none of the keys being recorded.
        ShortcutRecording* shortcutRecording = &ShortcutRecording::shared();
        // The applications the settings' lists offer to add; none: they offer none.
        std::shared_ptr<AppPickerModel> appPicker;
        // Where an application's desktop entry lies, for lists that outlive their applications.
        ListedApps::Locate locateApp;
        // Reads the desktop's own global shortcuts away from the main thread and answers on it; none: the
        // desktop's shortcuts are not known and refuse nothing.
        std::function<void(std::function<void(std::vector<SystemShortcut>)>)> readDesktopShortcuts;
        // The built-in and the person's own themes; none: only the built-in ones.
        std::shared_ptr<ThemeLibrary> themeLibrary;
        // The Theme Studio's window services; none (or no theme library): no Theme Studio.
        std::optional<StudioParts> studio;
    };

    // The defaults key of the Click to Type choice, a truth value.
    static constexpr std::string_view clickToTypeKey = "clickToType.on";

    static constexpr double clickToTypeNoticeSeconds = 5.0;
    // How long after a recording ends its last key may still arrive from the listener.
    static constexpr double recordingQuietSeconds = 0.5;
    // The one-time explanation when Click to Type is turned on; none names the front application.
    static std::string clickToTypeNotice(const std::optional<std::string>& appName);

    // The wiring's own two hot keys, registered when no product wiring brings the command hot keys.
    struct OwnHotKey {
        HotKeyCombo combo;
        const char* failure;  // the log line when it cannot be registered
    };
    static const std::vector<OwnHotKey>& ownHotKeyTable();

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
    CheatsheetList& cheatsheetList() const { return *cheatsheetList_; }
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
    bool hasExplainedClickToType() const { return hasExplainedClickToType_; }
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
    void frontAppChanged(const std::optional<FrontApp>& app);
    void sleepOrWake(bool sleeping);
    void accessibilityOptionsChanged();
    void shortcutRecordingChanged(bool anyRecording);
    void buildLayers();
    void buildSheetEditing();
    void buildPresentationPanes();
    void buildShortcutsPane();
    void buildProfiles();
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
    void keepClickToType();
    // The two halves of the orderly stop: what is pending written, then every part stopped.
    void writeBeforeQuitting();
    void stopParts();
    // The board's Click to Type as the entry accounts for it: as the start or a hand edit of the entry made
    // it, or as last written.
    bool keptClickToType_ = false;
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
    // What the cheatsheet list reads of the front application, and the list.
    std::unique_ptr<CheatsheetListBook> listBook_;
    std::unique_ptr<CheatsheetList> cheatsheetList_;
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
    std::vector<std::pair<HotKeyCombo, std::unique_ptr<HotKey>>> ownHotKeys_;
    PointerMonitorToken pointerMonitor_;
    ShortcutRecording::Token recordingToken_ = 0;
    bool recordingShortcut_ = false;
    std::optional<double> quietUntil_;
    bool isAccessibilityOn_ = false;
    bool hasExplainedClickToType_ = false;
    bool started_ = false;
    // Command hot keys pressed after the board showed and before the start, run once it is done.
    std::vector<std::function<void()>> pressedBeforeStart_;
    bool listening_ = false;
    bool stopped_ = false;
};

}  // namespace orvanta
