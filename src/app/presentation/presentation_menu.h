#pragma once
#include <QAction>
#include <QKeySequence>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/presentation/privacy_controller.h"
#include "app/presentation/spotlight_controller.h"
#include "core/combos/combo.h"
#include "core/legends/legend_set.h"

namespace orvanta {

// A menu item's key equivalent: the character shown for the key, the toolkit's key, and the modifiers.
struct MenuKeyEquivalent {
    std::string character;
    int key = 0;
    Qt::KeyboardModifiers modifiers;

    QKeySequence sequence() const { return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))); }
    bool operator==(const MenuKeyEquivalent&) const = default;
};

// The two status-menu items of the presentation aids: Pause (and Resume) and Spotlight. Keeps their
// titles, tool tips, check mark and key equivalents current and carries out their actions. The status
// menu holds the items; they live as long as this object. Main thread only.
class PresentationMenu final {
public:
    PresentationMenu(PrivacyController& privacy, std::function<std::optional<Combo>()> pauseShortcut,
                     std::function<LegendSet()> legends, SpotlightController* spotlight,
                     std::function<std::optional<Combo>()> spotlightShortcut);
    ~PresentationMenu();
    PresentationMenu(const PresentationMenu&) = delete;
    PresentationMenu& operator=(const PresentationMenu&) = delete;

    QAction* pauseItem() const { return pauseItem_.get(); }
    QAction* spotlightItem() const { return spotlightItem_.get(); }
    // The Pause item alone.
    std::vector<QAction*> items() const { return {pauseItem_.get()}; }
    // The Spotlight item, or nothing without a spotlight.
    std::vector<QAction*> spotlightItems() const;

    void refresh();
    void togglePause();
    void toggleSpotlight();

    // The key equivalent a combination shows in a menu; none when its key has no character.
    static std::optional<MenuKeyEquivalent> keyEquivalent(const Combo& combo, const LegendSet& legends);

private:
    void setKeyEquivalent(QAction& item, const std::optional<Combo>& combo);

    PrivacyController& privacy_;
    std::function<std::optional<Combo>()> pauseShortcut_;
    std::function<LegendSet()> legends_;
    SpotlightController* spotlight_;
    std::function<std::optional<Combo>()> spotlightShortcut_;
    std::unique_ptr<QAction> pauseItem_;
    std::unique_ptr<QAction> spotlightItem_;
};

}  // namespace orvanta
