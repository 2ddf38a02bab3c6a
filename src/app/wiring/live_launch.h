#pragma once
// The live launch's services and the parts it fills from them: for app_delegate.cpp and
// live_launch_parts.cpp alone.
#include <functional>
#include <memory>

#include "app/cheatsheets/cheatsheet_list_host.h"
#include "app/layers/desktop_applications.h"
#include "app/layers/desktop_launcher.h"
#include "app/layers/dock_apps.h"
#include "app/layers/layer_store.h"
#include "app/overlay/dock_windows.h"
#include "app/overlay/gfx_drawing_transactions.h"
#include "app/overlay/overlay_controller.h"
#include "app/overlay/pill_controller.h"
#include "app/overlay/screen_space.h"
#include "app/presentation/ibus_watcher.h"
#include "app/presentation/pointer_watcher.h"
#include "app/presentation/privacy_controller.h"
#include "app/presentation/screen_lock.h"
#include "app/settings/about/about_pane.h"
#include "app/settings/frame/settings_copy.h"
#include "app/settings/pickers/app_icons.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/settings/pickers/installed_apps.h"
#include "app/shell/application_lookup.h"
#include "app/shell/codename_mover.h"
#include "app/shell/display_screens.h"
#include "app/shell/kept_frames.h"
#include "app/shell/launch_reason.h"
#include "app/shell/live_updates.h"
#include "app/shell/login_item.h"
#include "app/shell/presentation_store.h"
#include "app/shell/sleep_watcher.h"
#include "app/shell/system_info.h"
#include "app/shell/x11_active_window.h"
#include "app/shell/x11_caps_lock.h"
#include "app/shell/x11_errors.h"
#include "app/studio/installed_fonts.h"
#include "app/studio/library_thumbnails.h"
#include "app/studio/studio_host.h"
#include "app/studio/theme_library.h"
#include "app/welcome/welcome_copy.h"
#include "app/wiring/app_wiring.h"
#include "app/wiring/performance_report.h"
#include "app/wiring/write_leftovers.h"
#include "audio/player/key_sound_player.h"
#include "audio/player/output_device.h"
#include "core/brand.h"
#include "core/catalogue/built_in_themes.h"
#include "core/legends/command_key_map.h"
#include "core/legends/legend_provider.h"
#include "core/log/log.h"
#include "input/layertap/live_layer_tap_services.h"
#include "input/layertap/x11_layer_tap.h"
#include "input/posting/synthetic_ledger.h"
#include "input/posting/xtest_connection.h"
#include "input/posting/xtest_key_poster.h"
#include "input/posting/xtest_text_poster.h"
#include "input/secure/atspi_front_window.h"
#include "input/secure/atspi_secure_input.h"
#include "input/secure/proc_terminal_prompts.h"
#include "input/x11/x11_desktop_windows.h"
#include "input/x11/x11_tap_system.h"
#include "input/xkb/keymap_in_force.h"
#include "render/render_thread.h"
#include "shortcuts/ax_watcher.h"
#include "shortcuts/harvest_service.h"
#include "shortcuts/keybindings/inotify_watcher.h"
#include "shortcuts/keybindings/keybinding_readers.h"
#include "shortcuts/keybindings/keybinding_store.h"
#include "shortcuts/live_menu_reader.h"
#include "shortcuts/system/desktop_shortcuts.h"
#include "system/accessibility/accessibility_bus.h"
#include "system/bundle/app_bundle.h"
#include "system/defaults/defaults_file_watcher.h"
#include "system/defaults/file_user_defaults.h"
#include "system/desktop/desktop_entries.h"
#include "system/ending/program_ending.h"
#include "system/files/atomic_file.h"
#include "system/loop/qt_main_loop.h"
#include "system/loop/qt_main_thread_queue.h"
#include "system/memory/heap_trim.h"
#include "system/paths/xdg_paths.h"
#include "system/scheduling/idle_ending_queue.h"
#include "system/scheduling/run_loop_one_shot.h"
#include "system/scheduling/thread_task_queue.h"

