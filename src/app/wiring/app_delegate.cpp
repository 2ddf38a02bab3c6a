#include "app/wiring/app_delegate.h"
#include "app/cheatsheets/cheatsheet_list_host.h"

#include <time.h>
#include <unistd.h>
#include <cstdio>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fmt/format.h>

#include "app/layers/desktop_applications.h"
#include "app/layers/desktop_launcher.h"
#include "app/layers/dock_apps.h"
#include "app/layers/layer_store.h"
#include "app/overlay/dock_windows.h"
#include "app/overlay/gfx_drawing_transactions.h"
#include "app/overlay/overlay_controller.h"
#include "app/overlay/pill_controller.h"
#include "app/overlay/screen_space.h"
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

namespace {

const Logger& appDelegateLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

uint64_t uptimeNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000ULL + static_cast<uint64_t>(now.tv_nsec);
}

// The main loop's queue, handed to what needs one of its own to hold; the queue outlives them.
class ForwardingMainQueue final : public MainThreadQueue {
public:
    explicit ForwardingMainQueue(MainThreadQueue& queue) : queue_(queue) {}
    void post(std::function<void()> work) override { queue_.post(std::move(work)); }

private:
    MainThreadQueue& queue_;
};

// A key tap where keys cannot be seen (no X display, or one without the extensions the listener
// needs): it never runs, and the overlay shows its notice.
class UnavailableKeyTap final : public KeyTap {
public:
    TapStatus start() override { return TapStatus::notTrusted; }
    void stop() override {}
    bool isRunning() const override { return false; }
};

// The desktop's tray, made when the status item is first put there, which is after the board is on
// screen: asking whether a tray host is there may wait on the desktop's status-item service over the
// session bus. Without a host yet, the item comes when one appears.
class LateSystemStatusBar final : public StatusBarHosting {
public:
    QObject* addItem(QMenu& menu) override {
        if (!bar_) {
            bar_ = std::make_unique<SystemStatusBar>();
            bar_->updateBeforeHostsRead(update_);
        }
        return bar_->addItem(menu);
    }
    void removeItem(QObject* handle) override {
        if (bar_)
            bar_->removeItem(handle);
    }
    void updateBeforeHostsRead(std::function<void()> update) override {
        update_ = update;
        if (bar_)
            bar_->updateBeforeHostsRead(std::move(update));
    }

private:
    std::function<void()> update_;
    std::unique_ptr<SystemStatusBar> bar_;
};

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
    std::unique_ptr<QFileSystemWatcher> settingsWatcher;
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

// A window's frame kept in the defaults under `key` as "x y width height"; a text that is not four whole
// numbers is no frame.
template <typename FrameStore>
FrameStore framesKeptIn(UserDefaults* defaults, const std::string& key) {
    return FrameStore{
        [defaults, key]() -> std::optional<QRect> {
            const auto text = defaults->text(key);
            int x = 0, y = 0, width = 0, height = 0;
            if (!text || std::sscanf(text->c_str(), "%d %d %d %d", &x, &y, &width, &height) != 4)
                return std::nullopt;
            return QRect(x, y, width, height);
        },
        [defaults, key](const QRect& frame) {
            defaults->set(key,
                          fmt::format("{} {} {} {}", frame.x(), frame.y(), frame.width(), frame.height()));
        }};
}

// Whose typing is hidden, named as the cheatsheets name the application ("LibreOffice Writer", not its
// process "soffice.bin"). Main thread, where the front application is followed.
std::optional<std::string> secureInputOwnerName(const LiveServices& live, int32_t pid) {
    return PrivacyController::applicationName(pid, live.frontApps ? live.frontApps->current() : std::nullopt);
}

}  // namespace

AppDelegate::AppDelegate(Launch launch, QStringList arguments)
    : launch_(std::move(launch)), arguments_(std::move(arguments)) {}

AppDelegate::~AppDelegate() = default;

