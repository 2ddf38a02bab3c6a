#include "app/wiring/product_wiring.h"

#include <QFile>
#include <QFileInfo>

#include "app/settings/shortcuts/shortcuts_copy.h"
#include "core/automation/automation_parser.h"
#include "core/brand.h"
#include "core/catalogue/built_in_themes.h"
#include "core/log/log.h"
#include "system/bundle/app_bundle.h"
#include "system/files/export_writer.h"

namespace orvanta {

ProductWiring::ProductWiring(ProductParts parts, std::weak_ptr<Coordinator> coordinator,
                             RegisterHotKey registerHotKey,
                             std::map<AppCommand, std::function<void()>> commandActions,
                             CommandHotKeys::Reserved reserved, std::weak_ptr<OverlaySurface> board,
                             SettingsStore* overlayStore,
                             std::vector<PlacementSlots::Target> placementTargets)
    : parts_(std::move(parts)),
      coordinator_(std::move(coordinator)),
      commandHotKeys_(*parts_.preferences, std::move(registerHotKey), std::move(commandActions),
                      std::move(reserved)),
      board_(std::move(board)),
      overlayStore_(overlayStore),
      placements_(std::move(placementTargets)) {
    buildAutomation();
    if (parts_.workspace) {
        std::weak_ptr<ProductWiring*> weakSelf = self_;
        follower_ =
            std::make_unique<ActiveDisplayFollower>(*parts_.workspace, parts_.displayFollow, parts_.ownPID,
                                                    [weakSelf](const std::optional<std::string>& displayID) {
                                                        if (auto self = weakSelf.lock(); self && *self)
                                                            (*self)->placements_.setFollowed(displayID);
                                                    });
    }
    // The fn triple tap follows the preference, now and after every change; an earlier handler keeps
    // running first.
    if (auto held = coordinator_.lock())
        held->fnTripleTapEnabled = parts_.preferences->value().fnTripleTapToggles;
    previousPreferencesChange_ = parts_.preferences->onChange;
    std::weak_ptr<ProductWiring*> weak = self_;
    parts_.preferences->onChange = [weak, previous = previousPreferencesChange_] {
        if (previous)
            previous();
        auto self = weak.lock();
        if (!self || !*self)
            return;
        if (auto held = (*self)->coordinator_.lock())
            held->fnTripleTapEnabled = (*self)->parts_.preferences->value().fnTripleTapToggles;
    };
}

ProductWiring::~ProductWiring() {
    *self_ = nullptr;
    welcome_.reset();
    closingWelcome_.reset();
    follower_.reset();
    parts_.preferences->onChange = previousPreferencesChange_;
}

void ProductWiring::buildAutomation() {
    std::weak_ptr<ProductWiring*> weak = self_;
    auto sources = [weak]() -> const AutomationSources* {
        auto self = weak.lock();
        return self && *self ? &(*self)->automationSources_ : nullptr;
    };
    auto log = [weak](const std::string& line) {
        if (auto self = weak.lock(); self && *self)
            (*self)->logLine(line);
    };
    auto ownThemes =
        [library = std::weak_ptr<ThemeLibrary>(parts_.themeLibrary)]() -> std::optional<std::vector<Theme>> {
        auto held = library.lock();
        if (!held)
            return std::nullopt;
        return held->mine();
    };
    // The brief-show switch sits above whatever policy the coordinator asks already.
    if (auto held = coordinator_.lock()) {
        briefShow_ = std::make_shared<BriefShowPolicy>(held->visibilityPolicy());
        held->setVisibilityPolicy(briefShow_);
    }
    const std::string label(Brand::bundleIdentifier);
    documentsQueue_ = std::make_shared<ThreadTaskQueue>(label + ".documents");
    exportsQueue_ = std::make_shared<ThreadTaskQueue>(label + ".exports");

    DocumentOpener::Parts documents;
    documents.destinations = [sources]() -> DocumentDestinations* {
        const AutomationSources* held = sources();
        return held ? held->documents : nullptr;
    };
    documents.queue = documentsQueue_;
    documents.mainQueue = &automationMain_;
    documents_ = std::make_unique<DocumentOpener>(std::move(documents));

    AutomationExports::Parts exports;
    exports.layers = [sources]() -> std::optional<std::vector<Layer>> {
        const AutomationSources* held = sources();
        AutomationLayerEditing* layers = held && held->layers ? held->layers() : nullptr;
        if (!layers)
            return std::nullopt;
        return layers->layers();
    };
    exports.ownThemes = ownThemes;
    exports.sheet = [sources](const std::string& bundleID) -> std::optional<SheetOverrides> {
        const AutomationSources* held = sources();
        return held && held->sheet ? held->sheet(bundleID) : std::nullopt;
    };
    exports.themeInUse = [sources]() -> std::optional<std::string> {
        const AutomationSources* held = sources();
        return held && held->themeInUse ? held->themeInUse() : std::nullopt;
    };
    const char* home = std::getenv("HOME");
    exports.places = {AppBundle::main().root().string(), Brand::supportFolder().string(),
                      home ? std::string(home) : std::string()};
    exports.queue = exportsQueue_;
    exports.mainQueue = &automationMain_;
    exports.write = [](const std::string& path, ExportKind kind, const ExportPath::Places& places,
                       const std::string& bytes) {
        return ExportWriter::writeNew(path, kind, places, bytes);
    };
    exports_ = std::make_unique<AutomationExports>(std::move(exports));

    AutomationController::Parts automation;
    automation.overlay = std::make_shared<LiveAutomationOverlay>(coordinator_, board_);
    automation.visibility = briefShow_;
    automation.ownThemes = ownThemes;
    automation.profiles = [sources]() -> AutomationProfiles* {
        const AutomationSources* held = sources();
        return held && held->profiles ? held->profiles() : nullptr;
    };
    automation.layers = [sources]() -> AutomationLayerEditing* {
        const AutomationSources* held = sources();
        return held && held->layers ? held->layers() : nullptr;
    };
    automation.documents = [weak]() -> DocumentOpener* {
        auto self = weak.lock();
        return self && *self && (*self)->automationSources_.documents ? (*self)->documents_.get() : nullptr;
    };
    automation.exports = [weak]() -> AutomationExports* {
        auto self = weak.lock();
        return self && *self ? (*self)->exports_.get() : nullptr;
    };
    automation.keyMap = [sources] {
        const AutomationSources* held = sources();
        return held && held->keyMap ? held->keyMap() : CommandKeyMap::us();
    };
    automation.appLookup = [sources](const std::string& identifier) -> std::optional<AutomationApps::App> {
        const AutomationSources* held = sources();
        return held && held->appLookup ? held->appLookup(identifier) : std::nullopt;
    };
    automation.displays = [sources] {
        const AutomationSources* held = sources();
        return held && held->displays ? held->displays() : std::vector<DisplayInfo>{};
    };
    automation.screens = [sources] {
        const AutomationSources* held = sources();
        return held && held->screens ? held->screens() : AutomationController::Screens{};
    };
    automation.settings = [sources]() -> UserDefaults* {
        const AutomationSources* held = sources();
        return held ? held->settings : nullptr;
    };
    automation.scheduler = &briefTimer_;
    automation.setPlacement = [weak](const std::optional<PlacementOverride>& placement) {
        if (auto self = weak.lock(); self && *self)
            (*self)->placements_.setAutomation(placement);
    };
    automation.clickToType = [sources](bool on) {
        const AutomationSources* held = sources();
        return held && held->clickToType && held->clickToType(on);
    };
    automation.log = log;
    executor_ = std::make_unique<AutomationController>(std::move(automation));

    AutomationNotifications::Parts notifications;
    notifications.clock = parts_.clock;
    notifications.perform = [weak](const AutomationCommand& command) {
        if (auto self = weak.lock(); self && *self)
            (*self)->executor_->perform(command, AutomationSource::notification);
    };
    notifications.refuse = [weak](const std::string& verb, const std::string& reason) {
        if (auto self = weak.lock(); self && *self)
            (*self)->executor_->refuseNotification(verb, reason);
    };
    notifications.log = log;
    notifications_ = std::make_unique<AutomationNotifications>(std::string(), std::move(notifications));
}

void ProductWiring::setAutomationSources(AutomationSources sources) {
    automationSources_ = std::move(sources);
}

void ProductWiring::start() {
    commandHotKeys_.registerAll();
    notifications_->start();
    if (updates_)
        updates_->start();
    overlayBehaviourChanged();
}

void ProductWiring::didWake() {
    if (updates_)
        updates_->start();
}

void ProductWiring::overlayBehaviourChanged() {
    if (!overlayStore_)
        return;
    const OverlaySettings& settings = overlayStore_->value();
    if (auto board = board_.lock())
        board->setIdleFadeSeconds(settings.idleFadeSeconds);
    if (follower_)
        follower_->setOn(settings.followsActiveDisplay);
}

void ProductWiring::stop() {
    commandHotKeys_.unregisterAll();
    notifications_->stop();
    // A first-run window still open at the quit goes now, while the program's loop still runs: let go
    // later, it would be let go as the application object ends, inside a lock its widgets need.
    if (welcome_) {
        welcome_->onClose = nullptr;
        welcomeKeys_.model.reset();
        welcome_.reset();
    }
    closingWelcome_.reset();
}

std::string ProductWiring::title(AppCommand command) {
    return std::string(ShortcutsCopy::title(command));
}

std::vector<std::pair<Combo, std::string>> ProductWiring::commandShortcuts(
    const AppPreferences& preferences) {
    std::vector<std::pair<Combo, std::string>> shortcuts;
    for (AppCommand command : allAppCommands())
        if (auto combo = preferences.shortcuts.combo(command))
            shortcuts.emplace_back(*combo, title(command));
    return shortcuts;
}

void ProductWiring::logLine(const std::string& line) const {
    if (parts_.automationLog) {
        parts_.automationLog(line);
        return;
    }
    static const Logger log(LogCategory::automation);
    log.notice("{}", line);
}

void ProductWiring::open(const std::vector<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            openFile(url);
        else
            open(url);
    }
}

