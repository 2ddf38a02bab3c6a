#include "app/settings/frame/settings_model.h"

#include "app/overlay/coordinator.h"

namespace orvanta {

SettingsModel::SettingsModel(Coordinator& coordinator) : coordinator_(coordinator) {
    // Every change the coordinator reports redraws the panes; a listener installed before stays first.
    std::weak_ptr<SettingsModel*> weak = self_;
    coordinator_.onSettingsChanged = [previous = std::move(coordinator_.onSettingsChanged), weak] {
        if (previous)
            previous();
        if (auto self = weak.lock(); self && *self)
            (*self)->refresh();
    };
}

SettingsModel::~SettingsModel() {
    *self_ = nullptr;
}

void SettingsModel::setPane(SettingsPane pane) {
    pane_ = pane;
    if (onPaneChange)
        onPaneChange(pane);
}

void SettingsModel::attach(SettingsPane pane, std::shared_ptr<SettingsPaneModel> model) {
    if (!model)
        return;
    models_[pane] = std::move(model);
    refresh();
}

void SettingsModel::detach(SettingsPane pane) {
    if (models_.erase(pane) > 0)
        refresh();
}

SettingsPaneModel* SettingsModel::model(SettingsPane pane) const {
    const auto found = models_.find(pane);
    return found == models_.end() ? nullptr : found->second.get();
}

std::vector<SettingsPane> SettingsModel::panes() const {
    std::vector<SettingsPane> available;
    for (SettingsPane pane : sidebarOrder())
        if (models_.contains(pane))
            available.push_back(pane);
    return available;
}

SettingsModel::Token SettingsModel::observe(std::function<void()> redraw) {
    const Token token = nextToken_++;
    observers_.emplace(token, std::move(redraw));
    return token;
}

void SettingsModel::forget(Token token) {
    observers_.erase(token);
}

void SettingsModel::refresh() {
    // An observer may forget itself or another one while being told.
    std::vector<Token> tokens;
    for (const auto& [token, redraw] : observers_)
        tokens.push_back(token);
    for (Token token : tokens)
        if (auto found = observers_.find(token); found != observers_.end() && found->second)
            found->second();
}

PillSettings SettingsModel::pill() const {
    return coordinator_.settings().pill;
}

void SettingsModel::setPill(const PillSettings& pill) {
    refresh();
    coordinator_.select(pill);
}

CheatsheetSettings SettingsModel::cheatsheets() const {
    return coordinator_.settings().cheatsheets;
}

void SettingsModel::setCheatsheets(const CheatsheetSettings& cheatsheets) {
    refresh();
    coordinator_.select(cheatsheets);
}

const Theme& SettingsModel::boardTheme() const {
    return coordinator_.savedTheme();
}

}  // namespace orvanta
