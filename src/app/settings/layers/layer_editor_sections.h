#pragma once
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "core/layers/layer.h"

class QVBoxLayout;

namespace orvanta {

class AppPickerModel;
class LayerEditorModel;
class LayerSection;
class SettingsModel;

// The editing area of one layer: the review while the layer needs it, its settings, its keys, and the
// key chooser or the inspector of the selected key. A section keeps its identity (and what is typed in
// it) while its part stays; a new part gets a new section.
class LayerEditorSections final : public QWidget {
public:
    struct Part {
        enum class Kind : uint8_t { inspector, review, settings, keys, chooseKey };
        Kind kind;
        KeyID key = KeyID{};  // for the inspector only
        bool operator==(const Part&) const = default;
        auto operator<=>(const Part&) const = default;
    };
    static std::vector<Part> parts(const Layer& layer, std::optional<KeyID> selectedKey);

    LayerEditorSections(SettingsModel& settings, LayerEditorModel& model,
                        std::shared_ptr<AppPickerModel> apps, QWidget* parent = nullptr);

    void show(const Layer& layer);
    std::vector<Part> shown() const { return shown_; }
    LayerSection* section(const Part& part) const;

private:
    LayerSection* make(const Part& part);

    SettingsModel& settings_;
    LayerEditorModel& model_;
    std::shared_ptr<AppPickerModel> apps_;
    QVBoxLayout* layout_;
    std::vector<Part> shown_;
    std::map<Part, LayerSection*> sections_;
};

}  // namespace orvanta
