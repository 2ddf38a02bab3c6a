#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_model.h"
#include "app/settings/shortcuts/shortcuts_pane_model.h"

class QCheckBox;
class QPushButton;

namespace orvanta {

class ShortcutPicker;

// The Shortcuts page: one section per group of the model with a picker per row, the fn triple-tap
// switch under Show or Hide Overlay, and the Restore Defaults button. It holds no state of its own:
// it redraws from the model whenever the model announces.
class ShortcutsPaneView final : public SettingsForm {
public:
    explicit ShortcutsPaneView(ShortcutsPaneModel& model, QWidget* parent = nullptr);
    ~ShortcutsPaneView() override;

    ShortcutPicker* picker(const std::string& id) const;
    QCheckBox& fnTripleTap() const { return *fnTripleTap_; }
    QPushButton& restoreDefaults() const { return *restore_; }

private:
    void refresh();

    ShortcutsPaneModel& model_;
    std::vector<std::pair<std::string, ShortcutPicker*>> pickers_;
    QCheckBox* fnTripleTap_ = nullptr;
    QPushButton* restore_ = nullptr;
    int observer_ = 0;
};

// The Shortcuts pane as the settings window sees it, over the one shared model.
class ShortcutsPane final : public SettingsPaneModel {
public:
    explicit ShortcutsPane(std::shared_ptr<ShortcutsPaneModel> model) : model_(std::move(model)) {}

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;
    void paneAppeared() override { model_->paneAppeared(); }
    void windowActivated() override { model_->announce(); }

private:
    std::shared_ptr<ShortcutsPaneModel> model_;
};

}  // namespace orvanta
