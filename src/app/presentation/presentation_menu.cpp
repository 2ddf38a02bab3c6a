#include "app/presentation/presentation_menu.h"

#include <QString>

#include "app/presentation/menu_key_equivalent.h"
#include "app/presentation/presentation_copy.h"

namespace orvanta {

namespace {

namespace Copy = PresentationCopy::Menu;

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

}  // namespace

PresentationMenu::PresentationMenu(PrivacyController& privacy,
                                   std::function<std::optional<Combo>()> pauseShortcut,
                                   std::function<LegendSet()> legends, SpotlightController* spotlight,
                                   std::function<std::optional<Combo>()> spotlightShortcut)
    : privacy_(privacy),
      pauseShortcut_(std::move(pauseShortcut)),
      legends_(std::move(legends)),
      spotlight_(spotlight),
      spotlightShortcut_(std::move(spotlightShortcut)),
      pauseItem_(std::make_unique<QAction>(text(Copy::pause))),
      spotlightItem_(std::make_unique<QAction>(text(Copy::spotlight))) {
    spotlightItem_->setCheckable(true);
    QObject::connect(pauseItem_.get(), &QAction::triggered, [this] { togglePause(); });
    QObject::connect(spotlightItem_.get(), &QAction::triggered, [this] { toggleSpotlight(); });
    refresh();
}

PresentationMenu::~PresentationMenu() = default;

std::vector<QAction*> PresentationMenu::spotlightItems() const {
    if (spotlight_ == nullptr)
        return {};
    return {spotlightItem_.get()};
}

void PresentationMenu::refresh() {
    const bool paused = privacy_.isPaused();
    setTitle(*pauseItem_, text(paused ? Copy::resume : Copy::pause),
             pauseShortcut_ ? pauseShortcut_() : std::nullopt);
    pauseItem_->setToolTip(text(paused ? Copy::resumeTip : Copy::pauseTip));
    spotlightItem_->setToolTip(text(Copy::spotlightTip));
    spotlightItem_->setChecked(spotlight_ != nullptr && spotlight_->isOn());
    setTitle(*spotlightItem_, text(Copy::spotlight),
             spotlightShortcut_ ? spotlightShortcut_() : std::nullopt);
    pauseItem_->setEnabled(true);
    spotlightItem_->setEnabled(true);
}

void PresentationMenu::setTitle(QAction& item, const QString& title, const std::optional<Combo>& combo) {
    // The hot key goes after a tab, written as the rest of the menu writes its hot keys; a toolkit
    // shortcut would be written in the toolkit's own order and in another place.
    const std::optional<QString> keys =
        combo ? menuShortcutText(*combo, legends_ ? legends_() : LegendSet{}) : std::nullopt;
    item.setText(keys ? title + '\t' + *keys : title);
}

void PresentationMenu::togglePause() {
    privacy_.togglePause();
    refresh();
}

void PresentationMenu::toggleSpotlight() {
    if (spotlight_ != nullptr)
        spotlight_->toggleFromMenu();
    refresh();
}

}  // namespace orvanta
