#pragma once
#include <memory>

#include "app/layers/layer_editor_model.h"
#include "app/settings/layers/layer_section.h"
#include "core/faces/face_labels.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace orvanta {

class AppPickerModel;
class MiniBoardView;
class SettingsModel;

// The layer's keys on the mini board, headed by the layer's name: a click on a cap selects that key.
// Under the board, Refresh Apps for the Apps layer and how the keys outside the layer look.
class LayerKeysSection final : public LayerSection {
public:
    // The keys of every part of the trigger; an either part gives both keys of its modifier.
    static KeySet triggerKeys(const LayerTrigger& trigger);
    // The board's face for the layer: its caps, its fill or the Cheatsheets fill, its trigger held.
    static FaceLabels face(const Layer& layer, const LayerFace& caps, FillMode cheatsheetFill);

    LayerKeysSection(SettingsModel& settings, LayerEditorModel& model, std::shared_ptr<AppPickerModel> apps,
                     QWidget* parent = nullptr);
    ~LayerKeysSection() override;

    void show(const Layer& layer) override;

    MiniBoardView& board() const { return *board_; }
    QComboBox& fillPicker() const { return *fill_; }
    QPushButton& refreshButton() const { return *refresh_; }
    QWidget& appsNote() const { return *note_; }

private:
    QImage icon(const std::string& bundleID) const;

    SettingsModel& settings_;
    LayerEditorModel& model_;
    std::shared_ptr<AppPickerModel> apps_;
    std::optional<Layer> layer_;
    QWidget* note_;
    QLabel* hint_;
    QLabel* unplaced_;
    MiniBoardView* board_;
    QPushButton* refresh_;
    QComboBox* fill_;
    int observer_ = 0;
};

// The key chooser: the same choice as a click on the board, by name, while no key is selected.
class KeyChooserSection final : public LayerSection {
public:
    // A key picker's items: the no-key item when given, then the model's choices by title, each with its
    // spoken words for assistive technologies.
    static void fillPicker(QComboBox& picker, const std::vector<LayerEditorModel::KeyChoice>& choices,
                           std::optional<std::string_view> noKey);

    explicit KeyChooserSection(LayerEditorModel& model, QWidget* parent = nullptr);
    void show(const Layer& layer) override;
    QComboBox& picker() const { return *picker_; }

private:
    LayerEditorModel& model_;
    QComboBox* picker_;
    std::vector<std::string> signature_;
};

}  // namespace orvanta
