#include "app/menus/status_menu.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/menus/host_menu_windows.h"
#include "app/menus/menu_title.h"
#include "app/menus/tray_host_watcher.h"
#include "app/overlay/coordinator.h"
#include "app/presentation/menu_key_equivalent.h"
#include "app/shell/toolkit_connection.h"
#include "core/brand.h"

namespace orvanta {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// A keyboard drawn in the tray's own size, for desktops whose icon theme has none.
QIcon drawnKeyboardIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(230, 230, 230), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 14, 56, 36), 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 230, 230));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 6; ++column) {
            painter.drawRect(QRectF(11 + column * 7.5, 20 + row * 8, 4, 4));
        }
    }
    painter.drawRect(QRectF(18, 38, 28, 4));
    return QIcon(pixmap);
}

}  // namespace

// MARK: the tray

SystemStatusBar::SystemStatusBar(std::function<bool()> hostExists) : hostExists_(std::move(hostExists)) {}
SystemStatusBar::~SystemStatusBar() = default;

bool SystemStatusBar::hostExists() {
    if (xcb_connection_t* connection = toolkitConnection()) {
        const std::string selection = TrayHostWatcher::traySelection();
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(selection.size()), selection.c_str()),
            nullptr);
        bool owned = false;
        if (atom != nullptr && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
        if (owned)
            return true;
    }
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus != nullptr &&
           bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
}

QObject* SystemStatusBar::addItem(QMenu& menu) {
    menu_ = &menu;
    if (item_) {
        item_->setContextMenu(&menu);
        item_->show();
    } else if (hostExists_ && hostExists_()) {
        makeItem();
    } else if (!watcher_) {
        watcher_ = std::make_unique<TrayHostWatcher>([this] { hostAppeared(); });
    }
    return &handle_;
}

void SystemStatusBar::removeItem(QObject* handle) {
    if (handle == nullptr || handle != &handle_) {
        return;
    }
    menu_ = nullptr;
    if (item_) {
        item_->hide();
    }
}

void SystemStatusBar::hostAppeared() {
    if (menu_ == nullptr) {
        return;
    }
    if (!item_) {
        makeItem();
    } else if (update_) {
        update_();
    }
}

void SystemStatusBar::makeItem() {
    if (update_) {
        update_();
    }
    // The toolkit chooses between the two tray protocols here, once for the whole program: only with a
    // host there does it choose the one the host speaks.
    item_ = std::make_unique<QSystemTrayIcon>();
    item_->setIcon(QIcon::fromTheme("input-keyboard", drawnKeyboardIcon()));
    item_->setToolTip(text(std::string(Brand::name)));
    // Some trays send only a plain click: the menu opens on it as it does on the context click.
    QObject::connect(item_.get(), &QSystemTrayIcon::activated, item_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && item_->contextMenu() != nullptr) {
                             item_->contextMenu()->popup(QCursor::pos());
                         }
                     });
    item_->setContextMenu(menu_);
    item_->show();
    // Later hosts are the toolkit's to dock with; the watcher stays to bring the menu up to date for
    // them.
    if (!watcher_) {
        watcher_ = std::make_unique<TrayHostWatcher>([this] { hostAppeared(); });
    }
}

// MARK: tables

const std::vector<StatusMenu::Choice>& StatusMenu::modes() {
    static const std::vector<Choice> table{
        {"Keyboard Only", "keyboard"}, {"Pill Only", "pill"}, {"Keyboard and Pill", "both"}};
    return table;
}

const std::vector<StatusMenu::ChoiceSection>& StatusMenu::modelSections() {
    // The stored model ids keep their values.
    static const std::vector<ChoiceSection> table{
        {"PC Keyboards",
         {{"PC Laptop", "pcLaptop"},
          {"PC Tenkeyless", "pcTenkeyless"},
          {"PC Full Size with Numeric Keypad", "pcFullSize"}}},
        {"Mac Keyboards",
         {{"MacBook", "macBook"},
          {"Magic Keyboard", "magicKeyboard"},
          {"Magic Keyboard with Numeric Keypad", "magicKeyboardNumeric"},
          {"Tenkeyless", "tenkeyless"}}},
    };
    return table;
}

const std::vector<StatusMenu::Choice>& StatusMenu::models() {
    static const std::vector<Choice> table = [] {
        std::vector<Choice> all{{"Automatic", ""}};
        for (const ChoiceSection& section : modelSections())
            all.insert(all.end(), section.choices.begin(), section.choices.end());
        return all;
    }();
    return table;
}

