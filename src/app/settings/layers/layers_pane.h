#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/layers/layer_editor_host.h"
#include "app/settings/frame/settings_model.h"
#include "core/text/uuid.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace orvanta {

class AppPickerModel;
class LayerEditorModel;
class LayerEditorSections;
class SettingsHost;

// The Layers pane: the list of layers with their On boxes, triggers and scopes, a bar to add, delete,
// import and export them, and the editor of the selected layer. It keeps no data of its own: it reads
// the layer editing model and calls its operations.
class LayersPane final : public SettingsPaneModel {
public:
    struct Row {
        UUID id;
        bool on = false;
        std::string name;
        std::string trigger;
        std::string scope;
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> rows(const LayerEditorModel& model, const AppPickerModel* apps);

    LayersPane(LayerEditorModel& model, std::shared_ptr<AppPickerModel> apps, SettingsHost& host);
    ~LayersPane() override;

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;
    void opening(const std::optional<AppCandidate>& app) override;
    void paneAppeared() override;
    void windowClosing() override;
    void windowBuilt(QWidget& window) override;

    LayerEditorModel& model() const { return model_; }

private:
    class Host;

    LayerEditorModel& model_;
    std::shared_ptr<AppPickerModel> apps_;
    SettingsHost& settingsHost_;
    std::unique_ptr<Host> host_;
};

// The pane's content.
class LayersPaneView final : public QWidget {
public:
    LayersPaneView(SettingsModel& settings, LayerEditorModel& model, std::shared_ptr<AppPickerModel> apps);
    ~LayersPaneView() override;

    QTableWidget& table() const { return *table_; }
    QWidget& emptyOverlay() const { return *empty_; }
    QPushButton& addAppsLayerButton() const { return *addApps_; }
    QPushButton& newLayerButton() const { return *newLayer_; }
    QToolButton& addButton() const { return *add_; }
    QToolButton& removeButton() const { return *remove_; }
    QPushButton& importButton() const { return *import_; }
    QToolButton& exportButton() const { return *export_; }
    QMenu& exportMenu() const { return *exportMenu_; }
    QLabel& problemLabel() const { return *problem_; }
    QLabel& importNote() const { return *importNote_; }
    QLabel& hint() const { return *hint_; }
    LayerEditorSections& editor() const { return *editor_; }

private:
    void refresh();
    void refreshTable();

    LayerEditorModel& model_;
    std::shared_ptr<AppPickerModel> apps_;
    QWidget* problemBlock_;
    QLabel* problem_;
    QTableWidget* table_;
    QWidget* empty_;
    QPushButton* addApps_;
    QPushButton* newLayer_;
    QToolButton* add_;
    QToolButton* remove_;
    QPushButton* import_;
    QToolButton* export_;
    QMenu* exportMenu_;
    QLabel* importNote_;
    QWidget* hintBlock_;
    QLabel* hint_;
    LayerEditorSections* editor_;
    std::vector<LayersPane::Row> shownRows_;
    QMetaObject::Connection changed_;
    int appsObserver_ = 0;
    bool refreshing_ = false;
};

}  // namespace orvanta
