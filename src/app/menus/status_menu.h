#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/combos/combo.h"
#include "core/legends/command_key_map.h"
#include "core/settings/app_candidate.h"
#include "core/settings/app_preferences.h"
#include "core/text/uuid.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace orvanta {

class Coordinator;
class HostMenuWindows;
class TrayHostWatcher;

// One row of the profile section.
struct ProfileMenuItem {
    UUID id;
    std::string name;
    bool isOn = false;  // the active profile
    std::optional<Combo> shortcut;
    bool operator==(const ProfileMenuItem&) const = default;
};

// One row of the Layers submenu.
struct LayerMenuItem {
    UUID id;
    std::string name;
    bool enabled = false;
    bool operator==(const LayerMenuItem&) const = default;
};

// Where the status item lives.
class StatusBarHosting {
public:
    virtual ~StatusBarHosting() = default;
    // Puts an item showing the menu into the tray and answers its handle.
    virtual QObject* addItem(QMenu& menu) = 0;
    virtual void removeItem(QObject* handle) = 0;
    // `update` brings the item's menu up to date. A tray that draws the menu itself reads its items
    // when it takes the icon, and items that changed only when the menu opens would arrive with the
    // menu already drawn, which is then cut short with a scroll arrow: so it runs before a host reads
    // the menu, when the icon is made for one and when a new one (a restarted panel) takes it.
    virtual void updateBeforeHostsRead(std::function<void()> update) { (void)update; }
};

// The desktop's system tray. The icon is made once and only hidden when removed, so removing and
// adding again shows the same item. It is made only once a tray host is there: a panel that starts
// later (as at login) gets it when it announces itself, and the toolkit, which picks the tray's
// protocol when the icon is made, then docks or registers it again with every new host (a restarted
// panel).
class SystemStatusBar final : public StatusBarHosting {
public:
    // `hostExists` says whether a tray host is there now.
    explicit SystemStatusBar(std::function<bool()> hostExists = &SystemStatusBar::hostExists);
    ~SystemStatusBar() override;

    // Whether something on the desktop shows tray items now: an owner of the screen's system tray
    // selection, or a status-notifier watcher on the session bus. A preference for the item counts for
    // nothing where neither is there.
    static bool hostExists();

    // Answers the same handle whether or not the icon could be made yet.
    QObject* addItem(QMenu& menu) override;
    void removeItem(QObject* handle) override;
    void updateBeforeHostsRead(std::function<void()> update) override { update_ = std::move(update); }

    // A tray host appeared: the item wanted and not made yet is made and shown; a made one has its menu
    // brought up to date for the new host.
    void hostAppeared();
    // The icon, once made.
    QSystemTrayIcon* item() const { return item_.get(); }

private:
    void makeItem();

    std::function<bool()> hostExists_;
    std::function<void()> update_;
    QObject handle_;
    // The menu of the item while it is wanted.
    QMenu* menu_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> item_;
    std::unique_ptr<TrayHostWatcher> watcher_;
};

// The desktop's tray, made when the status item is first put there, which is after the board is on
// screen: asking whether a tray host is there may wait on the desktop's status-item service over the
// session bus. Without a host yet, the item comes when one appears.
class LateSystemStatusBar final : public StatusBarHosting {
public:
    QObject* addItem(QMenu& menu) override;
    void removeItem(QObject* handle) override;
    void updateBeforeHostsRead(std::function<void()> update) override;

private:
    std::function<void()> update_;
    std::unique_ptr<SystemStatusBar> bar_;
};

// How the General settings show or remove the status item.
class StatusItemControl {
public:
    virtual ~StatusItemControl() = default;
    virtual void setInstalled(bool installed) = 0;
};