AppDelegate::Launch AppDelegate::liveLaunch() {
    return [](LaunchReason reason) {
        appDelegateLog().info("launching ({})", caseName(reason));
        auto services = std::make_shared<LiveServices>();
        // Asked first, so that the answer is usually there when the board is drawn.
        {
            LiveServices* live = services.get();
            services->displayOptions = std::make_unique<DisplayOptionsReader>(
                AccessibilityDisplayOptions::live,
                [live](std::function<void()> work) { live->settingsQueue.async(std::move(work)); },
                [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); });
            services->displayOptions->refresh();
        }
        DisplayOptionsReader* displayOptions = services->displayOptions.get();
        auto currentDisplayOptions = [displayOptions] { return displayOptions->current(); };

        // The home is this program's by now: what a write killed half-way left goes before any store
        // writes.
        sweepAtomicWriteLeftovers();
        // The move from the former name runs before any store reads anything.
        services->defaults = FileUserDefaults::standard();
        {
            auto former = FileUserDefaults::former();
            auto outcome = CodenameMover::live(former.get(), *services->defaults).runIfNeeded();
            if (outcome && outcome->problem) {
                appDelegateLog().error("moving the former settings: {}", *outcome->problem);
                services->launchProblem = *outcome->problem;
            }
        }
        services->settings = std::make_unique<SettingsStore>(*services->defaults);
        services->preferences = std::make_unique<AppPreferencesStore>(*services->defaults);
        services->loginItem = std::make_unique<MainAppLoginItem>(MainAppLoginItem::live());

        installX11ErrorLogging();
        auto connection = X11Connection::open(&services->loop);
        if (connection) {
            services->connection = *connection;
            if (auto source = InputSource::open(services->loop, services->connection))
                services->inputSource = std::move(*source);
            services->hotKeys = std::make_shared<X11HotKeyPlatform>(services->connection);
            if (auto xtest =
                    XTestConnection::open(services->connection, {services->ledger, services->layerLedger}))
                services->xtest = *xtest;
            services->activeWindow = std::make_unique<X11ActiveWindowSource>(services->connection);
            LiveServices* live = services.get();
            FrontAppReading reading{
                [live](std::function<void()> work) { live->appQueue.async(std::move(work)); },
                [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); }};
            // Read on the worker only, the first time an application is looked up.
            auto entries = std::make_shared<std::optional<DesktopEntries>>();
            services->frontApps = FrontAppTracker::make(
                *services->activeWindow, static_cast<int32_t>(::getpid()),
                [entries](const ActiveWindow& window) {
                    if (!*entries)
                        *entries = DesktopEntries::load(applicationFolders());
                    return lookUpApplication(**entries, window);
                },
                std::move(reading));
        } else {
            appDelegateLog().error("keys cannot be seen: {}", message(connection.error()));
        }
        if (!services->inputSource) {
            // Without a keymap to read, legends come from the US layout.
            services->inputSource = std::make_unique<InputSource>([] { return InputSource::layout("us"); },
                                                                  [] { return InputSource::layout("us"); });
        }
        InputSource* inputSource = services->inputSource.get();
        // Each question about the layout fetches the server's keymap and compiles it anew. The launch asks
        // several times in this one turn of the loop (legends, the board's standard, command keys, the
        // panes), before any notice of a change could be read, so one read answers them all; once the
        // launch is over every question reads again.
        auto launchLayout =
            std::make_shared<std::shared_ptr<const KeyLayoutData>>(inputSource->currentLayout());
        auto currentLayout = [inputSource, launchLayout] {
            return *launchLayout ? *launchLayout : inputSource->currentLayout();
        };
        auto physicalStandard = [currentLayout] {
            return physicalStandardForKeyboardType(currentLayout()->keyboardType());
        };
        if (services->connection)
            services->keyState = std::make_unique<X11LiveKeyState>(services->connection, physicalStandard);

        // The board, made at once in the look the settings choose (model, standard, theme, legends, key
        // size and the desktop's display options as known so far), so that the coordinator finds it
        // styled and the first picture is drawn once; drawn at the screen's pixel density.
        const OverlaySettings saved = services->settings->value();
        // The saved own theme is read from its file now, so that the first picture is drawn in it.
        services->themes = ThemeLibrary::make(
            std::make_shared<ThemeStore>(
                ThemeStore::standardDirectory(),
                std::make_shared<ThreadTaskQueue>(std::string(Brand::bundleIdentifier) + ".themes"),
                std::make_shared<ForwardingMainQueue>(services->mainQueue)),
            saved.themeID);
        const bool isLaptop = SystemInfo::isLaptop(SystemInfo::livePowerSourceTypes());
        // The legends read for the first picture also answer the coordinator's first question, which
        // comes before anything could change them.
        auto firstLegends =
            std::make_shared<std::optional<LegendSet>>(LegendProvider::legends(currentLayout()));
        const auto scene = gfx::Scene::make();
        RenderOptions options;
        options.unit = saved.boardUnit(saved.mode);
        const AccessibilityDisplayOptions display = displayOptions->current();
        options.reduceMotion = display.reduceMotion;
        options.increaseContrast = display.increaseContrast;
        options.reduceTransparency = display.reduceTransparency;
        options.contentsScale =
            QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
        auto renderer = std::make_shared<KeyboardRenderer>(
            KeyboardGeometry::make(Coordinator::boardModel(saved, isLaptop),
                                   Coordinator::boardStandard(saved.standard, physicalStandard)),
            Coordinator::savedTheme(
                saved.themeID,
                [themes = services->themes](const std::string& id) { return themes->themeToShow(id); }),
            **firstLegends, options, RenderThread::main(), scene);
        services->transactions = std::make_unique<GfxDrawingTransactions>(scene);
        OverlayControllerParts boardParts;
        boardParts.renderer = renderer;
        boardParts.settings = services->settings.get();
        boardParts.displays = [] { return ScreenSpace::liveDisplays(); };
        boardParts.clock = [] { return static_cast<double>(uptimeNanoseconds()) / 1e9; };
        boardParts.onInteractChange = [](bool on) {
            appDelegateLog().debug("interact {}", on ? "on" : "off");
        };
        if (services->xtest)
            boardParts.keyPoster = std::make_shared<XTestKeyPoster>(services->xtest);
        boardParts.scheduler = &services->boardScheduler;
        boardParts.appIcon = [live = services.get()](const std::string& bundleID) {
            if (!live->appLookup)
                return QImage();
            return live->appLookup->icon(bundleID).value_or(QImage());
        };
        if (services->connection)
            boardParts.pointerMonitors = PointerMonitorInstaller::live(services->connection);
        boardParts.settingsOpener = AccessibilitySettingsOpener::live();
        boardParts.accessibilityOptions = currentDisplayOptions;
        services->board = std::make_shared<OverlayController>(std::move(boardParts));

        // The pill: dark, at the saved scale, drawn at the screen's density.
        PillControllerParts pillParts;
        pillParts.renderer = std::make_shared<PillRenderer>(
            PillStyle::dark, services->settings->value().pill.scale(), options.contentsScale,
            displayOptions->current().reduceMotion, gfx::Scene::make());
        pillParts.settings = services->settings.get();
        pillParts.displays = [] { return ScreenSpace::liveDisplays(); };
        pillParts.clock = [] { return static_cast<double>(uptimeNanoseconds()) / 1e9; };
        pillParts.scheduler = &services->pillScheduler;
        if (services->connection)
            pillParts.pointerMonitors = PointerMonitorInstaller::live(services->connection);
        pillParts.accessibilityOptions = currentDisplayOptions;
        pillParts.settingsOpener = AccessibilitySettingsOpener::live();
        services->pill = std::make_shared<PillController>(std::move(pillParts));
        services->docks =
            std::make_unique<DockWindows::Watch>([board = std::weak_ptr<OverlayController>(services->board),
                                                  pill = std::weak_ptr<PillController>(services->pill)] {
                if (auto held = board.lock())
                    held->screenParametersChanged();
                if (auto held = pill.lock())
                    held->screensChanged();
            });
        auto quiet = [trim = &services->heapTrim](int frames) { trim->quiet(frames); };
        services->board->boardPanel().host().setQuietObserver(quiet);
        services->pill->panel().host().setQuietObserver(quiet);

        AppWiring::Parts parts;
        parts.themeLibrary = services->themes;
        {
            LiveServices* live = services.get();
            services->studioHost = std::make_unique<LiveStudioHost>(
                [live]() -> std::optional<int32_t> {
                    // The tracker passes over the program's own windows: this is what the person used.
                    if (live->frontApps && live->frontApps->current() && live->frontApps->current()->pid > 0)
                        return live->frontApps->current()->pid;
                    return std::nullopt;
                },
                [live](int32_t pid) {
                    if (live->desktopWindows)
                        live->desktopWindows->activate(pid);
                });
            AppWiring::StudioParts studio;
            studio.host = services->studioHost.get();
            studio.autosave = &services->studioAutosave;
            studio.keyScheduler = &services->studioKeys;
            const std::string label(Brand::bundleIdentifier);
            auto main = std::make_shared<ForwardingMainQueue>(services->mainQueue);
            // Thumbnails are drawn with the toolkit on a worker that goes, with its caches, once idle.
            studio.thumbnails = std::make_shared<LibraryThumbnails>(std::make_shared<QueueThumbnailMaker>(
                std::make_unique<IdleEndingQueue>(label + ".thumbnails"), main, LibraryThumbnails::render));
            studio.fonts = std::make_shared<InstalledFonts>(
                std::make_shared<ThreadTaskQueue>(label + ".fonts"), main, InstalledFonts::liveFamilies);
            UserDefaults* defaults = services->defaults.get();
            const std::string key =
                SettingsWindowController::frameKey(StudioWindowController::frameAutosaveName());
            studio.frames = framesKeptIn<StudioWindowController::FrameStore>(defaults, key);
            parts.studio = std::move(studio);
        }
        parts.overlay = services->board;
        parts.pill = services->pill;
        parts.settings = services->settings.get();
        parts.defaults = services->defaults.get();
        parts.startNotices = [defaults = services->defaults.get()] {
            std::vector<std::string> notices;
            if (defaults->keptAside())
                notices.push_back(WelcomeCopy::settingsKeptAside(*defaults->keptAside()));
            return notices;
        };
        parts.inputSource = inputSource;
        parts.legends = [currentLayout, firstLegends] {
            if (*firstLegends)
                return *std::exchange(*firstLegends, std::nullopt);
            return LegendProvider::legends(currentLayout());
        };
        parts.standard = physicalStandard;
        parts.isLaptop = isLaptop;
        parts.uptimeNs = uptimeNanoseconds;
        parts.clock = [] { return static_cast<double>(uptimeNanoseconds()) / 1e9; };
        X11LiveKeyState* keyState = services->keyState.get();
        parts.isKeyDown = [keyState](KeyID key) { return keyState && keyState->isDown(key); };
        parts.anyKeyDown = [keyState](const KeySet& keys) { return keyState && keyState->isAnyDown(keys); };
        std::weak_ptr<X11Connection> weakConnection = services->connection;
        parts.capsLockOn = [weakConnection] { return x11CapsLockOn(weakConnection.lock()); };
        LiveServices* live = services.get();
        services->screenLock =
            std::make_shared<ScreenLock>(QDBusConnection::sessionBus(), QDBusConnection::systemBus());
        PresentationParts presentation;
        presentation.useSecureInput(
            services->secureInput, [live] { return live->passwordFields->isListening(); },
            services->screenLock, [live](int32_t pid) { return secureInputOwnerName(*live, pid); },
            [live](std::function<void()> action) {
                // Focus changes arrive on the accessibility bus thread.
                live->passwordFields->setOnChange(
                    [live, action = std::move(action)] { live->mainQueue.post(action); });
            });
        presentation.useUnseenFront(services->frontWindows,
                                    [live](std::function<void()> action) { live->mainQueue.post(action); });
        parts.secureInputOn = presentation.secureInput;
        parts.makeTap = [live](KeyHandler onEvent, ReenableHandler onReenabled) -> std::unique_ptr<KeyTap> {
            if (!live->connection)
                return std::make_unique<UnavailableKeyTap>();
            return makeX11KeyTap(live->connection, live->ledger.get(), std::move(onEvent),
                                 std::move(onReenabled), live->keymapInForce);
        };
        parts.typingInForce = services->keymapInForce;
        parts.isTrusted = [weakConnection] {
            auto held = weakConnection.lock();
            return held && held->isAlive();
        };
        // A lost connection ends the program (ProgramEnding, through the X error handlers), so nothing
        // needs to ask whether it lives.
        parts.trustReported = true;
        // Every ending runs the stop work, whatever ends the program.
        parts.observeWillTerminate = [](std::function<void()> block) {
            ProgramEnding::setStopWork(std::move(block));
        };
        parts.observeSleepAndWake = [live](std::function<void(bool)> block) {
            live->sleep = std::make_unique<SleepWatcher>(QDBusConnection::systemBus(), std::move(block));
        };
        // Only the program's own windows can have Qt's focus: any focus window is one of ours.
        parts.ownWindows = std::make_shared<QtOwnWindows>();
        parts.observeAccessibilityOptions = [live](std::function<void()> block) {
            live->displayOptions->observe(std::move(block));
            live->accessibilityOptions = std::make_unique<AccessibilityOptionsWatcher>(
                QDBusConnection::sessionBus(), [live] { live->displayOptions->refresh(); });
        };
        if (services->hotKeys)
            parts.registerHotKey = registerHotKeyWith(services->hotKeys);
        if (services->connection)
            parts.pointerMonitors = PointerMonitorInstaller::live(services->connection);
        // Without a tray the menu is still there, popped up over the board's and the pill's grips.
        parts.statusBar = &services->statusBar;
        parts.trayHostExists = [] { return SystemStatusBar::hostExists(); };
        parts.popUpMenu = [](QMenu& menu, QWindow* window, const QPointF& point) {
            menu.popup(window ? window->mapToGlobal(point.toPoint()) : point.toPoint());
        };
        parts.activateApp = [live](int32_t pid) {
            if (live->desktopWindows)
                live->desktopWindows->activate(pid);
        };
        parts.bundleInfo = [] { return AppBundle::main().info(); };
        parts.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
        parts.displayOptions = currentDisplayOptions;
        {
            UserDefaults* defaults = services->defaults.get();
            const std::string key =
                SettingsWindowController::frameKey(SettingsWindowController::frameAutosaveName());
            parts.settingsFrames = framesKeptIn<SettingsWindowController::FrameStore>(defaults, key);
        }
        parts.keyScheduler = &services->keyScheduler;
        parts.permissionScheduler = &services->permissionScheduler;
        parts.transactions = services->transactions.get();
        parts.frontApps = services->frontApps;

        // The front application's shortcuts: its menus read on the accessibility bus thread, its pack
        // and the person's sheets.
        parts.toMain = [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); };
        ShortcutBook::Parts shortcuts;
        shortcuts.harvest = std::make_shared<HarvestService>(
            HarvestService::liveRead(services->accessibility),
            HarvestService::liveQueue(services->accessibility), parts.toMain, parts.clock);
        shortcuts.sheets = std::make_shared<SheetStore>(SheetStore::standardDirectory());
        shortcuts.systemList = [] { return DesktopShortcuts::current(); };
        shortcuts.lacksMenuBridge = [](int32_t pid) { return LiveMenuReader::lacksGtk2Bridge(pid); };
        shortcuts.toMain = parts.toMain;
        // The bindings the person wrote into other programs' keybinding files, read and watched on a
        // thread of their own; the reading starts once the book listens.
        auto keybindings = KeybindingStore::make(
            KeybindingReaders::live(), HomeFolders::fromEnvironment(QDir::homePath().toStdString()),
            [](const std::string& bundleID) { return AppLookup::liveURL(bundleID).has_value(); },
            std::make_shared<InotifyWatcher>(),
            std::make_shared<ThreadTaskQueue>(std::string(Brand::bundleIdentifier) + ".keybindings"));
        shortcuts.fileBindings = [keybindings](const std::string& bundleID) {
            return keybindings->bindings(bundleID);
        };
        shortcuts.observeFileBindings =
            [keybindings](std::function<void(const std::set<std::string>&)> changed) {
                keybindings->setOnChange(std::move(changed));
                keybindings->start();
            };
        parts.shortcuts = std::move(shortcuts);
        {
            // The Cheatsheets pane: installed applications from the desktop entries and their icons,
            // both read off the main thread.
            SheetEditingParts editing;
            const std::filesystem::path home = QDir::homePath().toStdString();
            std::string locale;
            for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
                if (const char* value = std::getenv(name); value && *value && locale.empty())
                    locale = value;
            editing.installedApps = InstalledApps::make(
                InstalledApps::defaultRoots(), home,
                [live](std::function<void()> work) { live->appQueue.async(std::move(work)); }, parts.toMain,
                parts.clock, locale);
            std::vector<std::filesystem::path> dataFolders{XDGPaths::dataHome()};
            for (const auto& folder : XDGPaths::dataDirs())
                dataFolders.push_back(folder);
            editing.icons = [home, dataFolders](const AppCandidate& app) {
                return AppIcons::read(app, home, dataFolders);
            };
            editing.iconReading = {
                [live](std::function<void()> work) { live->iconQueue.async(std::move(work)); }, parts.toMain};
            // Icons that arrive together are drawn together.
            editing.batching = [](std::function<void()> work) {
                QTimer::singleShot(100, qApp, std::move(work));
            };
            editing.unreadableKeybindings = [keybindings](const std::string& bundleID) {
                return keybindings->unreadableFile(bundleID);
            };
            parts.sheetEditing = std::move(editing);
        }
        parts.commandKeyMaps = [currentLayout] {
            auto layout = currentLayout();
            return std::pair{layout ? LegendProvider::commandKeyMap(*layout) : CommandKeyMap::us(),
                             CommandKeyMap::us()};
        };
        std::shared_ptr<AccessibilityBus> accessibility = services->accessibility;
        parts.makeAppWatcher = [accessibility](std::function<void(int32_t)> onWindowsChanged) {
            return std::shared_ptr<AppWatching>(
                std::make_shared<AXWatcher>(accessibility, std::move(onWindowsChanged)));
        };
        parts.showPerformanceReport = [](Coordinator& coordinator, const std::vector<std::string>& soundLines,
                                         QWidget* owner) {
            PerformanceReport::show(coordinator, soundLines, owner);
        };

        // The presentation aids and key sounds.
        services->presentation = std::make_unique<PresentationStore>(*services->defaults);
        presentation.store = services->presentation.get();
        if (services->frontApps)
            presentation.frontApp = services->frontApps->current();
        presentation.makeScheduler = [] { return std::make_unique<RunLoopOneShot>(0.1); };
        presentation.makeRecordingScheduler = [] { return std::make_unique<RunLoopOneShot>(0.05); };
        services->pointer = std::make_unique<PointerWatcher>(
            services->connection
                ? PointerWatcher::Monitors::from(PointerMonitorInstaller::live(services->connection))
                : PointerWatcher::Monitors::inert(),
            parts.clock);
        presentation.pointer = services->pointer.get();
        presentation.clock = parts.clock;
        presentation.displayOptions = currentDisplayOptions;
        if (services->hotKeys)
            presentation.registerHoldHotKey = registerHoldHotKeyWith(services->hotKeys);
        presentation.screenWatcher = ScreenWatcher::live(
            [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); });
        // The spotlight's dimming goes under the board and the pill.
        presentation.raiseOverlay = [live] {
            live->board->raise();
            live->pill->raise();
        };
        services->soundPlayer = KeySoundPlayer::live();
        presentation.soundPlayer = services->soundPlayer.get();
        presentation.outputDevice = [] { return OutputDevice::current(); };
        presentation.toMain = [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); };
        presentation.soundBuildQueue = [live](std::function<void()> work) {
            live->soundBanks.async(std::move(work));
        };
        parts.presentation = std::move(presentation);

        // What the settings' application lists offer, where a listed application's entry lies, and the
        // desktop's own global shortcuts, which a shortcut the person records may not repeat.
        {
            auto offMain = [live](std::function<void()> work) { live->appQueue.async(std::move(work)); };
            auto toMain = [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); };
            const std::filesystem::path home = QDir::homePath().toStdString();
            std::vector<std::filesystem::path> dataFolders;
            for (const std::string& folder : applicationFolders())
                dataFolders.push_back(std::filesystem::path(folder).parent_path());
            const char* locale = std::getenv("LANG");
            AppPickerModel::Parts picker;
            picker.installed = InstalledApps::make(InstalledApps::defaultRoots(), home, offMain, toMain,
                                                   parts.clock, locale ? locale : "C");
            // The desktop's icon theme as Qt found it; the files are then read off the main thread.
            const std::vector<std::string> themes{QIcon::themeName().toStdString(),
                                                  QIcon::fallbackThemeName().toStdString()};
            picker.icons = [home, dataFolders, themes](const AppCandidate& app) {
                return AppIcons::read(app, home, dataFolders, 32, themes);
            };
            picker.reading = {offMain, toMain};
            picker.batching = [](std::function<void()> redraw) {
                QTimer::singleShot(100, std::move(redraw));
            };
            picker.ownBundleID = std::string(Brand::bundleIdentifier);
            parts.appPicker = AppPickerModel::make(std::move(picker));
            parts.locateApp = [](const std::string& bundleID) -> std::optional<std::string> {
                const auto file = DesktopEntries::file(bundleID, applicationFolderPaths());
                if (!file)
                    return std::nullopt;
                // An entry left behind by an application that is gone locates nothing.
                if (auto entry = DesktopEntries::read(*file, bundleID); entry && !entry->hasProgram())
                    return std::nullopt;
                return file->string();
            };
            parts.readDesktopShortcuts = [offMain,
                                          toMain](std::function<void(std::vector<SystemShortcut>)> answer) {
                offMain([toMain, answer = std::move(answer)] {
                    auto list = DesktopShortcuts::current();
                    toMain([answer, list = std::move(list)] { answer(list); });
                });
            };
        }

        // Layers: the layers file, the layer tap and what layer keys do.
        services->layerStore = std::make_unique<LayerStore>(
            LayerStore::standardFile(),
            [](const std::filesystem::path& file) -> std::expected<void, FileError> {
                auto trashed = moveToTrash(file);
                if (!trashed)
                    return std::unexpected(trashed.error());
                return {};
            },
            [] { return std::chrono::system_clock::now(); }, LayerStore::saveDelay,
            &services->layerStoreScheduler);
        services->appLookup = std::make_shared<AppLookup>(&AppLookup::liveURL, &AppLookup::liveIcon);
        AppWiring::LayerParts layerParts;
        layerParts.store = services->layerStore.get();
        layerParts.makeTap = [live](LayerRunHandler onRun,
                                    std::function<void()> onReenabled) -> std::shared_ptr<LayerTapping> {
            X11LayerTap::Options options;
            options.ownKeys = live->layerLedger;
            options.modifiers = live->listenedModifiers;
            options.services = std::make_shared<QueueLayerTapServices>(
                [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); });
            return std::make_shared<X11LayerTap>(std::move(onRun), std::move(onReenabled),
                                                 std::move(options));
        };
        if (services->xtest) {
            layerParts.keyPoster = std::make_shared<XTestKeyPoster>(
                services->xtest, XTestKeyPoster::liftingHeldModifiers, XTestKeyPoster::KeyboardGrabs::wait);
            layerParts.textPoster = std::make_shared<XTestTextPoster>(services->xtest);
        }
        layerParts.appURL = &AppLookup::liveURL;
        layerParts.openApp = [](const std::filesystem::path& entry) { DesktopLauncher::launch(entry); };
        layerParts.modifiersHeld = [keyState] {
            static constexpr KeySet modifiers{KeyID::shiftLeft,    KeyID::shiftRight, KeyID::controlLeft,
                                              KeyID::controlRight, KeyID::altLeft,    KeyID::altRight,
                                              KeyID::metaLeft,     KeyID::metaRight};
            return keyState && keyState->isAnyDown(modifiers);
        };
        layerParts.scheduler = &services->snippetScheduler;
        layerParts.recheckScheduler = &services->layerRecheckScheduler;
        layerParts.appLookup = services->appLookup;
        std::shared_ptr<ListenedModifiers> listened = services->listenedModifiers;
        layerParts.modifiersSeen = [listened](uint64_t flags, uint64_t timestamp) {
            listened->update(flags, timestamp);
        };
        layerParts.applications = std::make_shared<DesktopApplications>();
        layerParts.favourites = [] { return DockApps::current(); };
        layerParts.keyMap = [currentLayout] {
            auto layout = currentLayout();
            return layout ? LegendProvider::commandKeyMap(*layout) : CommandKeyMap::us();
        };
        layerParts.makeAppPicker = [live](std::function<std::vector<AppCandidate>()> running) {
            auto offMain = [live](std::function<void()> work) { live->appQueue.async(std::move(work)); };
            auto toMain = [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); };
            const std::filesystem::path home = qEnvironmentVariable("HOME").toStdString();
            const auto started = std::chrono::steady_clock::now();
            AppPickerModel::Parts picker;
            picker.running = std::move(running);
            picker.installed = InstalledApps::make(
                InstalledApps::defaultRoots(), home, offMain, toMain,
                [started] {
                    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                },
                qEnvironmentVariable("LANG").toStdString());
            picker.icons = [home](const AppCandidate& app) {
                return AppIcons::read(app, home, XDGPaths::dataDirs());
            };
            picker.reading = {offMain, toMain};
            // Icons that arrive together redraw the choosers once.
            picker.batching = [](std::function<void()> redraw) {
                QTimer::singleShot(100, std::move(redraw));
            };
            picker.ownBundleID = std::string(Brand::bundleIdentifier);
            return AppPickerModel::make(std::move(picker));
        };
        parts.layers = std::move(layerParts);

        ProductParts product;
        product.preferences = services->preferences.get();
        product.loginItem = services->loginItem.get();
        product.launchReason = reason;
        product.clock = parts.clock;
        if (services->connection) {
            services->desktopWindows = std::make_unique<X11DesktopWindows>(services->connection);
            product.workspace = services->desktopWindows.get();
            product.displayFollow = services->desktopWindows->followSources(
                [] { return ScreenSpace::liveDisplays(); },
                [] {
                    const QScreen* primary = QGuiApplication::primaryScreen();
                    if (!primary)
                        return ScreenRect{};
                    const QRect frame = primary->geometry();
                    return ScreenRect{static_cast<double>(frame.x()), static_cast<double>(frame.y()),
                                      static_cast<double>(frame.width()),
                                      static_cast<double>(frame.height())};
                });
        }
        product.ownPID = static_cast<int32_t>(::getpid());
        product.themeLibrary = services->themes;
        product.makeUpdates = [services](std::function<void()> beforeInstall) {
            const JSONObject info = AppBundle::main().info();
            return makeLiveUpdateController(
                *services->preferences, *services->defaults, AboutPaneModel::build(info),
                AboutPaneModel::version(info).first.value_or(""), std::move(beforeInstall));
        };
        product.revealInFileManager = [](const std::filesystem::path& file) {
            // The file manager's own call selects the file; without one, its folder opens.
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
            call << QStringList{QUrl::fromLocalFile(QString::fromStdString(file.string())).toString()}
                 << QString();
            if (QDBusConnection::sessionBus().call(call, QDBus::Block, 2000).type() ==
                QDBusMessage::ErrorMessage)
                QDesktopServices::openUrl(
                    QUrl::fromLocalFile(QString::fromStdString(file.parent_path().string())));
        };
        {
            WelcomeParts welcome;
            welcome.atLaunch = WelcomeLaunch{};
            welcome.present = [](QWidget& window) { WelcomeWindowController::presentLive(window); };
            // Focus goes back to the application that was in front before the window.
            welcome.closed = [windows = services->desktopWindows.get()](std::optional<int32_t> pid) {
                if (windows && pid)
                    windows->activate(*pid);
            };
            welcome.accessibility = AccessibilitySettingsOpener::live();
            welcome.screen = [](const std::optional<ScreenRect>& rect) {
                return WelcomeWindowController::liveScreen(rect);
            };
            welcome.moveNote = [services] {
                return WelcomeModel::moveNote(services->launchProblem, *services->defaults,
                                              services->defaults->keptAside());
            };
            product.welcome = std::move(welcome);
        }
        parts.product = std::move(product);

        // The cheatsheet list gives the keyboard back through the window manager's active window.
        DesktopActivation activation;
        if (X11DesktopWindows* windows = services->desktopWindows.get()) {
            activation.events = windows;
            activation.activePID = [windows] { return windows->activePID(); };
            activation.activate = [windows](int32_t pid) { return windows->activate(pid); };
        }
        parts.cheatsheetListHost = std::make_shared<LiveCheatsheetListHost>(
            std::move(activation), static_cast<int32_t>(::getpid()), [live](const std::string& bundleID) {
                if (!live->appLookup)
                    return QImage();
                return live->appLookup->icon(bundleID).value_or(QImage());
            });

        Launched launched;
        launched.keepAlive = services;
        launched.wiring = std::make_unique<AppWiring>(std::move(parts));
        ProductWiring* productWiring = launched.wiring->product();
        // A new look (a theme, a mode, a size, a profile's) makes and drops the windows' pictures at
        // once: the heap is trimmed as soon as its frames are done.
        Coordinator& coordinator = launched.wiring->coordinator();
        coordinator.onSettingsChanged = [previous = std::move(coordinator.onSettingsChanged),
                                         trim = &services->heapTrim] {
            if (previous)
                previous();
            trim->changed();
        };
        // A setting that could not be written is said on the board, where the person looks; the domain
        // tells it on the thread that changed the value.
        services->defaults->onSaveProblem = [live, defaults = services->defaults.get(),
                                             coordinator = launched.wiring->weakCoordinator()](bool failing) {
            if (!failing)
                return;
            const std::string notice = settingsNotSaved(defaults->saveProblem().value_or(SaveProblem::other));
            live->mainQueue.post([coordinator, notice] {
                if (auto held = coordinator.lock())
                    held->showNotice(notice);
            });
        };
        // What a person changes in the settings file while the program runs reaches the value's owner, which
        // applies it; the domain takes it in when the folder changes and before each of its writes.
        services->defaults->onOutsideChange = [live, changed = launched.wiring->settingsChangedHandler()](
                                                  const std::vector<std::string>& keys) {
            live->mainQueue.post([changed, keys] { changed(keys); });
        };
        // The folder tells of a file put in place (an editor's rename, the program's own writes), the file of
        // one written where it stands; a file replaced is watched anew.
        services->settingsWatcher = std::make_unique<QFileSystemWatcher>();
        const QString settingsFile = QString::fromStdString(services->defaults->path().string());
        services->settingsWatcher->addPath(
            QString::fromStdString(services->defaults->path().parent_path().string()));
        services->settingsWatcher->addPath(settingsFile);
        const auto lookAgain = [watcher = services->settingsWatcher.get(),
                                defaults = services->defaults.get(), settingsFile] {
            if (!watcher->files().contains(settingsFile))
                watcher->addPath(settingsFile);
            defaults->takeInOutsideChanges();
        };
        QObject::connect(services->settingsWatcher.get(), &QFileSystemWatcher::directoryChanged,
                         services->settingsWatcher.get(), lookAgain);
        QObject::connect(services->settingsWatcher.get(), &QFileSystemWatcher::fileChanged,
                         services->settingsWatcher.get(), lookAgain);
        launched.openLinks = [productWiring](const std::vector<QUrl>& urls) { productWiring->open(urls); };
        launched.performLink = [productWiring](const std::string& link,
                                               std::function<void(const LinkAnswer&)> answer) {
            productWiring->performForTool(link, std::move(answer));
        };
        std::weak_ptr<OverlayController> board = services->board;
        // Password fields are followed from the rest of the start on: connecting to the accessibility
        // bus loads its library and waits on the bus. The bundled shortcut packs are read then too, off
        // the main thread: nothing in the first picture names a shortcut.
        std::weak_ptr<ShortcutBook> book = launched.wiring->shortcutBook();
        launched.startRest = [live, book] {
            live->passwordFields->listen();
            live->frontWindows->start();
            live->appQueue.async([live, book] {
                auto packs = std::make_shared<const PackLibrary>(PackLibrary::bundled());
                live->mainQueue.post([book, packs = std::move(packs)] {
                    if (auto held = book.lock())
                        held->packsArrived(packs);
                });
            });
        };
        launched.afterBoardShows = [board](std::function<void()> rest) {
            if (auto held = board.lock())
                held->whenBoardPainted(std::move(rest));
            else
                rest();
        };
        launchLayout->reset();
        return launched;
    };
}