const std::vector<StatusMenu::Choice>& StatusMenu::standards() {
    static const std::vector<Choice> table{
        {"Automatic", "automatic"}, {"ANSI", "ansi"}, {"ISO", "iso"}, {"JIS", "jis"}};
    return table;
}

const QString& StatusMenu::quitTitle() {
    static const QString title = "Quit " + text(std::string(Brand::name));
    return title;
}

// MARK: construction

StatusMenu::StatusMenu(Coordinator& coordinator, StatusMenuParts parts)
    : coordinator_(coordinator), parts_(std::move(parts)), menu_(std::make_unique<QMenu>()) {
    toggleItem_ = makeItem("Hide Overlay");
    clickToTypeItem_ = makeItem("Click to Type");
    clickToTypeItem_->setCheckable(true);
    cheatsheetListItem_ = makeItem("Cheatsheet List…");
    exportItem_ = makeItem("Export Cheatsheet…");
    editItem_ = makeItem("Edit Cheatsheet…");
    // Settings and Quit show no keys: a popped-up menu has no key equivalents of its own, and only the
    // hot keys the program grabs work while it is closed.
    settingsItem_ = makeItem("Settings…");
    quitSeparator_ = makeItem({});
    quitSeparator_->setSeparator(true);
    quitItem_ = makeItem(quitTitle());
    performanceItem_ = makeItem("Performance Report…");
    addAppsLayerItem_ = makeItem("Add Apps Layer");
    editLayersItem_ = makeItem("Edit Layers…");
    profileHeader_ = makeItem("Profile");
    profileHeader_->setSeparator(true);  // a titled section, as QMenu draws one
    editProfilesItem_ = makeItem("Edit Profiles…");
    profileSeparator_ = makeItem({});
    profileSeparator_->setSeparator(true);
    build();
    refresh();
    validate();
}

StatusMenu::~StatusMenu() {
    if (statusItem_ != nullptr && parts_.statusBar != nullptr) {
        parts_.statusBar->removeItem(statusItem_);
    }
}

QAction* StatusMenu::makeItem(const QString& title) {
    auto* item = new QAction(title, menu_.get());
    item->setEnabled(false);
    return item;
}

QAction* StatusMenu::submenuItem(const QString& title, const std::vector<QAction*>& items) {
    auto* submenu = new QMenu(title, menu_.get());
    for (QAction* item : items) {
        submenu->addAction(item);
    }
    return submenu->menuAction();
}

QAction* StatusMenu::choiceItem(const char* title, const QVariant& value,
                                void (StatusMenu::*action)(QAction*)) {
    QAction* item = makeItem(QString::fromUtf8(title));
    item->setCheckable(true);
    item->setData(value);
    connectAction(item, action);
    return item;
}

void StatusMenu::connectAction(QAction* item, void (StatusMenu::*action)()) {
    actionable_.push_back(item);
    QObject::connect(item, &QAction::triggered, this, [this, action] { (this->*action)(); });
}

void StatusMenu::connectAction(QAction* item, void (StatusMenu::*action)(QAction*)) {
    actionable_.push_back(item);
    QObject::connect(item, &QAction::triggered, this, [this, item, action] { (this->*action)(item); });
}

