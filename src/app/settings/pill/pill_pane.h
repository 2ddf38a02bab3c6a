#pragma once
#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/settings/frame/settings_model.h"
#include "app/settings/pickers/layer_picture.h"
#include "core/pill/pill_model.h"

namespace orvanta {

class PillRenderer;

// The Pill pane: which inputs make chips, how many the pill keeps, when they fade and its size, with a
// sample pill drawn by the pill's own renderer in the theme's style. It keeps no copy of the settings:
// every control reads the coordinator's stored value when the pane redraws.
class PillPane final : public SettingsPaneModel {
public:
    struct FilterChoice {
        std::string_view title;
        PillFilter filter;
    };
    struct SizeChoice {
        std::string_view title;
        double scale;
    };
    static const std::array<FilterChoice, 3>& filterChoices();
    static const std::array<int, 8>& chipChoices();
    static const std::array<double, 10>& fadeChoices();
    static const std::array<SizeChoice, 3>& sizeChoices();

    // The offered value nearest to the given one; a tie keeps the earlier.
    static double nearestFade(double seconds);
    static double nearestScale(double scale);
    // The sample pill's items: nine fixed inputs through a pill model with these settings.
    static std::vector<PillItem> previewItems(const PillSettings& settings);

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;
};

// The sample pill: the pill renderer's picture over a neutral grey-blue, with motion reduced.
class PillPreview final : public LayerPicture {
public:
    static constexpr double height = 115;

    PillPreview(PillStyle style, double scale, double contentsScale, QWidget* parent = nullptr);
    ~PillPreview() override;

    // The smallest the sample pill is drawn to show every chip in the room it has.
    static constexpr double smallestFit = 0.3;

    // Restyles only when the style or the scale changed; redraws when the items changed too.
    void show(const std::vector<PillItem>& items, PillStyle style, double scale);
    const PillRenderer& renderer() const { return *renderer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw();
    // The width the picture may take.
    double room() const;

    std::unique_ptr<PillRenderer> renderer_;
    std::vector<PillItem> items_;
    double contentsScale_;
    double drawnRoom_ = -1;  // the room of the last drawing
};

}  // namespace orvanta
