#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue/theme_menu_content.h"

class QAction;
class QEvent;
class QMenu;

namespace orvanta {

class Coordinator;
class StatusMenu;

// The status menu's Theme submenu, every theme grouped by family with the person's own first, and its
// Theme Studio… item. The list is brought up to date whenever the menu opens, the themes change or one is
// picked, so it always shows the current themes and marks the one in use; it is rebuilt only when that
// changed something. Main thread only.
class ThemeMenu final : public QObject {
public:
    // `themes` answers the content at each fill; without `onThemeStudio` its item shows disabled.
    ThemeMenu(Coordinator& coordinator, std::function<ThemeMenuContent()> themes,
              std::function<void()> onThemeStudio);
    ~ThemeMenu() override;
    ThemeMenu(const ThemeMenu&) = delete;
    ThemeMenu& operator=(const ThemeMenu&) = delete;

    QAction* themeItem() const;
    QAction* studioItem() const { return studioItem_; }
    QMenu& themeMenu() const { return *themeMenu_; }

    // "Theme" below Show, "Theme Studio…" just above Settings….
    void install(StatusMenu& statusMenu);
    void themesChanged();
    void fill(QMenu& menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseTheme(QAction* item);
    void keepClearOfTheMenus(QMenu& family) const;

    Coordinator& coordinator_;
    std::function<ThemeMenuContent()> themes_;
    std::function<void()> onThemeStudio_;
    std::unique_ptr<QMenu> themeMenu_;
    // The status menu the Theme submenu opens from, once installed.
    QPointer<QMenu> statusMenu_;
    QAction* studioItem_ = nullptr;
    // The groups and the current theme the Theme submenu shows.
    std::optional<std::pair<std::vector<ThemeMenuGroup>, std::string>> shown_;
};

}  // namespace orvanta
