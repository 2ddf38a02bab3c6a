#pragma once
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/pill/pill_model.h"
#include "core/theme/shadow.h"
#include "core/theme/theme.h"
#include "render/board/board_metrics.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/gfx/shape_layer.h"
#include "render/pill/pill_chip_view.h"
#include "render/pill/pill_look.h"
#include "render/pill/pill_palette.h"

namespace orvanta {

// Turns the pill model's items into one layer tree: a rounded background with a soft shadow and a row of
// chips, newest on the right. It owns no window: its host places `layer()`, tells it how wide it may grow
// and reads back its size and shadow room. Main thread only; it changes only when called and schedules
// nothing. Lengths are points times `scale`.
class PillRenderer final {
public:
    static constexpr double nameMaxWidth = 320;
    static constexpr double noticeSize = 13;
    static const Shadow& shadow();
    // The height a window reserves for the pill.
    static constexpr double restingHeight(double scale) { return 60 * scale; }

    // The pill draws into `scene` (its window's or off-screen target's).
    PillRenderer(PillStyle style, double scale, double contentsScale, bool reduceMotion,
                 std::shared_ptr<gfx::Scene> scene);
    PillRenderer(const PillRenderer&) = delete;
    PillRenderer& operator=(const PillRenderer&) = delete;

    // The root: y grows downwards, anchor and position at (0, 0), bounds the pill's size.
    const std::shared_ptr<gfx::Layer>& layer() const { return layer_; }
    const std::shared_ptr<gfx::Scene>& scene() const { return scene_; }

    void update(const std::vector<PillItem>& items);
    void apply(PillStyle style, double scale, bool reduceMotion);
    void apply(PillTextFace textFace);
    // Ignored unless above 0.
    void applyContentsScale(double contentsScale);
    void apply(PillGlassInk glassInk);

    // A colour painted under the background, in its shape and with its motion as chips come and go:
    // where nothing blurs what lies behind a glass pill. None (the default) paints nothing.
    void setUnderlay(const std::optional<QColor>& colour);
    const gfx::Layer& underlay() const { return *underlay_; }
    const gfx::Layer& background() const { return *background_; }

    // Whether the soft shadow is drawn (the default). A window without a compositing manager shows
    // only pixels at least half opaque, which the shadow never is: drawing it there is work nobody sees.
    void setCastsShadow(bool casts);
    bool castsShadow() const { return castsShadow_; }

    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double maxWidth);

    // (0, 0) while nothing shows.
    const QSizeF& size() const { return size_; }
    PillStyle style() const { return style_; }
    const PillPalette& palette() const { return palette_; }
    double scale() const { return scale_; }
    bool reduceMotion() const { return reduceMotion_; }
    double contentsScale() const { return contentsScale_; }
    PillGlassInk glassInk() const { return glassInk_; }
    PillTextFace textFace() const { return textFace_; }
    double cornerRadius() const { return 16 * scale_; }
    // The margins a window needs around the pill for its shadow.
    ShadowRoom shadowRoom() const;
    const std::vector<PillItem>& items() const { return items_; }

    // For the legibility checks: frames of the visible chips in the root's coordinates, each chip's text
    // and symbol frames there (empty when it has no view or is hidden), and its colour pairs.
    const std::map<std::int64_t, QRectF>& chipFrames() const { return frames_; }
    std::vector<QRectF> textFrames(std::int64_t id) const;
    std::vector<PillColourPair> colours(std::int64_t id) const;
    // The chip view of an item, or null.
    const PillChipView* chipView(std::int64_t id) const;

private:
    std::shared_ptr<gfx::Scene> scene_;
    void configure(PillChipView& view, const PillChip& chip, const PillChipView::Metrics& metrics);
    void configureAll(const PillChipView::Metrics& metrics);
    void layout();

    std::shared_ptr<gfx::Layer> layer_;
    QSizeF size_;
    // Where the background stands in the root's coordinates: round every chip, a chip fading out too.
    QRectF content_;
    double maxWidth_;
    PillStyle style_;
    PillPalette palette_;
    double scale_;
    bool reduceMotion_;
    double contentsScale_;
    PillGlassInk glassInk_ = PillGlassInk::dark;
    PillTextFace textFace_ = PillTextFace::system;
    bool castsShadow_ = true;
    std::shared_ptr<gfx::Layer> shadowLayer_;
    std::shared_ptr<gfx::ShapeLayer> shadowMask_;
    std::shared_ptr<gfx::Layer> underlay_;
    std::optional<QColor> underlayColour_;
    std::shared_ptr<gfx::Layer> background_;
    std::map<std::int64_t, std::unique_ptr<PillChipView>> chips_;
    std::vector<PillItem> items_;
    std::map<std::int64_t, QRectF> frames_;
};

}  // namespace orvanta
