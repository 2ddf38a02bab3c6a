#include "app/wiring/product_wiring.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "app/settings/shortcuts/shortcuts_copy.h"
#include "core/automation/automation_parser.h"
#include "core/brand.h"
#include "core/catalogue/built_in_themes.h"
#include "core/log/log.h"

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
    executor_ = std::make_unique<AutomationExecutor>(
        AutomationExecutor::Parts{coordinator_, [] { return BuiltInThemes::all(); },
                                  [weakSelf = std::weak_ptr<ProductWiring*>(self_)](const std::string& line) {
                                      if (auto self = weakSelf.lock(); self && *self)
                                          (*self)->logLine(line);
                                  }});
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

void ProductWiring::start() {
    commandHotKeys_.registerAll();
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
    return perform(url.toString(QUrl::FullyEncoded).toStdString());
}

bool ProductWiring::perform(const std::string& link, AutomationSource source) {
    const auto admission = linkRate_.admit(parts_.clock ? parts_.clock() : 0);
    if (admission.floodStart)
        logLine("More than 20 links a second came. The rest are dropped until they slow down.");
    if (!admission.taken)
        return false;
    auto command = AutomationParser::parseLink(link);
    if (!command) {
        logLine(std::string(AutomationExecutor::roadName(source)) +
                " was refused: " + command.error().message());
        return true;
    }
    executor_->perform(*command, source);
    return true;
}

std::optional<ProductWiring::DocumentKind> ProductWiring::documentKind(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
    const std::string extension = QFileInfo(url.toLocalFile()).suffix().toStdString();
    const auto is = [&](const BrandFileType& current, const BrandFileType& former) {
        return extension == current.fileExtension || extension == former.fileExtension;
    };
    if (is(Brand::layer, LegacyNames::layer))
        return DocumentKind::layers;
    if (is(Brand::theme, LegacyNames::theme))
        return DocumentKind::theme;
    if (is(Brand::sheet, LegacyNames::sheet))
        return DocumentKind::sheet;
    return std::nullopt;
}

bool ProductWiring::openFile(const QUrl& url) {
    if (!documentKind(url))
        return false;
    const auto admission = linkRate_.admit(parts_.clock ? parts_.clock() : 0);
    if (admission.floodStart)
        logLine("More than 20 files and links a second came. The rest are dropped until they slow down.");
    if (!admission.taken)
        return false;
    if (*documentKind(url) == DocumentKind::theme && parts_.themeLibrary) {
        // Imported as one of the person's own under a fresh id, and shown on the board at once.
        const std::filesystem::path path = QFile::encodeName(url.toLocalFile()).toStdString();
        parts_.themeLibrary->importTheme(
            path, [coordinator = coordinator_](std::expected<Theme, ThemeStoreError> imported) {
                static const Logger log(LogCategory::themes);
                if (!imported) {
                    log.error("a theme file could not be imported ({})", caseName(imported.error()));
                    return;
                }
                if (auto held = coordinator.lock())
                    held->select(imported->id);
            });
        return true;
    }
    // Nothing in the program opens the other documents yet.
    return false;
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
    QTimer::singleShot(0, QCoreApplication::instance(), [weak = std::weak_ptr<ProductWiring*>(self_)] {
        if (auto self = weak.lock(); self && *self)
            (*self)->closingWelcome_.reset();
    });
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