bool ProductWiring::open(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty() ||
        scheme != QLatin1String(Brand::urlScheme.data(), static_cast<qsizetype>(Brand::urlScheme.size())))
        return false;
    return perform(url.toString(QUrl::FullyEncoded).toStdString(), AutomationSource::url, true);
}

bool ProductWiring::perform(const std::string& link, AutomationSource source, bool onlyWhenDone) {
    const auto admission = linkRate_.admit(parts_.clock ? parts_.clock() : 0);
    if (admission.floodStart)
        logLine("More than 20 links a second came. The rest are dropped until they slow down.");
    if (!admission.taken)
        return false;
    auto command = AutomationParser::parseLink(link);
    if (!command) {
        executor_->refuse(command.error(), source);
        return !onlyWhenDone;
    }
    const AutomationOutcome outcome = executor_->perform(*command, source);
    return outcome.isDone() || !onlyWhenDone;
}

void ProductWiring::performForTool(const std::string& link, std::function<void(const LinkAnswer&)> answer) {
    const auto tell = [answer](const AutomationOutcome& outcome) {
        if (answer)
            answer(LinkAnswer::of(outcome));
    };
    const auto admission = linkRate_.admit(parts_.clock ? parts_.clock() : 0);
    if (admission.floodStart)
        logLine("More than 20 links a second came. The rest are dropped until they slow down.");
    if (!admission.taken) {
        if (answer)
            answer(LinkAnswer::dropped());
        return;
    }
    auto command = AutomationParser::parseLink(link);
    if (!command) {
        tell(executor_->refuse(command.error(), AutomationSource::commandLine));
        return;
    }
    executor_->perform(*command, AutomationSource::commandLine, tell);
}