void AppDelegate::didFinishLaunching() {
    if (launched_.wiring)
        return;
    launchReason_ = LaunchReasons::from(arguments_, !pendingLinks_.empty());
    launched_ = launch_(*launchReason_);
    if (!launched_.afterBoardShows) {
        finishStart();
        return;
    }
    // The board goes on screen listening for keys; what else starts comes once its picture is there, or
    // at once when a link or a reopen asks for it sooner.
    launched_.wiring->startListening();
    launched_.afterBoardShows([this] { finishStart(); });
    // The command-line tool waits for its answer: its links do not wait for the board's picture.
    if (!pendingToolLinks_.empty())
        finishStart();
}

void AppDelegate::finishStart() {
    if (started_ || !launched_.wiring)
        return;
    started_ = true;
    if (auto starting = std::exchange(onFinishingStart, nullptr))
        starting();
    if (launched_.startRest)
        launched_.startRest();
    launched_.wiring->start();
    performPendingLinks();
}

bool AppDelegate::isAdmitted(const QUrl& url) {
    if (url.isLocalFile())
        return true;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String(Brand::urlScheme.data(), static_cast<qsizetype>(Brand::urlScheme.size()));
}

void AppDelegate::open(const std::vector<QUrl>& urls) {
    std::vector<QUrl> kept;
    for (const QUrl& url : urls)
        if (isAdmitted(url))
            kept.push_back(url);
    if (kept.empty())
        return;
    if (launched_.wiring && launched_.openLinks) {
        finishStart();
        launched_.openLinks(kept);
        return;
    }
    pendingLinks_.insert(pendingLinks_.end(), kept.begin(), kept.end());
}

