#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include "app/wiring/live_launch.h"

namespace orvanta {

void addLiveShortcuts(AppWiring::Parts& parts, LiveServices* live) {
    // The front application's shortcuts: its menus read on the accessibility bus thread, its pack
    // and the person's sheets.
    parts.toMain = [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); };
    ShortcutBook::Parts shortcuts;
    shortcuts.harvest = std::make_shared<HarvestService>(HarvestService::liveRead(live->accessibility),
                                                         HarvestService::liveQueue(live->accessibility),
                                                         parts.toMain, parts.clock);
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
    shortcuts.observeFileBindings = [keybindings](std::function<void(const std::set<std::string>&)> changed) {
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
        editing.iconReading = {[live](std::function<void()> work) { live->iconQueue.async(std::move(work)); },
                               parts.toMain};
        // Icons that arrive together are drawn together.
        editing.batching = [](std::function<void()> work) { QTimer::singleShot(100, qApp, std::move(work)); };
        editing.unreadableKeybindings = [keybindings](const std::string& bundleID) {
            return keybindings->unreadableFile(bundleID);
        };
        parts.sheetEditing = std::move(editing);
    }
}

void addLiveAppLists(AppWiring::Parts& parts, LiveServices* live) {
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
        picker.batching = [](std::function<void()> redraw) { QTimer::singleShot(100, std::move(redraw)); };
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
}

void addLiveLayers(AppWiring::Parts& parts, LiveServices* live,
                   std::function<std::shared_ptr<const KeyLayoutData>()> currentLayout) {
    X11LiveKeyState* keyState = live->keyState.get();
    // Layers: the layers file, the layer tap and what layer keys do.
    live->layerStore = std::make_unique<LayerStore>(
        LayerStore::standardFile(),
        [](const std::filesystem::path& file) -> std::expected<void, FileError> {
            auto trashed = moveToTrash(file);
            if (!trashed)
                return std::unexpected(trashed.error());
            return {};
        },
        [] { return std::chrono::system_clock::now(); }, LayerStore::saveDelay, &live->layerStoreScheduler);
    live->appLookup = std::make_shared<AppLookup>(&AppLookup::liveURL, &AppLookup::liveIcon);
    AppWiring::LayerParts layerParts;
    layerParts.store = live->layerStore.get();
    layerParts.makeTap = [live](LayerRunHandler onRun,
                                std::function<void()> onReenabled) -> std::shared_ptr<LayerTapping> {
        X11LayerTap::Options options;
        options.ownKeys = live->layerLedger;
        options.modifiers = live->listenedModifiers;
        options.services = std::make_shared<QueueLayerTapServices>(
            [live](std::function<void()> work) { live->mainQueue.post(std::move(work)); });
        return std::make_shared<X11LayerTap>(std::move(onRun), std::move(onReenabled), std::move(options));
    };
    if (live->xtest) {
        layerParts.keyPoster = std::make_shared<XTestKeyPoster>(
            live->xtest, XTestKeyPoster::liftingHeldModifiers, XTestKeyPoster::KeyboardGrabs::wait);
        layerParts.textPoster = std::make_shared<XTestTextPoster>(live->xtest);
    }
    layerParts.appURL = &AppLookup::liveURL;
    layerParts.openApp = [](const std::filesystem::path& entry) { DesktopLauncher::launch(entry); };
    layerParts.modifiersHeld = [keyState] {
        static constexpr KeySet modifiers{KeyID::shiftLeft,    KeyID::shiftRight, KeyID::controlLeft,
                                          KeyID::controlRight, KeyID::altLeft,    KeyID::altRight,
                                          KeyID::metaLeft,     KeyID::metaRight};
        return keyState && keyState->isAnyDown(modifiers);
    };
    layerParts.scheduler = &live->snippetScheduler;
    layerParts.recheckScheduler = &live->layerRecheckScheduler;
    layerParts.appLookup = live->appLookup;
    std::shared_ptr<ListenedModifiers> listened = live->listenedModifiers;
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
        picker.batching = [](std::function<void()> redraw) { QTimer::singleShot(100, std::move(redraw)); };
        picker.ownBundleID = std::string(Brand::bundleIdentifier);
        return AppPickerModel::make(std::move(picker));
    };
    parts.layers = std::move(layerParts);
}

void addLiveProduct(AppWiring::Parts& parts, const std::shared_ptr<LiveServices>& services,
                    LaunchReason reason) {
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
                                  static_cast<double>(frame.width()), static_cast<double>(frame.height())};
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
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(QString::fromStdString(file.string())).toString()}
             << QString();
        if (QDBusConnection::sessionBus().call(call, QDBus::Block, 2000).type() == QDBusMessage::ErrorMessage)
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
}

}  // namespace orvanta
