#pragma once
#include <QPointF>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "core/pointer/effect_curves.h"
#include "core/pointer/mouse_colours.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/gfx/shape_layer.h"
#include "render/pointer/effect_pool.h"

namespace orvanta {

// The pointer aids of one display: click ripples, the drag trail and the cursor halo, drawn in the
// root layer's coordinates (y up). Every effect is an explicit animation on a pooled layer; the
// renderer does no work per frame. It tells its owner through onIdle when the last visible effect has
// finished, so that the owner can hide its panel. Main thread only.
class MouseEffectsRenderer final {
public:
    enum class HaloState { hidden, shown, leaving };

    using RipplePool = EffectPool<gfx::ShapeLayer, gfx::ShapeLayer>;
    using DotPool = EffectPool<gfx::Layer, gfx::Layer>;

    static constexpr std::size_t ripplePool = 12;
    // How far the halo's keyline reaches from its centre.
    static constexpr double haloReach = 35.0;

    MouseEffectsRenderer(const MouseColours& style, double contentsScale, bool reduceMotion,
                         bool increaseContrast, std::shared_ptr<gfx::Scene> scene);
    MouseEffectsRenderer(const MouseEffectsRenderer&) = delete;
    MouseEffectsRenderer& operator=(const MouseEffectsRenderer&) = delete;

    // The root; its owner gives it the display's size and hosts it.
    const std::shared_ptr<gfx::Layer>& layer() const { return layer_; }

    const std::function<void()>& onIdle() const { return onIdle_; }
    void setOnIdle(std::function<void()> onIdle) { onIdle_ = std::move(onIdle); }

    // Effects already running keep their looks; later ones take the new values.
    void apply(const MouseColours& style, bool reduceMotion, bool increaseContrast);

    // One click ripple centred on the point.
    void ripple(const MouseButton& button, const QPointF& point);
    // One trail dot at the point, unless the last one is younger than the spacing; `now` is the
    // pointer event's time in seconds.
    void trail(const MouseButton& button, const QPointF& point, double now);
    // A point moves the halo there and shows it; none lets it fade out.
    void setHalo(const std::optional<QPointF>& point);

    // Nothing shows: the halo is hidden and no ripple or dot runs.
    bool isIdle() const;

    // Freezes every running effect as it looks `t` seconds into its life, for a still preview. Posed
    // effects stay live, so a posed renderer never becomes idle.
    void pose(double t);

    // How far right of its centre a ripple of the button reaches t seconds after the click, keyline
    // included, for laying out a preview row.
    static double rippleReach(const MouseButton& button, double t, bool increaseContrast);

    const MouseColours& style() const { return style_; }
    bool reduceMotion() const { return reduceMotion_; }
    bool increaseContrast() const { return increaseContrast_; }
    double contentsScale() const { return contentsScale_; }
    HaloState haloState() const { return haloState_; }
    const std::shared_ptr<gfx::Layer>& halo() const { return halo_; }
    const std::shared_ptr<gfx::Layer>& haloFill() const { return haloFill_; }
    const std::shared_ptr<gfx::ShapeLayer>& haloRing() const { return haloRing_; }
    const std::shared_ptr<gfx::ShapeLayer>& haloKeyline() const { return haloKeyline_; }
    const RipplePool& rippleSlots() const { return rippleSlots_; }
    const DotPool& dotSlots() const { return dotSlots_; }

private:
    std::shared_ptr<gfx::Scene> scene_;
    void recolourHalo();
    void fadeHalo(double to);
    void reportIdle();

    std::shared_ptr<gfx::Layer> layer_;
    std::function<void()> onIdle_;
    MouseColours style_;
    bool reduceMotion_ = false;
    bool increaseContrast_ = false;
    double contentsScale_ = 1;
    std::shared_ptr<gfx::Layer> ripples_;
    std::shared_ptr<gfx::Layer> dots_;
    RipplePool rippleSlots_{ripplePool};
    DotPool dotSlots_{static_cast<std::size_t>(EffectCurves::trailLimit)};
    std::optional<double> lastDot_;
    std::shared_ptr<gfx::Layer> halo_;
    std::shared_ptr<gfx::Layer> haloFill_;
    std::shared_ptr<gfx::ShapeLayer> haloRing_;
    std::shared_ptr<gfx::ShapeLayer> haloKeyline_;
    HaloState haloState_ = HaloState::hidden;
    int haloGeneration_ = 0;
    // Animation ends hold this weakly: an end that arrives after the renderer is gone does nothing.
    std::shared_ptr<MouseEffectsRenderer*> self_;
};

}  // namespace orvanta