namespace orvanta {

// Everything the live launch makes that the wiring uses, kept for the life of the process. Members go
// in reverse order, so the connection outlives everything reading it and the loop outlives the
// connection.
struct LiveServices {
    QtMainLoop loop;
    QtMainThreadQueue mainQueue;
    // Desktop entries and /proc are read here, off the main thread, and the choosers' icons drawn. Both
    // draw with the toolkit, whose caches for the thread go once it has been idle a while.
    IdleEndingQueue appQueue{std::string(Brand::bundleIdentifier) + ".apps"};
    // Application icons for the settings window's choosers, one at a time.
    IdleEndingQueue iconQueue{std::string(Brand::bundleIdentifier) + ".icons"};
    // The desktop's settings portal is asked here: it may take its time to start.
    ThreadTaskQueue settingsQueue{std::string(Brand::bundleIdentifier) + ".settings"};
    // The desktop's display options, read on settingsQueue and kept.
    std::unique_ptr<DisplayOptionsReader> displayOptions;
    std::unique_ptr<FileUserDefaults> defaults;
    // The settings file's folder: a person's edit of the file is taken in as it lands.
    std::unique_ptr<DefaultsFileWatcher> settingsWatcher;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppPreferencesStore> preferences;
    std::unique_ptr<MainAppLoginItem> loginItem;
    // What this launch's move from the former name reported, for the first run to tell.
    std::optional<std::string> launchProblem;
    std::shared_ptr<X11Connection> connection;
    std::unique_ptr<InputSource> inputSource;
    // Keys the program posts, so that the listener knows them for its own.
    std::shared_ptr<SyntheticLedger> ledger = std::make_shared<SyntheticLedger>();
    // The display tap keeps it at the keymap of each key it tells; the pill spells the key with it.
    std::shared_ptr<KeymapInForce> keymapInForce = std::make_shared<KeymapInForce>();
    // The same for the layer tap, which sees our keys when a grab catches them.
    std::shared_ptr<SyntheticLedger> layerLedger = std::make_shared<SyntheticLedger>();
    std::shared_ptr<XTestConnection> xtest;
    std::unique_ptr<X11LiveKeyState> keyState;
    std::shared_ptr<HotKeyPlatform> hotKeys;
    std::unique_ptr<X11ActiveWindowSource> activeWindow;
    std::shared_ptr<FrontAppTracker> frontApps;
    std::unique_ptr<SleepWatcher> sleep;
    std::unique_ptr<AccessibilityOptionsWatcher> accessibilityOptions;
    // Every reader of other applications' accessibility trees works on its one thread.
    std::shared_ptr<AccessibilityBus> accessibility = AccessibilityBus::shared();
    // Password fields, through the accessibility bus: one per process.
    std::shared_ptr<AtspiSecureInput> passwordFields = std::make_shared<AtspiSecureInput>(accessibility);
    // Password fields and the terminal in front waiting for a password: the desktop's one secure input.
    std::shared_ptr<DesktopSecureInput> secureInput =
        std::make_shared<DesktopSecureInput>(passwordFields, std::make_shared<ProcTerminalPrompts>());
    // Whether the window in front can be seen into at all, through the same bus.
    std::shared_ptr<AtspiFrontWindow> frontWindows = std::make_shared<AtspiFrontWindow>(accessibility);
    std::shared_ptr<ScreenLock> screenLock;
    std::unique_ptr<IBusWatcher> inputMethod;
    std::unique_ptr<PresentationStore> presentation;
    std::unique_ptr<PointerWatcher> pointer;
    std::unique_ptr<KeySoundPlayer> soundPlayer;
    // Sound banks are made here, off the main thread.
    ThreadTaskQueue soundBanks{std::string(Brand::bundleIdentifier) + ".soundbanks"};
    RunLoopOneShot keyScheduler{0.01};
    RunLoopOneShot permissionScheduler{0.5};
    RunLoopOneShot boardScheduler{0.01};
    RunLoopOneShot pillScheduler{0.01};
    std::unique_ptr<GfxDrawingTransactions> transactions;
    // Told by the board's and the pill's windows when their frames stop; outlives both.
    HeapTrim heapTrim;
    std::shared_ptr<OverlayController> board;
    std::shared_ptr<PillController> pill;
    // A dock that comes, goes or moves later changes no screen's work area: the board and the pill take
    // their places clear of it again.
    std::unique_ptr<DockWindows::Watch> docks;
    LateSystemStatusBar statusBar;
    std::unique_ptr<X11DesktopWindows> desktopWindows;
    RunLoopOneShot layerStoreScheduler{0.01};
    RunLoopOneShot snippetScheduler{0.01};
    RunLoopOneShot layerRecheckScheduler{0.01};
    std::unique_ptr<LayerStore> layerStore;
    std::shared_ptr<ListenedModifiers> listenedModifiers = std::make_shared<ListenedModifiers>();
    std::shared_ptr<AppLookup> appLookup;
    // The built-in and own themes; the Themes folder is read and written on the store's own queue.
    std::shared_ptr<ThemeLibrary> themes;
    // The Theme Studio's window services, its draft's autosave and its stage's key fades.
    std::unique_ptr<LiveStudioHost> studioHost;
    RunLoopOneShot studioAutosave{0.01};
    RunLoopOneShot studioKeys{0.01};
};

// The front application's shortcuts (its menus, its pack, the person's sheets and keybinding files) and
// the Cheatsheets pane's sources.
void addLiveShortcuts(AppWiring::Parts& parts, LiveServices* live);
// What the settings' application lists offer, where a listed application's entry lies, and the desktop's
// own global shortcuts.
void addLiveAppLists(AppWiring::Parts& parts, LiveServices* live);
// The layers file, the layer tap and what layer keys do.
void addLiveLayers(AppWiring::Parts& parts, LiveServices* live,
                   std::function<std::shared_ptr<const KeyLayoutData>()> currentLayout);
// The product level: its stores, the workspace, the updates and the first run.
void addLiveProduct(AppWiring::Parts& parts, const std::shared_ptr<LiveServices>& services,
                    LaunchReason reason);

}  // namespace orvanta