void StatusMenu::build() {
    QMenu& menu = *menu_;
    QObject::connect(&menu, &QMenu::aboutToShow, this, &StatusMenu::menuWillOpen);
    // A panel that draws the menu itself asks for it over the session bus, which the toolkit tells as
    // the menu's opening while the menu's own window stays hidden: the menu is open on the screen all
    // the same, and takes the keyboard. Every request is an opening of its own, and the menu is open
    // until the panel says it closed or its windows are gone (HostMenuWindows).
    hostMenu_ = std::make_unique<HostMenuWindows>(toolkitConnection(), [this] { panelMenuClosed(); });
    QObject::connect(&menu, &QMenu::aboutToShow, this, [this] {
        hostMenu_->asked();
        QTimer::singleShot(0, this, [this] {
            if (menu_->isVisible()) {
                hostMenu_->forget();
                return;
            }
            panelMenuOpen_ = true;
            if (parts_.onPanelMenu)
                parts_.onPanelMenu(true);
        });
    });
    QObject::connect(&menu, &QMenu::aboutToHide, this, [this] {
        hostMenu_->forget();
        panelMenuClosed();
    });
    menu.installEventFilter(this);

    connectAction(toggleItem_, &StatusMenu::toggleVisible);
    menu.addAction(toggleItem_);
    if (parts_.onClickToType) {
        connectAction(clickToTypeItem_, &StatusMenu::clickToType);
    }
    menu.addAction(clickToTypeItem_);
    menu.addSeparator();
    if (parts_.onCheatsheetList) {
        connectAction(cheatsheetListItem_, &StatusMenu::openCheatsheetList);
    }
    menu.addAction(cheatsheetListItem_);
    if (parts_.onEditCheatsheet) {
        connectAction(editItem_, &StatusMenu::editCheatsheet);
    }
    menu.addAction(editItem_);
    if (parts_.onExportCheatsheet) {
        connectAction(exportItem_, &StatusMenu::exportCheatsheet);
    }
    menu.addAction(exportItem_);
    if (parts_.onAddAppsLayer) {
        connectAction(addAppsLayerItem_, &StatusMenu::addAppsLayer);
    }
    if (parts_.onEditLayers) {
        connectAction(editLayersItem_, &StatusMenu::editLayers);
    }
    layersMenu_ = new QMenu("Layers", menu_.get());
    layersItem_ = layersMenu_->menuAction();
    menu.addAction(layersItem_);
    menu.addSeparator();

    for (const Choice& choice : modes()) {
        modeItems_.push_back(
            choiceItem(choice.title, QString::fromUtf8(choice.value), &StatusMenu::chooseMode));
    }
    showItem_ = submenuItem("Show", modeItems_);
    menu.addAction(showItem_);

    std::vector<QAction*> keyboardItems;
    auto addModel = [&](const Choice& choice) {
        modelItems_.push_back(
            choiceItem(choice.title, QString::fromUtf8(choice.value), &StatusMenu::chooseModel));
        keyboardItems.push_back(modelItems_.back());
    };
    addModel(models().front());  // Automatic
    for (const ChoiceSection& section : modelSections()) {
        QAction* header = makeItem(QString::fromUtf8(section.title));
        header->setSeparator(true);
        keyboardItems.push_back(header);
        for (const Choice& choice : section.choices)
            addModel(choice);
    }
    for (const Choice& choice : standards()) {
        standardItems_.push_back(
            choiceItem(choice.title, QString::fromUtf8(choice.value), &StatusMenu::chooseStandard));
    }
    QAction* layoutHeader = makeItem("Layout");
    layoutHeader->setSeparator(true);
    QAction* modelSeparator = makeItem({});
    modelSeparator->setSeparator(true);
    keyboardItems.push_back(modelSeparator);
    keyboardItems.push_back(layoutHeader);
    keyboardItems.insert(keyboardItems.end(), standardItems_.begin(), standardItems_.end());
    menu.addAction(submenuItem("Keyboard", keyboardItems));

    for (int index = 0; index < static_cast<int>(Coordinator::sizes().size()); ++index) {
        sizeItems_.push_back(choiceItem(Coordinator::sizes()[static_cast<std::size_t>(index)].title, index,
                                        &StatusMenu::chooseSize));
    }
    menu.addAction(submenuItem("Size", sizeItems_));
    menu.addSeparator();

    if (parts_.onSettings) {
        connectAction(settingsItem_, &StatusMenu::openSettings);
    }
    menu.addAction(settingsItem_);
    menu.addAction(quitSeparator_);
    connectAction(quitItem_, &StatusMenu::quit);
    menu.addAction(quitItem_);
    connectAction(performanceItem_, &StatusMenu::performanceReport);
    menu.addAction(performanceItem_);
    if (parts_.onEditProfiles) {
        connectAction(editProfilesItem_, &StatusMenu::editProfiles);
    }
    showAlternates(false);
}

void StatusMenu::panelMenuClosed() {
    if (!std::exchange(panelMenuOpen_, false))
        return;
    if (parts_.onPanelMenu)
        parts_.onPanelMenu(false);
}

// MARK: the status item

void StatusMenu::install() {
    if (statusItem_ != nullptr || parts_.statusBar == nullptr) {
        return;
    }
    parts_.statusBar->updateBeforeHostsRead([menu = QPointer<StatusMenu>(this)] {
        if (menu) {
            menu->update();
            if (menu->parts_.onTrayHost) {
                menu->parts_.onTrayHost();
            }
        }
    });
    statusItem_ = parts_.statusBar->addItem(*menu_);
}

void StatusMenu::setInstalled(bool installed) {
    if (installed) {
        install();
        return;
    }
    if (statusItem_ == nullptr) {
        return;
    }
    if (parts_.statusBar != nullptr) {
        parts_.statusBar->removeItem(statusItem_);
    }
    statusItem_ = nullptr;
}

