#pragma once
#include "app/settings/layers/layer_section.h"

class QPushButton;

namespace orvanta {

class LayerEditorModel;

// The section over a layer marked for review: where it came from, what was changed on the way in,
// what each key really does, and the one button that turns it on.
class LayerReviewSection final : public LayerSection {
public:
    explicit LayerReviewSection(LayerEditorModel& model, QWidget* parent = nullptr);

    void show(const Layer& layer) override;
    QPushButton& turnOnButton() const { return *turnOn_; }
    // The texts of the rows as shown, top to bottom (labels and key rows alike).
    QStringList lines() const;

private:
    LayerEditorModel& model_;
    QWidget* body_;
    QPushButton* turnOn_;
    std::optional<UUID> layer_;
};

}  // namespace orvanta
