#include "app/wiring/app_delegate.h"

#include <time.h>
#include <unistd.h>
#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fmt/format.h>

#include "app/wiring/live_launch.h"
#include "input/x11/evdev_keys.h"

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

// The input method the keys go through, as ibus tells it: while it composes text of its own, the pill
// shows the text it commits rather than the keys it took.
void watchInputMethod(LiveServices& services, const std::weak_ptr<Coordinator>& coordinator) {
    const char* display = std::getenv("DISPLAY");
    if (!services.connection || display == nullptr)
        return;
    IBusWatcher::Parts parts;
    parts.display = display;
    parts.configHome = XDGPaths::configHome().string();
    if (const char* address = std::getenv("IBUS_ADDRESS"))
        parts.address = address;
    parts.keyOf = [inForce = services.keymapInForce](uint8_t xKeycode) {
        return keyIDForXKeycode(xKeycode, inForce->standard());
    };
    parts.told = [coordinator](const InputMethodNews& news) {
        if (auto held = coordinator.lock())
            held->inputMethodSaid(news);
    };
    services.inputMethod = std::make_unique<IBusWatcher>(std::move(parts));
    services.inputMethod->start();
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

        addLiveShortcuts(parts, live);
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

        addLiveAppLists(parts, live);

        addLiveLayers(parts, live, currentLayout);

        addLiveProduct(parts, services, reason);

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
        watchInputMethod(*services, launched.wiring->weakCoordinator());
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
        // The domain takes in a hand edit of its file as it lands.
        services->settingsWatcher = std::make_unique<DefaultsFileWatcher>(*services->defaults);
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