// MARK: other parts' items

void StatusMenu::add(const std::vector<QAction*>& items, Anchor anchor, std::function<void()> onOpen) {
    const QList<QAction*> actions = menu_->actions();
    auto indexOf = [&](QAction* item) { return static_cast<int>(actions.indexOf(item)); };
    std::vector<QAction*>& here = added_[anchor];
    int index = 0;
    switch (anchor) {
        case Anchor::afterClickToType:
            index = indexOf(here.empty() ? clickToTypeItem_ : here.back()) + 1;
            break;
        case Anchor::afterCheatsheetItems:
            index = indexOf(here.empty() ? layersItem_ : here.back()) + 1;
            break;
        case Anchor::afterShow:
            index = indexOf(here.empty() ? showItem_ : here.back()) + 1;
            break;
        case Anchor::beforeSettings:
            index = indexOf(settingsItem_);
            break;
        case Anchor::beforeQuit:
            index = indexOf(quitSeparator_);
            break;
    }
    for (QAction* item : items) {
        const QList<QAction*> now = menu_->actions();
        QAction* before = index < now.size() ? now.at(index) : nullptr;
        menu_->insertAction(before, item);
        if (item->parent() == nullptr) {
            item->setParent(menu_.get());
        }
        here.push_back(item);
        ++index;
    }
    if (onOpen) {
        openHandlers_.push_back(std::move(onOpen));
    } else {
        openHandlers_.push_back([] {});
    }
}

// MARK: opening

void StatusMenu::prepareToOpen() {
    menuWillOpen();
    // For the popping up that follows at once only.
    prepared_ = true;
    QTimer::singleShot(0, this, [this] { prepared_ = false; });
}

void StatusMenu::menuWillOpen() {
    if (std::exchange(prepared_, false))
        return;
    if (parts_.onMenuOpen) {
        parts_.onMenuOpen();
    }
    update();
    showAlternates(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

void StatusMenu::update() {
    refresh();
    for (const auto& handler : openHandlers_) {
        handler();
    }
    validate();
}

void StatusMenu::itemsChanged() {
    refreshLayers();
    refreshProfiles();
    validate();
}

void StatusMenu::showAlternates(bool optionHeld) {
    quitItem_->setVisible(!optionHeld);
    performanceItem_->setVisible(optionHeld);
}

bool StatusMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_.get() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt) {
            showAlternates(event->type() == QEvent::KeyPress);
        }
    }
    return QObject::eventFilter(watched, event);
}

void StatusMenu::overlayShownChanged() {
    const std::map<AppCommand, Combo> keys =
        parts_.keyEquivalents ? parts_.keyEquivalents() : std::map<AppCommand, Combo>{};
    const auto found = keys.find(AppCommand::showHide);
    setTitle(toggleItem_, overlayShown() ? "Hide Overlay" : "Show Overlay",
             found != keys.end() ? std::optional<Combo>(found->second) : std::nullopt);
}

bool StatusMenu::overlayShown() const {
    return coordinator_.isVisible();
}

void StatusMenu::setTitle(QAction* item, const QString& title, const std::optional<Combo>& combo) const {
    // The hot key goes after a tab, which the menu draws in its shortcut column: written as the rest
    // of the program writes keys, not in the toolkit's own order of modifiers.
    const std::optional<QString> keys =
        combo ? menuShortcutText(*combo, coordinator_.currentLegends()) : std::nullopt;
    item->setText(keys ? title + '\t' + *keys : title);
}

