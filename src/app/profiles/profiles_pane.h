#pragma once
#include <memory>
#include <vector>

#include "app/profiles/profiles_pane_model.h"
#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_model.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/settings/recorder/shortcut_picker.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace orvanta {

class AppListEditor;

// The Profiles page: the table of profiles with add and delete, and for the selected profile its
// name, its hot key, the applications that switch to it and what it keeps. It redraws from the model
// whenever the model announces.
class ProfilesPaneView final : public SettingsForm {
public:
    ProfilesPaneView(ProfilesPaneModel& model, std::shared_ptr<AppPickerModel> apps,
                     std::vector<ShortcutPicker::BoardKey> boardKeys, QWidget* parent = nullptr);
    ~ProfilesPaneView() override;

    QTableWidget& table() const { return *table_; }
    QToolButton& addButton() const { return *add_; }
    QToolButton& removeButton() const { return *remove_; }
    QLineEdit& nameField() const { return *name_; }
    ShortcutPicker& picker() const { return *picker_; }
    QPushButton& switchButton() const { return *switch_; }
    AppListEditor& appList() const { return *appList_; }
    QPushButton& removeUnreadableButton() const { return *removeUnreadable_; }

private:
    void refresh();

    ProfilesPaneModel& model_;
    QTableWidget* table_ = nullptr;
    QToolButton* add_ = nullptr;
    QToolButton* remove_ = nullptr;
    QWidget* autoBox_ = nullptr;
    QLabel* autoNote_ = nullptr;
    QWidget* problemsBox_ = nullptr;
    QLabel* problemsNote_ = nullptr;
    QPushButton* removeUnreadable_ = nullptr;
    QWidget* pickBox_ = nullptr;
    QLabel* pickAProfile_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameNote_ = nullptr;
    ShortcutPicker* picker_ = nullptr;
    AppListEditor* appList_ = nullptr;
    QLabel* appsNote_ = nullptr;
    QFormLayout* keeps_ = nullptr;
    QLabel* keepsFooter_ = nullptr;
    QPushButton* switch_ = nullptr;
    int observer_ = 0;
    bool refreshing_ = false;
};

// The Profiles pane as the settings window sees it.
class ProfilesPane final : public SettingsPaneModel {
public:
    ProfilesPane(std::shared_ptr<ProfilesPaneModel> model, std::shared_ptr<AppPickerModel> apps,
                 std::function<std::vector<ShortcutPicker::BoardKey>()> boardKeys)
        : model_(std::move(model)), apps_(std::move(apps)), boardKeys_(std::move(boardKeys)) {}

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;
    void paneAppeared() override { model_->paneAppeared(); }
    void windowActivated() override { model_->announce(); }

private:
    std::shared_ptr<ProfilesPaneModel> model_;
    std::shared_ptr<AppPickerModel> apps_;
    std::function<std::vector<ShortcutPicker::BoardKey>()> boardKeys_;
};

}  // namespace orvanta
