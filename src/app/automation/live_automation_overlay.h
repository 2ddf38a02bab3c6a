#pragma once

#include <memory>

#include "app/automation/automation_parts.h"
#include "app/layers/layer_editor_model.h"

namespace orvanta {

class Coordinator;
class OverlaySurface;

// The overlay as automation drives it: the coordinator and the board window, both held weakly.
class LiveAutomationOverlay final : public AutomationOverlay {
public:
    LiveAutomationOverlay(std::weak_ptr<Coordinator> coordinator, std::weak_ptr<OverlaySurface> board);

    bool isThere() const override;
    bool countsShown() const override;
    void toggleVisible() override;
    void showIfHidden() override;
    void visibilityPolicyChanged() override;
    void select(const std::string& themeID) override;
    std::optional<Theme> temporaryTheme() const override;
    void setTemporaryTheme(const std::optional<Theme>& theme) override;
    std::optional<Layer> temporaryLayer() const override;
    void setTemporaryLayer(const std::optional<Layer>& layer) override;
    LegendSet legends() const override;
    std::optional<ScreenRect> boardFrame() const override;
    double drawnUnit() const override;
    void setNextHideFade(std::optional<double> seconds) override;
    void observeShown(std::function<void(bool shown)> handler) override;
    void setTemporaryLayerApps(std::function<bool(const std::string&)> rule) override;

private:
    std::weak_ptr<Coordinator> coordinator_;
    std::weak_ptr<OverlaySurface> board_;
};

// The Layers pane's editing model as automation reaches it.
class LiveAutomationLayers final : public AutomationLayerEditing {
public:
    explicit LiveAutomationLayers(LayerEditorModel& editor) : editor_(editor) {}

    const std::vector<Layer>& layers() const override { return editor_.layers(); }
    bool put(const Layer& layer) override { return editor_.put(layer); }
    bool remove(const UUID& id) override { return editor_.removeQuietly(id).has_value(); }
    bool saveNow() override { return editor_.saveNow(); }
    bool keySendsMedia(KeyID key) const override { return editor_.mediaKeyNote(key).has_value(); }

private:
    LayerEditorModel& editor_;
};

}  // namespace orvanta
