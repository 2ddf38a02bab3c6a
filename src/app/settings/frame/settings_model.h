#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/settings/frame/settings_pane.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/pill/pill_settings.h"
#include "core/settings/app_candidate.h"
#include "core/theme/theme.h"

class QWidget;

namespace orvanta {

class Coordinator;
class SettingsModel;

// One pane of the settings window, as the window sees it. A pane exists in a run exactly when a model
// for it is attached to the settings model; the sidebar lists only those. The view is made once, when
// the window is built, and redraws itself from its stores whenever the settings model announces a
// change (SettingsModel::observe). Main thread only.
//
// To add a pane: write a class deriving from this one (its view in src/app/settings), and attach it in
// AppWiring::attachSettingsPanes(), the one place where the program's panes are registered.
class SettingsPaneModel {
public:
    virtual ~SettingsPaneModel() = default;

    // The pane's content; the window takes it.
    virtual std::unique_ptr<QWidget> makeView(SettingsModel& settings) = 0;

    // The pane came on screen, or left it (the window closed or another pane was chosen).
    virtual void paneAppeared() {}
    virtual void paneDisappeared() {}
    // The window came to the front with this pane on screen: what it shows is read again.
    virtual void windowActivated() {}
    // The window is being opened at this pane; `app` is the application the caller asked for, if any.
    virtual void opening(const std::optional<AppCandidate>& app) { (void)app; }
    // The window opens after being closed, whatever pane it opens at.
    virtual void windowOpening() {}
    // The window is closing: whatever waits to be saved is saved now.
    virtual void windowClosing() {}
    // The window exists; panels and questions attach to it.
    virtual void windowBuilt(QWidget& window) { (void)window; }
    // A height in points the window grows to when the pane is opened; 0 keeps the window's size.
    virtual int preferredHeight() const { return 0; }
};

// The observable model behind the settings window: the selected pane, the pane models of this run, and
// the pill and cheatsheet settings passed through to the overlay's coordinator. Main thread only.
class SettingsModel final {
public:
    using Token = int;

    explicit SettingsModel(Coordinator& coordinator);
    ~SettingsModel();
    SettingsModel(const SettingsModel&) = delete;
    SettingsModel& operator=(const SettingsModel&) = delete;

    SettingsPane pane() const { return pane_; }
    // Selects a pane and tells the pane observers, also when it is already selected.
    void setPane(SettingsPane pane);
    std::function<void(SettingsPane)> onPaneChange;

    // A pane exists from its attachment on; attaching again replaces the pane's model.
    void attach(SettingsPane pane, std::shared_ptr<SettingsPaneModel> model);
    void detach(SettingsPane pane);
    SettingsPaneModel* model(SettingsPane pane) const;
    // The panes of this run in sidebar order.
    std::vector<SettingsPane> panes() const;

    // Redraw requests: views observe, and every change of the model or the overlay settings announces.
    Token observe(std::function<void()> redraw);
    void forget(Token token);
    void refresh();

    Coordinator& coordinator() const { return coordinator_; }
    PillSettings pill() const;
    // Announces, then hands the value to the coordinator, which stores and applies it.
    void setPill(const PillSettings& pill);
    CheatsheetSettings cheatsheets() const;
    void setCheatsheets(const CheatsheetSettings& cheatsheets);
    // The theme the board uses as saved, and its pill style.
    const Theme& boardTheme() const;
    PillStyle pillStyle() const { return boardTheme().pill; }

private:
    Coordinator& coordinator_;
    SettingsPane pane_ = SettingsPane::pill;
    std::map<SettingsPane, std::shared_ptr<SettingsPaneModel>> models_;
    std::map<Token, std::function<void()>> observers_;
    Token nextToken_ = 1;
    std::shared_ptr<SettingsModel*> self_ = std::make_shared<SettingsModel*>(this);
};

}  // namespace orvanta
