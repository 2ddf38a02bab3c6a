#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include "app/wiring/app_wiring.h"

namespace orvanta {

namespace {

// The status item as the General settings show and remove it; the menu is made after the panes.
class LateStatusItem final : public StatusItemControl {
public:
    explicit LateStatusItem(std::function<StatusMenu*()> menu) : menu_(std::move(menu)) {}
    void setInstalled(bool installed) override {
        if (StatusMenu* menu = menu_())
            menu->setInstalled(installed);
    }

private:
    std::function<StatusMenu*()> menu_;
};

}  // namespace

// The status menu. Items whose subsystem is not part of the program yet get no handler and stay
// disabled.
void AppWiring::buildStatusMenu() {
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
    std::weak_ptr<AppWiring*> weakSelf = self_;
    StatusMenuParts menuParts;
    menuParts.onClickToType = weakly([](AppWiring& self) { self.clickToTypeRequested(); });
    menuParts.onPerformanceReport = weakly([](AppWiring& self) { self.showPerformanceReport(); });
    menuParts.onMenuOpen = [weakCoordinator] {
        if (auto coordinator = weakCoordinator.lock())
            coordinator->recordCPUSample();
    };
    std::weak_ptr<OverlaySurface> weakBoard = parts_.overlay;
    menuParts.isClickToTypeOn = [weakBoard] {
        auto held = weakBoard.lock();
        return held && held->isClickToTypeOn();
    };
    menuParts.canClickToType = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self && (*self)->isAccessibilityOn_;
    };
    std::weak_ptr<FrontAppTracker> weakFrontApps = parts_.frontApps;
    menuParts.cheatsheetTarget = [weakFrontApps]() -> std::optional<AppCandidate> {
        auto tracker = weakFrontApps.lock();
        if (!tracker || !tracker->current())
            return std::nullopt;
        return AppCandidate{tracker->current()->bundleID, tracker->current()->name, std::nullopt,
                            std::nullopt};
    };
    menuParts.layers = [weakSelf] {
        std::vector<LayerMenuItem> items;
        auto self = weakSelf.lock();
        if (!self || !*self || !(*self)->layerEditor_)
            return items;
        for (const Layer& layer : (*self)->layerEditor_->layers())
            items.push_back({layer.id, layer.name, layer.enabled()});
        return items;
    };
    if (layerEditor_) {
        // A layer that cannot be turned on from the menu opens the Layers pane, where the reason shows.
        menuParts.onToggleLayer = [weakSelf](const UUID& id) {
            auto self = weakSelf.lock();
            if (self && *self && (*self)->layerEditor_ && !(*self)->layerEditor_->menuToggle(id))
                (*self)->settingsWindow_->show(SettingsPane::layers);
        };
        menuParts.onEditLayers =
            weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::layers); });
        menuParts.onAddAppsLayer = [weakSelf] {
            auto self = weakSelf.lock();
            if (!self || !*self || !(*self)->layerEditor_)
                return;
            (*self)->layerEditor_->addAppsLayer();
            // The new layer is selected in the Layers pane, where its keys and notes show.
            (*self)->settingsWindow_->show(SettingsPane::layers);
        };
    }
    menuParts.cheatsheetApp = [weakSelf]() -> std::optional<std::string> {
        auto self = weakSelf.lock();
        if (!self || !*self || !(*self)->cheatsheets_)
            return std::nullopt;
        const AppShortcuts current = (*self)->cheatsheets_->book().current();
        return current.bundleID() ? std::optional<std::string>(current.appName()) : std::nullopt;
    };
    menuParts.onCheatsheetList = weakly([](AppWiring& self) { self.cheatsheetList().open(); });
    menuParts.onExportCheatsheet = weakly([](AppWiring& self) { self.cheatsheetList().exportFromMenu(); });
    menuParts.onSettings = weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::general); });
    menuParts.onEditCheatsheet = weakly([](AppWiring& self, const std::optional<AppCandidate>& app) {
        self.settingsWindow_->show(SettingsPane::cheatsheets, app);
    });
    menuParts.profiles = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self && (*self)->profileController_ ? (*self)->profileController_->menuItems()
                                                            : std::vector<ProfileMenuItem>{};
    };
    menuParts.onChooseProfile = weakly([](AppWiring& self, const UUID& id) {
        if (self.profileController_)
            self.profileController_->choose(id);
    });
    menuParts.onEditProfiles =
        weakly([](AppWiring& self) { self.settingsWindow_->show(SettingsPane::profiles); });
    menuParts.keyEquivalents = [weakSelf] {
        auto self = weakSelf.lock();
        return self && *self ? (*self)->keyEquivalents() : CommandShortcuts::defaults().assigned;
    };
    menuParts.statusBar = parts_.statusBar;
    // The first run's last step tells where the menu is: in the tray as soon as there is one.
    menuParts.onTrayHost = weakly([](AppWiring& self) {
        if (self.product_)
            self.product_->trayHostCame();
    });
    // The panel's menu takes the keyboard from the window in front, which keeps its place meanwhile.
    menuParts.onPanelMenu = weakly([](AppWiring& self, bool open) {
        if (self.parts_.ownWindows)
            self.parts_.ownWindows->panelMenuShown(open);
    });
    statusMenu_ = std::make_unique<StatusMenu>(*coordinator_, std::move(menuParts));
    coordinator_->onShownChange =
        [previous = std::move(coordinator_->onShownChange),
         menu = weakly([](AppWiring& self) { self.statusMenu_->overlayShownChanged(); })](bool shown) {
            if (previous)
                previous(shown);
            menu();
        };
}

