#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <memory>
#include <optional>

#include "core/settings/presentation_settings.h"
#include "render/gfx/gradient_layer.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"

namespace orvanta {

// Dims one display except a circle around the pointer whose edge fades softly from clear to dim. The
// soft hole is one radial gradient of fixed size that is only moved; four plain dim bands tile the
// rest of the display around it, so a pointer move writes one position and four frames and nothing is
// redrawn. Coordinates are the root layer's: origin at the display's lower-left corner, y up.
class SpotlightRenderer final {
public:
    // How far the gradient reaches in half-widths of the disk: out to the corners of its square.
    static constexpr double cornerReach = 1.4142135623730951;
    // Until the owner applies the person's settings, the settings' own defaults.
    static constexpr double defaultRadius = MouseSettings::defaultRadius;
    static constexpr double defaultDim = MouseSettings::defaultDim;

    SpotlightRenderer(const QSizeF& size, double contentsScale, std::shared_ptr<gfx::Scene> scene);
    SpotlightRenderer(const SpotlightRenderer&) = delete;
    SpotlightRenderer& operator=(const SpotlightRenderer&) = delete;

    // The radius of the clear part in points and the dim level, 0 to 1.
    void apply(double radius, double dim);
    // Moves the hole's centre to a point, or removes the hole so the display dims evenly.
    void setHole(const std::optional<QPointF>& centre);
    void resize(const QSizeF& size);

    // The disk's frame while there is a hole.
    std::optional<QRectF> holeFrame() const;

    // The root for the host's panel.
    const std::shared_ptr<gfx::Layer>& layer() const { return layer_; }
    const QSizeF& size() const { return size_; }
    double contentsScale() const { return contentsScale_; }
    double radius() const { return radius_; }
    double dim() const { return dim_; }
    const std::optional<QPointF>& hole() const { return hole_; }
    const std::shared_ptr<gfx::GradientLayer>& disk() const { return disk_; }
    // Below, above, left of and right of the disk, in that order.
    const std::array<std::shared_ptr<gfx::Layer>, 4>& bands() const { return bands_; }

private:
    std::shared_ptr<gfx::Scene> scene_;
    void placeHole();

    std::shared_ptr<gfx::Layer> layer_;
    QSizeF size_;
    double contentsScale_ = 1;
    double radius_ = defaultRadius;
    double dim_ = defaultDim;
    std::optional<QPointF> hole_;
    std::shared_ptr<gfx::GradientLayer> disk_;
    std::array<std::shared_ptr<gfx::Layer>, 4> bands_;
};

}  // namespace orvanta
