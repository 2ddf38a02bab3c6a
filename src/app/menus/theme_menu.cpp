#include "app/menus/theme_menu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include "app/menus/menu_title.h"
#include "app/menus/status_menu.h"
#include "app/overlay/coordinator.h"

namespace orvanta {

ThemeMenu::ThemeMenu(Coordinator& coordinator, std::function<ThemeMenuContent()> themes,
                     std::function<void()> onThemeStudio)
    : coordinator_(coordinator),
      themes_(std::move(themes)),
      onThemeStudio_(std::move(onThemeStudio)),
      themeMenu_(std::make_unique<QMenu>("Theme")) {
    studioItem_ = new QAction("Theme Studio…", this);
    studioItem_->setEnabled(static_cast<bool>(onThemeStudio_));
    if (onThemeStudio_) {
        QObject::connect(studioItem_, &QAction::triggered, this, [this] { onThemeStudio_(); });
    }
    fill(*themeMenu_);
}

ThemeMenu::~ThemeMenu() = default;

QAction* ThemeMenu::themeItem() const {
    return themeMenu_->menuAction();
}

void ThemeMenu::install(StatusMenu& statusMenu) {
    QPointer<ThemeMenu> weak(this);
    statusMenu_ = &statusMenu.menu();
    statusMenu.add({themeItem()}, StatusMenu::Anchor::afterShow, [weak] {
        if (weak) {
            weak->fill(*weak->themeMenu_);
        }
    });
    statusMenu.add({studioItem_}, StatusMenu::Anchor::beforeSettings, [] {});
}

void ThemeMenu::themesChanged() {
    fill(*themeMenu_);
}

void ThemeMenu::fill(QMenu& menu) {
    const ThemeMenuContent content = themes_ ? themes_() : ThemeMenuContent{};
    const std::string current = coordinator_.currentThemeID();
    const std::vector<ThemeMenuGroup> groups = content.groups();
    // Unchanged, the items stay: a tray that draws the menu itself must not see its layout change while
    // the menu opens.
    const bool own = &menu == themeMenu_.get();
    if (own && shown_ && shown_->first == groups && shown_->second == current) {
        return;
    }
    if (own) {
        shown_.emplace(groups, current);
    }
    // Groups of an earlier fill go with their submenus and items.
    for (QAction* old : menu.actions()) {
        menu.removeAction(old);
        if (QMenu* submenu = old->menu(); submenu != nullptr && submenu->parent() == &menu) {
            submenu->deleteLater();
        } else if (old->parent() == &menu) {
            old->deleteLater();
        }
    }
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const ThemeMenuGroup& group = groups[index];
        const QString title = menuTitle(group.title);
        auto* submenu = new QMenu(title, &menu);
        if (own) {
            submenu->installEventFilter(this);
        }
        bool holdsCurrent = false;
        for (const ThemeMenuEntry& entry : group.themes) {
            auto* item = new QAction(menuTitle(entry.name), submenu);
            item->setData(QString::fromStdString(entry.id));
            item->setCheckable(true);
            item->setChecked(entry.id == current);
            holdsCurrent = holdsCurrent || entry.id == current;
            QObject::connect(item, &QAction::triggered, this, [this, item] { chooseTheme(item); });
            submenu->addAction(item);
        }
        QAction* groupItem = submenu->menuAction();
        groupItem->setCheckable(true);
        groupItem->setChecked(holdsCurrent);
        menu.addAction(groupItem);
        if (index == 0 && !content.mine.empty()) {
            menu.addSeparator();
        }
    }
}

bool ThemeMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* family = qobject_cast<QMenu*>(watched);
            family != nullptr && family->parent() == themeMenu_.get()) {
            keepClearOfTheMenus(*family);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ThemeMenu::keepClearOfTheMenus(QMenu& family) const {
    // A submenu opens to the right of its menu wherever the screen has room. When the Theme submenu
    // had to open to the left of the status menu, that room is the status menu's own items: a family
    // then opens further to the left as well. Placed as it shows, before it is on screen.
    if (statusMenu_ == nullptr || !statusMenu_->isVisible() || !themeMenu_->isVisible()) {
        return;
    }
    const QRect theme = themeMenu_->geometry();
    if (theme.center().x() >= statusMenu_->geometry().center().x()) {
        return;
    }
    QRect placed = family.geometry();
    if (placed.right() < theme.left()) {
        return;
    }
    placed.moveRight(theme.left() - 1);
    const QScreen* screen = family.screen();
    if (screen != nullptr && placed.left() < screen->availableGeometry().left()) {
        return;  // no room on the left either: where the toolkit put it
    }
    family.move(placed.topLeft());
}

void ThemeMenu::chooseTheme(QAction* item) {
    if (item->data().typeId() != QMetaType::QString) {
        return;
    }
    coordinator_.select(item->data().toString().toStdString());
    fill(*themeMenu_);
}

}  // namespace orvanta