void StatusMenu::refresh() {
    clickToTypeItem_->setChecked(parts_.isClickToTypeOn && parts_.isClickToTypeOn());

    const std::map<AppCommand, Combo> keys =
        parts_.keyEquivalents ? parts_.keyEquivalents() : std::map<AppCommand, Combo>{};
    auto combo = [&](AppCommand command) -> std::optional<Combo> {
        if (auto found = keys.find(command); found != keys.end()) {
            return found->second;
        }
        return std::nullopt;
    };
    setTitle(toggleItem_, overlayShown() ? "Hide Overlay" : "Show Overlay", combo(AppCommand::showHide));
    setTitle(clickToTypeItem_, "Click to Type", combo(AppCommand::clickToType));

    const std::optional<std::string> app = parts_.cheatsheetApp ? parts_.cheatsheetApp() : std::nullopt;
    exportItem_->setText(app ? "Export Cheatsheet for " + menuTitle(*app) + "…"
                             : QString("Export Cheatsheet…"));
    const std::optional<AppCandidate> target =
        parts_.cheatsheetTarget ? parts_.cheatsheetTarget() : std::nullopt;
    editItem_->setText(target ? "Edit Cheatsheet for " + menuTitle(target->name) + "…"
                              : QString("Edit Cheatsheet…"));

    refreshLayers();
    refreshProfiles();

    const OverlaySettings& settings = coordinator_.settings();
    const QString mode = text(std::string(rawValue(settings.mode)));
    for (QAction* item : modeItems_) {
        item->setChecked(item->data().toString() == mode);
    }
    const QString model = settings.model ? text(std::string(rawValue(*settings.model))) : QString("");
    for (QAction* item : modelItems_) {
        item->setChecked(item->data().toString() == model);
    }
    const QString standard = text(std::string(rawValue(settings.standard)));
    for (QAction* item : standardItems_) {
        item->setChecked(item->data().toString() == standard);
    }
    const std::optional<int> size = coordinator_.selectedSize();
    for (QAction* item : sizeItems_) {
        item->setChecked(size && item->data().toInt() == *size);
    }
}

void StatusMenu::refreshLayers() {
    const std::vector<LayerMenuItem> layers = parts_.layers ? parts_.layers() : std::vector<LayerMenuItem>{};
    // Unchanged, the items stay: a tray that draws the menu itself and was handed its layout must not
    // have it change under it while the menu opens, or it opens the menu cut short with a scroll arrow.
    if (shownLayers_ == layers) {
        return;
    }
    shownLayers_ = layers;
    layersMenu_->clear();  // only removes; the menu does not own the actions it shows
    for (QAction* item : layerItems_) {
        std::erase(actionable_, item);
        item->deleteLater();
    }
    layerItems_.clear();
    for (const LayerMenuItem& layer : layers) {
        QAction* item = makeItem(menuTitle(layer.name));
        item->setCheckable(true);
        item->setChecked(layer.enabled);
        item->setData(text(layer.id.string()));
        if (parts_.onToggleLayer) {
            connectAction(item, &StatusMenu::toggleLayer);
        }
        layerItems_.push_back(item);
        layersMenu_->addAction(item);
    }
    if (!layers.empty()) {
        layersMenu_->addSeparator();
    }
    layersMenu_->addAction(addAppsLayerItem_);
    layersMenu_->addAction(editLayersItem_);
}

void StatusMenu::refreshProfiles() {
    const std::vector<ProfileMenuItem> profiles =
        parts_.profiles ? parts_.profiles() : std::vector<ProfileMenuItem>{};
    // As with the layers: an unchanged section keeps its items. A hot key is written with the current
    // layout's keys, so the titles count too.
    std::vector<QString> titles;
    for (const ProfileMenuItem& profile : profiles) {
        const std::optional<QString> keys =
            profile.shortcut ? menuShortcutText(*profile.shortcut, coordinator_.currentLegends())
                             : std::nullopt;
        titles.push_back(keys.value_or(QString()));
    }
    const auto& beforeSettings = added_[Anchor::beforeSettings];
    QAction* before = beforeSettings.empty() ? settingsItem_ : beforeSettings.front();
    const bool inPlace = profileSection_.empty() || menu_->actions().indexOf(profileSection_.back()) + 1 ==
                                                        menu_->actions().indexOf(before);
    if (shownProfiles_ == profiles && shownProfileKeys_ == titles && inPlace) {
        return;
    }
    shownProfiles_ = profiles;
    shownProfileKeys_ = titles;
    for (QAction* item : profileSection_) {
        menu_->removeAction(item);
        if (item != profileHeader_ && item != editProfilesItem_ && item != profileSeparator_) {
            std::erase(actionable_, item);
            item->deleteLater();
        }
    }
    profileSection_.clear();
    if (profiles.empty()) {
        return;
    }
    std::vector<QAction*> section{profileHeader_};
    for (const ProfileMenuItem& profile : profiles) {
        QAction* item = makeItem({});
        setTitle(item, menuTitle(profile.name), profile.shortcut);
        item->setCheckable(true);
        item->setChecked(profile.isOn);
        item->setData(text(profile.id.string()));
        if (parts_.onChooseProfile) {
            connectAction(item, &StatusMenu::chooseProfile);
        }
        section.push_back(item);
    }
    section.push_back(editProfilesItem_);
    section.push_back(profileSeparator_);

    for (QAction* item : section) {
        menu_->insertAction(before, item);
    }
    profileSection_ = std::move(section);
}