std::optional<ProductWiring::DocumentKind> ProductWiring::documentKind(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
    const auto kind = DocumentOpener::kind(QFile::encodeName(url.toLocalFile()).toStdString());
    if (!kind)
        return std::nullopt;
    switch (*kind) {
        case DocumentOpener::Kind::layers:
            return DocumentKind::layers;
        case DocumentOpener::Kind::theme:
            return DocumentKind::theme;
        case DocumentOpener::Kind::sheet:
            return DocumentKind::sheet;
    }
    return std::nullopt;
}

bool ProductWiring::openFile(const QUrl& url) {
    if (!url.isLocalFile() || !documentKind(url))
        return false;
    const auto admission = linkRate_.admit(parts_.clock ? parts_.clock() : 0);
    if (admission.floodStart)
        logLine("More than 20 files and links a second came. The rest are dropped until they slow down.");
    if (!admission.taken || !automationSources_.documents)
        return false;
    const std::filesystem::path path = QFile::encodeName(url.toLocalFile()).toStdString();
    return documents_->open(path, [] {});
}

// MARK: the first run

void ProductWiring::setWelcomeSources(WelcomeSources sources) {
    welcomeSources_ = std::move(sources);
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
    welcomeKeys_.shows = [weakCoordinator](KeyID key) {
        auto held = weakCoordinator.lock();
        return held && held->shows(key);
    };
    auto held = coordinator_.lock();
    if (!held)
        return;
    // Looks picked in the status menu and every settings change reach an open first-run window; a
    // handler found there keeps running first.
    std::weak_ptr<ProductWiring*> weak = self_;
    held->onLookPicked = [weak, previous = held->onLookPicked](const LookPick& pick) {
        if (previous)
            previous(pick);
        if (auto self = weak.lock(); self && *self && (*self)->welcome_)
            (*self)->welcome_->model().lookPicked(pick);
    };
    held->onSettingsChanged = [weak, previous = held->onSettingsChanged] {
        if (previous)
            previous();
        if (auto self = weak.lock(); self && *self && (*self)->welcome_)
            (*self)->welcome_->model().settingsChanged();
    };
}

bool ProductWiring::keysArrive() const {
    return keySeen_ && (!welcomeSources_.systemTrusted || welcomeSources_.systemTrusted());
}

void ProductWiring::trustChanged(bool trusted) {
    if (welcome_)
        welcome_->trustChanged(trusted && keySeen_);
}

