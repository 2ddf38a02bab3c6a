#pragma once
#include <memory>

#include "app/layers/layer_editor_fixture.h"
#include "app/settings/frame/settings_fixture.h"
#include "app/settings/pickers/app_picker_model.h"

namespace orvanta::testing {

// The settings window's model over a coordinator, with a layer editing model and an application chooser
// of the applications the test lists as running.
class LayersPaneTest : public SettingsTest, public LayerEditorBench {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        AppPickerModel::Parts parts;
        parts.running = [this] { return runningApps; };
        picker = AppPickerModel::make(std::move(parts));
        picker->refresh();
    }
    void TearDown() override { SettingsTest::TearDown(); }

    // Puts the layers into the model and selects the first.
    const Layer& start(const std::vector<Layer>& layers) {
        for (const Layer& layer : layers)
            model->put(layer);
        model->setSelectedLayer(layers.front().id);
        return *model->layer();
    }

    std::vector<AppCandidate> runningApps;
    std::shared_ptr<AppPickerModel> picker;
};

}  // namespace orvanta::testing