// What the status menu is made with. A handler left empty leaves its item disabled (or, for those the
// menu always offers, makes its action do nothing).
struct StatusMenuParts {
    std::function<void()> onClickToType;
    std::function<void()> onPerformanceReport;
    std::function<void()> onMenuOpen;
    // The desktop's panel opened (true) or closed the item's menu, which it draws itself from the
    // exported menu: no window of ours shows it then.
    std::function<void(bool open)> onPanelMenu;
    std::function<bool()> isClickToTypeOn;
    std::function<bool()> canClickToType;
    // The application whose cheatsheet an export would write.
    std::function<std::optional<std::string>()> cheatsheetApp;
    std::function<void()> onCheatsheetList;
    std::function<void()> onExportCheatsheet;
    // The application whose sheet the edit item opens.
    std::function<std::optional<AppCandidate>()> cheatsheetTarget;
    std::function<void(const std::optional<AppCandidate>&)> onEditCheatsheet;
    std::function<void()> onSettings;
    std::function<std::vector<LayerMenuItem>()> layers;
    std::function<void(const UUID&)> onToggleLayer;
    std::function<void()> onAddAppsLayer;
    std::function<void()> onEditLayers;
    std::function<std::vector<ProfileMenuItem>()> profiles;
    std::function<void(const UUID&)> onChooseProfile;
    std::function<void()> onEditProfiles;
    // The global shortcuts of the application commands in force.
    std::function<std::map<AppCommand, Combo>()> keyEquivalents;
    // None: the menu is never put into a tray, only popped up by the shell.
    StatusBarHosting* statusBar = nullptr;
    // A tray host takes the item: the one there at the start, one that came later, or a new one.
    std::function<void()> onTrayHost;
    // Ends the program; the application's quit when empty.
    std::function<void()> onQuit;
};

// The program's main handle: the tray item's menu, which shows, hides and configures the overlay and
// opens the other windows. The shell also pops the same menu up over the board's and the pill's grips.
// It owns no overlay state: it reads the coordinator each time it opens and calls it when an item is
// chosen. Main thread only.
class StatusMenu final : public QObject, public StatusItemControl {
public:
    // Where other parts insert their items.
    enum class Anchor { afterClickToType, afterCheatsheetItems, afterShow, beforeSettings, beforeQuit };

    struct Choice {
        const char* title;
        const char* value;
    };
    // Choices listed under a heading.
    struct ChoiceSection {
        const char* title;
        std::vector<Choice> choices;
    };
    static const std::vector<Choice>& modes();
    // "Automatic", then every model of `modelSections` in order.
    static const std::vector<Choice>& models();
    // The boards after "Automatic", in two groups under their headings, so that the PC boards and the
    // others of the same shape are told apart.
    static const std::vector<ChoiceSection>& modelSections();
    static const std::vector<Choice>& standards();
    // "Quit " and the product name.
    static const QString& quitTitle();

    StatusMenu(Coordinator& coordinator, StatusMenuParts parts);
    ~StatusMenu() override;
    StatusMenu(const StatusMenu&) = delete;
    StatusMenu& operator=(const StatusMenu&) = delete;

    QMenu& menu() const { return *menu_; }

    void install();
    void setInstalled(bool installed) override;
    bool isInstalled() const { return statusItem_ != nullptr; }

    // Inserts the items at the anchor, below any added there before, and runs `onOpen` each time the
    // menu opens. The menu takes the items; they stay for its life.
    void add(const std::vector<QAction*>& items, Anchor anchor, std::function<void()> onOpen);

    // What opening the menu does: brings every item up to date.
    void menuWillOpen();
    // Does it before the menu is popped up, so that it can be measured as it will open; the opening
    // that follows does not do it again.
    void prepareToOpen();
    // The overlay came on screen or went: the Show/Hide item says what is on screen, also while the
    // menu is open.
    void overlayShownChanged();
    // What the layer and profile items show may have changed (the profiles loaded at the start, one
    // added): the items follow at once, so that a tray that reads the menu before it opens has them,
    // and its first opening changes none of them (which would cut it short with a scroll arrow).
    void itemsChanged();
    // Shows Performance Report in place of Quit while Alt is held.
    void showAlternates(bool optionHeld);