void AppDelegate::performPendingLinks() {
    if (launched_.wiring && launched_.performLink)
        for (auto& [link, answer] : std::exchange(pendingToolLinks_, {}))
            launched_.performLink(link, std::move(answer));
    if (!launched_.wiring || !launched_.openLinks || pendingLinks_.empty())
        return;
    launched_.openLinks(std::exchange(pendingLinks_, {}));
}

void AppDelegate::performLink(const std::string& link, std::function<void(const LinkAnswer&)> answer) {
    if (launched_.wiring && launched_.performLink) {
        finishStart();
        launched_.performLink(link, std::move(answer));
        return;
    }
    // A start takes a moment; a flood meanwhile is bounded like the links of a running program.
    if (pendingToolLinks_.size() >= static_cast<std::size_t>(ProductWiring::linksPerSecond)) {
        if (answer)
            answer(LinkAnswer::dropped());
        return;
    }
    pendingToolLinks_.emplace_back(link, std::move(answer));
}

AutomationPerforming* AppDelegate::automation() const {
    if (!launched_.wiring || !launched_.performLink || !launched_.wiring->product())
        return nullptr;
    return &launched_.wiring->product()->automation();
}

bool AppDelegate::reopen(QScreen* screen) {
    if (launched_.wiring) {
        finishStart();
        launched_.wiring->reopen(screen);
    }
    return false;
}

void AppDelegate::received(const QStringList& arguments, const QString& display) {
    const std::vector<QUrl> handed = urls(arguments);
    if (handed.empty()) {
        reopen(DisplayScreens::screenOf(display, qEnvironmentVariable("DISPLAY")));
        return;
    }
    open(handed);
}

QStringList AppDelegate::handOverArguments(const QStringList& arguments, const QString& workingDirectory) {
    QStringList handed;
    const QDir base(workingDirectory);
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) {
            handed.push_back(argument);  // a link, or a file:// address
            continue;
        }
        handed.push_back(QUrl::fromLocalFile(QDir::cleanPath(base.absoluteFilePath(argument)))
                             .toString(QUrl::FullyEncoded));
    }
    return handed;
}

std::vector<QUrl> AppDelegate::urls(const QStringList& handedOver) {
    std::vector<QUrl> urls;
    for (const QString& text : handedOver) {
        const QUrl url(text, QUrl::TolerantMode);
        if (url.isValid() && !url.scheme().isEmpty())
            urls.push_back(url);
    }
    return urls;
}

}  // namespace orvanta
