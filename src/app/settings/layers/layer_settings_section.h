#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "app/settings/layers/layer_section.h"
#include "core/layers/layer_trigger.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvanta {

class AppPickerModel;
class LayerEditorModel;

// How the trigger rows read and change a trigger: one side picker per modifier, the fn box and Hyper.
namespace TriggerRows {
// The side of the first part of the modifier; none ("Off") when the trigger has no such part.
std::optional<TriggerPart::Side> side(const LayerTrigger& trigger, TriggerModifier modifier);
// The trigger without every part of the modifier, and with it on the side unless the side is none.
LayerTrigger withSide(const LayerTrigger& trigger, TriggerModifier modifier,
                      std::optional<TriggerPart::Side> side);
bool hasFn(const LayerTrigger& trigger);
LayerTrigger withFn(const LayerTrigger& trigger, bool on);
}  // namespace TriggerRows

// The section headed "Layer": the selected layer's name, trigger, the application it works in and its
// hold delay. Every control calls the editing model at once; the name field is filled from the layer only
// when another layer comes, so while one layer stays it shows exactly what was typed.
class LayerSettingsSection final : public LayerSection {
public:
    // The model's delays, with the layer's own added in order when it is none of them.
    static std::vector<double> delayChoices(double holdDelay);

    LayerSettingsSection(LayerEditorModel& model, std::shared_ptr<AppPickerModel> apps,
                         QWidget* parent = nullptr);
    ~LayerSettingsSection() override;

    void show(const Layer& layer) override;

    QLineEdit& nameField() const { return *name_; }
    // The side pickers in the order Control, Option, Shift, Command.
    const std::vector<QComboBox*>& sidePickers() const { return sides_; }
    QCheckBox& fnBox() const { return *fn_; }
    QPushButton& hyperButton() const { return *hyper_; }
    QComboBox& scopePicker() const { return *scope_; }
    QComboBox& delayPicker() const { return *delay_; }
    // The line under the trigger rows: the problem in red, else a note, else hidden.
    QLabel& messageLabel() const { return *message_; }
    bool messageIsProblem() const { return messageIsProblem_; }

private:
    void fillScope(const Layer& layer);

    LayerEditorModel& model_;
    std::shared_ptr<AppPickerModel> apps_;
    std::optional<UUID> loaded_;
    std::optional<Layer> layer_;
    QLineEdit* name_;
    std::vector<QComboBox*> sides_;
    QCheckBox* fn_;
    QPushButton* hyper_;
    QWidget* messageRow_;
    QLabel* messageIcon_;
    QLabel* message_;
    bool messageIsProblem_ = false;
    QComboBox* scope_;
    QComboBox* delay_;
    std::vector<std::string> scopeSignature_;
    int observer_ = 0;
};

}  // namespace orvanta
