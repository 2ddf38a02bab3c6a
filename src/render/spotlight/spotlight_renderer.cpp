#include "render/spotlight/spotlight_renderer.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/pointer/effect_curves.h"
#include "render/gfx/transaction.h"

namespace orvanta {

namespace {

QColor dimColour(double alpha) {
    const ThemeColor& c = EffectCurves::spotlightDimColour;
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                            static_cast<float>(alpha));
}

// On whole device pixels, so the gradient is never resampled as the hole moves.
double snapped(double value, double scale) {
    return std::round(value * scale) / scale;
}

}  // namespace

SpotlightRenderer::SpotlightRenderer(const QSizeF& size, double contentsScale,
                                     std::shared_ptr<gfx::Scene> scene)
    : scene_(scene ? std::move(scene) : gfx::Scene::make()),
      layer_(std::make_shared<gfx::Layer>()),
      size_(size),
      contentsScale_(contentsScale > 0 && std::isfinite(contentsScale) ? contentsScale : 1),
      disk_(std::make_shared<gfx::GradientLayer>()) {
    gfx::TransactionScope scope(*scene_);
    layer_->setScene(scene_);
    layer_->setAnchorPoint({0, 0});
    layer_->setPosition({0, 0});
    layer_->setBounds({0, 0, size.width(), size.height()});
    disk_->setKind(gfx::GradientKind::radial);
    disk_->setStartPoint({0.5, 0.5});
    disk_->setEndPoint({0.5 + cornerReach * 0.5, 0.5 + cornerReach * 0.5});
    disk_->setAnchorPoint({0, 0});
    disk_->setContentsScale(contentsScale_);
    layer_->addChild(disk_);
    for (auto& band : bands_) {
        band = std::make_shared<gfx::Layer>();
        band->setAnchorPoint({0, 0});
        band->setContentsScale(contentsScale_);
        layer_->addChild(band);
    }
    apply(defaultRadius, defaultDim);
}

void SpotlightRenderer::apply(double radius, double dim) {
    gfx::TransactionScope scope(*scene_);
    // A radius that is not a length would make the gradient's stops meaningless; such a hole is closed.
    radius_ = std::isfinite(radius) ? std::max(radius, 0.0) : 0.0;
    dim_ = std::isfinite(dim) ? std::clamp(dim, 0.0, 1.0) : defaultDim;
    const double outer = radius_ + EffectCurves::softEdge(radius_);
    const double reach = outer * cornerReach;
    disk_->setColors({dimColour(0), dimColour(0), dimColour(dim_), dimColour(dim_)});
    disk_->setLocations({0, radius_ / reach, outer / reach, 1});
    disk_->setBounds({0, 0, 2 * outer, 2 * outer});
    for (auto& band : bands_) {
        band->setBackgroundColor(dimColour(dim_));
    }
    placeHole();
}

void SpotlightRenderer::setHole(const std::optional<QPointF>& centre) {
    gfx::TransactionScope scope(*scene_);
    hole_ = centre;
    placeHole();
}

void SpotlightRenderer::resize(const QSizeF& size) {
    gfx::TransactionScope scope(*scene_);
    size_ = size;
    layer_->setBounds({0, 0, size.width(), size.height()});
    placeHole();
}

std::optional<QRectF> SpotlightRenderer::holeFrame() const {
    if (!hole_) {
        return std::nullopt;
    }
    return disk_->frame();
}

void SpotlightRenderer::placeHole() {
    const double width = size_.width();
    const double height = size_.height();
    if (!hole_) {
        disk_->setHidden(true);
        bands_[0]->setFrame({0, 0, width, height});
        for (std::size_t i = 1; i < bands_.size(); ++i) {
            bands_[i]->setFrame({});
        }
        return;
    }
    const double side = disk_->bounds().width();
    disk_->setPosition(
        {snapped(hole_->x() - side / 2, contentsScale_), snapped(hole_->y() - side / 2, contentsScale_)});
    disk_->setHidden(false);
    // Edges by y-up names: the disk's low-y side is its bottom.
    const QRectF disk = disk_->frame();
    const double bottom = std::min(height, std::max(0.0, disk.y()));
    const double top = std::min(height, std::max(0.0, disk.y() + disk.height()));
    const double left = std::min(width, std::max(0.0, disk.left()));
    const double right = std::min(width, std::max(0.0, disk.right()));
    bands_[0]->setFrame({0, 0, width, bottom});
    bands_[1]->setFrame({0, top, width, height - top});
    bands_[2]->setFrame({0, bottom, left, top - bottom});
    bands_[3]->setFrame({right, bottom, width - right, top - bottom});
}

}  // namespace orvanta
