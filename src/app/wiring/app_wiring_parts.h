#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/cheatsheets/cheatsheet_list.h"
#include "app/cheatsheets/shortcut_book.h"
#include "app/layers/layer_action_runner.h"
#include "app/layers/layer_editor_model.h"
#include "app/layers/layer_store.h"
#include "app/menus/status_menu.h"
#include "app/overlay/coordinator.h"
#include "app/overlay/overlay_surfaces.h"
#include "app/overlay/own_windows.h"
#include "app/overlay/pointer_monitor_installer.h"
#include "app/presentation/presentation_wiring.h"
#include "app/settings/frame/settings_host.h"
#include "app/settings/frame/settings_window_controller.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/settings/recorder/shortcut_recorder.h"
#include "app/shell/front_app_tracker.h"
#include "app/shell/hot_keys.h"
#include "app/shell/settings_store.h"
#include "app/shell/system_settings.h"
#include "app/shell/window_release.h"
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

// What the layer machinery is built from.
struct AppWiringLayerParts {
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

// What the Theme Studio needs besides the theme library.
struct AppWiringStudioParts {
    StudioHost* host = nullptr;
    OneShotScheduler* autosave = nullptr;
    // The stage's key fades.
    OneShotScheduler* keyScheduler = nullptr;
    std::shared_ptr<LibraryThumbnails> thumbnails;
    std::shared_ptr<InstalledFonts> fonts;
    std::optional<StudioWindowController::FrameStore> frames;
};

// Everything the wiring reaches the system through; the launch fills it with the live services and
// tests with fakes. Every closure is called on the main thread.
struct AppWiringParts {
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
    std::optional<AppWiringLayerParts> layers;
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
    std::optional<AppWiringStudioParts> studio;
};

}  // namespace orvanta
