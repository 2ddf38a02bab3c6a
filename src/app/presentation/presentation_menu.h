#pragma once
#include <QAction>
#include <QString>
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

// The two status-menu items of the presentation aids: Pause (and Resume) and Spotlight. Keeps their
// titles (with their hot keys), tool tips and check mark current and carries out their actions. The status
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

private:
    void setTitle(QAction& item, const QString& title, const std::optional<Combo>& combo);

    PrivacyController& privacy_;
    std::function<std::optional<Combo>()> pauseShortcut_;
    std::function<LegendSet()> legends_;
    SpotlightController* spotlight_;
    std::function<std::optional<Combo>()> spotlightShortcut_;
    std::unique_ptr<QAction> pauseItem_;
    std::unique_ptr<QAction> spotlightItem_;
};

}  // namespace orvanta