// MARK: validation

void StatusMenu::validate() {
    for (QAction* item : actionable_) {
        item->setEnabled(validateMenuItem(item));
    }
}

bool StatusMenu::validateMenuItem(QAction* item) const {
    if (item == exportItem_) {
        return parts_.cheatsheetApp && parts_.cheatsheetApp().has_value();
    }
    if (item == clickToTypeItem_) {
        if (parts_.isClickToTypeOn && parts_.isClickToTypeOn()) {
            return true;
        }
        return overlayShown() && coordinator_.mode() != OverlayMode::pill && parts_.canClickToType &&
               parts_.canClickToType();
    }
    return true;
}

// MARK: actions

void StatusMenu::toggleVisible() {
    coordinator_.toggleVisible();
    refresh();
    validate();
}

void StatusMenu::clickToType() {
    if (parts_.onClickToType) {
        parts_.onClickToType();
    }
    refresh();
    validate();
}

void StatusMenu::openCheatsheetList() {
    if (parts_.onCheatsheetList) {
        parts_.onCheatsheetList();
    }
}

void StatusMenu::editCheatsheet() {
    if (parts_.onEditCheatsheet) {
        parts_.onEditCheatsheet(parts_.cheatsheetTarget ? parts_.cheatsheetTarget() : std::nullopt);
    }
}

void StatusMenu::exportCheatsheet() {
    if (parts_.onExportCheatsheet) {
        parts_.onExportCheatsheet();
    }
}

void StatusMenu::addAppsLayer() {
    if (parts_.onAddAppsLayer) {
        parts_.onAddAppsLayer();
    }
}

void StatusMenu::editLayers() {
    if (parts_.onEditLayers) {
        parts_.onEditLayers();
    }
}

void StatusMenu::toggleLayer(QAction* item) {
    const std::optional<UUID> id = UUID::parse(item->data().toString().toStdString());
    if (!id) {
        return;
    }
    if (parts_.onToggleLayer) {
        parts_.onToggleLayer(*id);
    }
    refreshLayers();
    validate();
}

void StatusMenu::chooseMode(QAction* item) {
    if (auto mode = overlayModeFromRawValue(item->data().toString().toStdString())) {
        coordinator_.select(*mode);
        refresh();
        validate();
    }
}

void StatusMenu::chooseModel(QAction* item) {
    if (item->data().typeId() != QMetaType::QString) {
        return;
    }
    // "Automatic" carries the empty text, which names no model.
    coordinator_.select(keyboardModelFromRawValue(item->data().toString().toStdString()));
    refresh();
    validate();
}

void StatusMenu::chooseStandard(QAction* item) {
    if (auto standard = standardChoiceFromRawValue(item->data().toString().toStdString())) {
        coordinator_.select(*standard);
        refresh();
        validate();
    }
}

void StatusMenu::chooseSize(QAction* item) {
    bool ok = false;
    const int index = item->data().toInt(&ok);
    if (!ok) {
        return;
    }
    coordinator_.selectSize(index);
    refresh();
    validate();
}

void StatusMenu::chooseProfile(QAction* item) {
    const std::optional<UUID> id = UUID::parse(item->data().toString().toStdString());
    if (!id) {
        return;
    }
    if (parts_.onChooseProfile) {
        parts_.onChooseProfile(*id);
    }
    refreshProfiles();
    validate();
}

void StatusMenu::editProfiles() {
    if (parts_.onEditProfiles) {
        parts_.onEditProfiles();
    }
}

void StatusMenu::openSettings() {
    if (parts_.onSettings) {
        parts_.onSettings();
    }
}

void StatusMenu::performanceReport() {
    if (parts_.onPerformanceReport) {
        parts_.onPerformanceReport();
    }
}

void StatusMenu::quit() {
    if (parts_.onQuit) {
        parts_.onQuit();
        return;
    }
    QCoreApplication::quit();
}

QObject* LateSystemStatusBar::addItem(QMenu& menu) {
    if (!bar_) {
        bar_ = std::make_unique<SystemStatusBar>();
        bar_->updateBeforeHostsRead(update_);
    }
    return bar_->addItem(menu);
}

void LateSystemStatusBar::removeItem(QObject* handle) {
    if (bar_)
        bar_->removeItem(handle);
}

void LateSystemStatusBar::updateBeforeHostsRead(std::function<void()> update) {
    update_ = update;
    if (bar_)
        bar_->updateBeforeHostsRead(std::move(update));
}

}  // namespace orvanta