    // The items, for the shell and for tests.
    QAction* toggleItem() const { return toggleItem_; }
    QAction* clickToTypeItem() const { return clickToTypeItem_; }
    QAction* cheatsheetListItem() const { return cheatsheetListItem_; }
    QAction* editItem() const { return editItem_; }
    QAction* exportItem() const { return exportItem_; }
    QAction* layersItem() const { return layersItem_; }
    QMenu& layersMenu() const { return *layersMenu_; }
    QAction* showItem() const { return showItem_; }
    QAction* settingsItem() const { return settingsItem_; }
    QAction* quitItem() const { return quitItem_; }
    QAction* performanceItem() const { return performanceItem_; }
    QAction* addAppsLayerItem() const { return addAppsLayerItem_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* makeItem(const QString& title);
    QAction* submenuItem(const QString& title, const std::vector<QAction*>& items);
    QAction* choiceItem(const char* title, const QVariant& value, void (StatusMenu::*action)(QAction*));
    void build();
    // Brings every item up to date, other parts' too, as opening does.
    void update();
    void refresh();
    void refreshLayers();
    void refreshProfiles();
    void validate();
    void panelMenuClosed();
    bool validateMenuItem(QAction* item) const;
    bool overlayShown() const;
    // Sets an item's title with the hot key that does what it does, where it has one.
    void setTitle(QAction* item, const QString& title, const std::optional<Combo>& combo) const;
    void connectAction(QAction* item, void (StatusMenu::*action)());
    void connectAction(QAction* item, void (StatusMenu::*action)(QAction*));

    void toggleVisible();
    void clickToType();
    void openCheatsheetList();
    void editCheatsheet();
    void exportCheatsheet();
    void addAppsLayer();
    void editLayers();
    void toggleLayer(QAction* item);
    void chooseMode(QAction* item);
    void chooseModel(QAction* item);
    void chooseStandard(QAction* item);
    void chooseSize(QAction* item);
    void chooseProfile(QAction* item);
    void editProfiles();
    void openSettings();
    void performanceReport();
    void quit();

    Coordinator& coordinator_;
    StatusMenuParts parts_;
    // Before the menu, which may still tell of its closing as it goes.
    std::unique_ptr<HostMenuWindows> hostMenu_;
    std::unique_ptr<QMenu> menu_;
    QObject* statusItem_ = nullptr;

    QAction* toggleItem_ = nullptr;
    QAction* clickToTypeItem_ = nullptr;
    QAction* cheatsheetListItem_ = nullptr;
    QAction* exportItem_ = nullptr;
    QAction* editItem_ = nullptr;
    QAction* settingsItem_ = nullptr;
    QAction* quitSeparator_ = nullptr;
    QAction* quitItem_ = nullptr;
    QAction* performanceItem_ = nullptr;
    QAction* showItem_ = nullptr;
    QAction* layersItem_ = nullptr;
    QMenu* layersMenu_ = nullptr;
    QAction* addAppsLayerItem_ = nullptr;
    QAction* editLayersItem_ = nullptr;
    QAction* profileHeader_ = nullptr;
    QAction* editProfilesItem_ = nullptr;
    QAction* profileSeparator_ = nullptr;

    std::vector<QAction*> profileSection_;
    // What the layer and profile items show now, so that an unchanged list keeps its items.
    std::optional<std::vector<LayerMenuItem>> shownLayers_;
    std::optional<std::vector<ProfileMenuItem>> shownProfiles_;
    std::vector<QString> shownProfileKeys_;
    std::vector<QAction*> modeItems_;
    std::vector<QAction*> modelItems_;
    std::vector<QAction*> standardItems_;
    std::vector<QAction*> sizeItems_;
    std::vector<QAction*> layerItems_;
    // Items whose handler was given, so that validation may enable them.
    std::vector<QAction*> actionable_;

    std::map<Anchor, std::vector<QAction*>> added_;
    std::vector<std::function<void()>> openHandlers_;
    bool panelMenuOpen_ = false;
    bool prepared_ = false;
};

}  // namespace orvanta