void ProductWiring::trayHostCame() {
    if (welcome_)
        welcome_->model().trayChanged();
}

void ProductWiring::welcomeKey(const KeyEvent& event) {
    if (!keySeen_) {
        keySeen_ = true;
        if (welcome_)
            welcome_->trustChanged(keysArrive());
    }
    welcomeKeys_.key(event);
}

bool ProductWiring::showWelcomeAtLaunch() {
    if (!parts_.welcome)
        return false;
    const WelcomeLaunch& launch = parts_.welcome->atLaunch;
    switch (launch.kind) {
        case WelcomeLaunch::Kind::never:
            return false;
        case WelcomeLaunch::Kind::ifNeeded:
            if (parts_.preferences->value().welcomeCompleted)
                return false;
            showWelcome(WelcomeModel::Step::look);
            return true;
        case WelcomeLaunch::Kind::step:
            showWelcome(launch.step, launch.pick);
            return true;
    }
    return false;
}

void ProductWiring::showWelcome(WelcomeModel::Step step, const std::optional<std::string>& pick) {
    auto coordinator = coordinator_.lock();
    if (!parts_.welcome || !coordinator)
        return;
    if (welcome_ && welcome_->isOpen()) {
        welcome_->show();
        return;
    }
    const WelcomeParts& welcomeParts = *parts_.welcome;
    std::weak_ptr<ProductWiring*> weak = self_;
    WelcomeModel::Parts model;
    model.overlay = std::make_shared<CoordinatorWelcomeOverlay>(coordinator_);
    model.preferences = parts_.preferences;
    model.loginItem = parts_.loginItem;
    model.isTrusted = [weak] {
        auto self = weak.lock();
        return self && *self && (*self)->keysArrive();
    };
    model.openAccessibility = [opener = welcomeParts.accessibility] {
        if (opener.requestTrust)
            opener.requestTrust();
        if (opener.open)
            opener.open(OverlayController::accessibilitySettingsURL());
    };
    model.showHideKeys = welcomeSources_.showHideKeys;
    model.themes = welcomeSources_.themes;
    model.trayShown = welcomeSources_.trayShown;
    if (!model.themes)
        model.themes = [](const std::string& id) -> std::optional<Theme> {
            if (const Theme* theme = BuiltInThemes::theme(id))
                return *theme;
            return std::nullopt;
        };
    model.step = step;
    model.moveNote = welcomeParts.moveNote ? welcomeParts.moveNote() : std::nullopt;
    auto made = std::make_shared<WelcomeModel>(std::move(model));
    if (pick)
        made->pick(*pick);

    auto placement = [weak]() -> std::optional<WelcomeWindowController::Placement> {
        auto self = weak.lock();
        const std::optional<ScreenRect> board = self && *self ? (*self)->boardOnScreen() : std::nullopt;
        if (!self || !*self || !(*self)->parts_.welcome || !(*self)->parts_.welcome->screen)
            return std::nullopt;
        const auto visible = (*self)->parts_.welcome->screen(board);
        if (!visible)
            return std::nullopt;
        return WelcomeWindowController::Placement{*visible, board};
    };
    welcome_ = std::make_unique<WelcomeWindowController>(made, welcomeParts.present, std::move(placement),
                                                         welcomeSources_.reduceMotion);
    welcome_->onClose = [weak] {
        if (auto self = weak.lock(); self && *self)
            (*self)->welcomeClosed();
    };
    welcomeKeys_.model = made;
    welcome_->show();
}

void ProductWiring::welcomeClosed() {
    // The window is still inside its own close: the controller goes once that is over, or at the stop. The
    // timer holds only a weak reference: a quit before it fires must not leave the window to be let go
    // as the application object ends, inside a lock its widgets need.
    closingWelcome_ = std::move(welcome_);
    welcomeKeys_.model.reset();
    parts_.windowRelease->afterClose([weak = std::weak_ptr<ProductWiring*>(self_)] {
        if (auto self = weak.lock(); self && *self)
            (*self)->closingWelcome_.reset();
    });
    if (welcomeSources_.returnToOpener && welcomeSources_.returnToOpener())
        return;
    if (parts_.welcome && parts_.welcome->closed)
        parts_.welcome->closed(welcomeSources_.frontPID ? welcomeSources_.frontPID() : std::nullopt);
}

std::optional<ScreenRect> ProductWiring::boardOnScreen() const {
    auto coordinator = coordinator_.lock();
    if (!coordinator || !coordinator->isVisible())
        return std::nullopt;
    if (coordinator->mode() == OverlayMode::pill) {
        auto pill = welcomeSources_.pill.lock();
        return pill ? pill->occupiedFrame() : std::nullopt;
    }
    auto board = board_.lock();
    if (!board)
        return std::nullopt;
    return board->occupiedFrame();
}

}  // namespace orvanta