// Its Theme submenu: without a theme library of the person's own, it lists the built-in themes.
void AppWiring::buildThemeMenu() {
    themeMenu_ = std::make_unique<ThemeMenu>(
        *coordinator_, themeChoicesSource(),
        studio_ ? std::function<void()>(weakly([](AppWiring& self) { self.showStudio(); })) : nullptr);
    themeMenu_->install(*statusMenu_);
}

void AppWiring::hookMenuPopUps() {
    // The board's and the pill's context menu is the status menu itself.
    auto popUp = weakly(
        [](AppWiring& self, QWindow* window, const QPointF& point) { self.popUpStatusMenu(window, point); });
    parts_.overlay->showMenu = popUp;
    if (parts_.pill)
        parts_.pill->showMenu = popUp;
}

std::unique_ptr<StatusItemControl> AppWiring::lateStatusItem() {
    return std::make_unique<LateStatusItem>([weak = std::weak_ptr<AppWiring*>(self_)]() -> StatusMenu* {
        auto self = weak.lock();
        return self && *self ? (*self)->statusMenu_.get() : nullptr;
    });
}

std::map<AppCommand, Combo> AppWiring::keyEquivalents() const {
    if (product_)
        return product_->commandHotKeys().active();
    return CommandShortcuts::defaults().assigned;
}

ThemeMenuContent AppWiring::themeChoices() const {
    return parts_.themeLibrary ? parts_.themeLibrary->menuContent() : ThemeMenuContent::builtInsOnly();
}

void AppWiring::themesChanged() {
    // The board follows every change of the theme it shows: found, edited, or deleted (then it shows the
    // default theme until the id is back).
    coordinator_->themesChanged();
    if (themeMenu_)
        themeMenu_->themesChanged();
    settingsModel_->refresh();
}

void AppWiring::popUpStatusMenu(QWindow* window, const QPointF& point) {
    if (!parts_.popUpMenu)
        return;
    QMenu& menu = statusMenu_->menu();
    if (window == nullptr) {
        parts_.popUpMenu(menu, window, point);
        return;
    }
    // It opens clear of the board and the pill where the screen has room, so that neither covers it and
    // they need not stand aside for it: measured as it opens, with the items opening brings (the front
    // application's, the profiles).
    statusMenu_->prepareToOpen();
    const QPoint at = window->mapToGlobal(point.toPoint());
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr)
        screen = window->screen();
    menu.ensurePolished();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint place = windowAside_
                             ? windowAside_->menuPlace(at, menu.sizeHint(), area)
                             : WindowAside::menuPlace(at, menu.sizeHint(), overlayFrames(), {}, area);
    parts_.popUpMenu(menu, nullptr, place);
}

}  // namespace orvanta
