#include "render/pointer/mouse_effects_renderer.h"

#include <QColor>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <numbers>
#include <utility>
#include <vector>

#include "render/gfx/animation.h"
#include "render/gfx/transaction.h"

namespace orvanta {

namespace {

constexpr double box = EffectCurves::rippleSize;
constexpr double diamondAngle = std::numbers::pi / 4;

QColor toQColor(const ThemeColor& colour) {
    return QColor::fromRgbF(static_cast<float>(std::clamp(colour.r, 0.0, 1.0)),
                            static_cast<float>(std::clamp(colour.g, 0.0, 1.0)),
                            static_cast<float>(std::clamp(colour.b, 0.0, 1.0)),
                            static_cast<float>(std::clamp(colour.a, 0.0, 1.0)));
}

ThemeColor alphaTimes(ThemeColor colour, double factor) {
    colour.a *= factor;
    return colour;
}

QTransform diamondTurn() {
    return QTransform().rotateRadians(diamondAngle);
}

QTransform baseOf(RippleShape shape) {
    return shape == RippleShape::diamond ? diamondTurn() : QTransform();
}

QTransform scaled(const QTransform& base, double s) {
    return QTransform::fromScale(s, s) * base;
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

const QPainterPath& outline(RippleShape shape) {
    static const QPainterPath circle = [] {
        QPainterPath path;
        path.addEllipse(QRectF(0, 0, box, box));
        return path;
    }();
    static const QPainterPath square = roundedRect({0, 0, box, box}, EffectCurves::rightCornerRadius);
    static const QPainterPath diamond = roundedRect({2, 2, 52, 52}, EffectCurves::diamondCornerRadius);
    switch (shape) {
        case RippleShape::circle:
            return circle;
        case RippleShape::roundedSquare:
            return square;
        case RippleShape::diamond:
            break;
    }
    return diamond;
}

// The keyline runs just outside the stroke, so it grows with the stroke's width.
std::array<QPainterPath, 3> keylinesFor(double stroke) {
    const double r = stroke / 2 + 0.5;
    const QRectF grown = QRectF(0, 0, box, box).adjusted(-r, -r, r, r);
    QPainterPath circle;
    circle.addEllipse(grown);
    return {circle, roundedRect(grown, EffectCurves::rightCornerRadius + r),
            roundedRect(QRectF(2, 2, 52, 52).adjusted(-r, -r, r, r), EffectCurves::diamondCornerRadius + r)};
}

const QPainterPath& keylinePath(RippleShape shape, bool increaseContrast) {
    static const std::array<QPainterPath, 3> normal = keylinesFor(EffectCurves::rippleStroke);
    static const std::array<QPainterPath, 3> increased = keylinesFor(EffectCurves::rippleStrokeIncreased);
    return (increaseContrast ? increased : normal)[static_cast<std::size_t>(shape)];
}

// Opaque for the first holdFull seconds, then eased out to nothing at the end.
gfx::Animation heldFade(double duration) {
    auto fade = gfx::Animation::keyframes(gfx::Property::opacity, {1.0, 1.0, 0.0},
                                          {0.0, EffectCurves::holdFull / duration, 1.0}, duration);
    auto& keyframes = std::get<gfx::KeyframeAnimation>(fade.kind);
    keyframes.timingFunctions = {gfx::TimingFunction::linear(), gfx::TimingFunction::easeOut()};
    return fade;
}

gfx::Animation scaleFrom(double from, double to, double duration) {
    auto grow = gfx::Animation::basic(gfx::Property::transformScale, from, to, duration);
    grow.timing = gfx::TimingFunction::easeOut();
    return grow;
}

}  // namespace

MouseEffectsRenderer::MouseEffectsRenderer(const MouseColours& style, double contentsScale, bool reduceMotion,
                                           bool increaseContrast, std::shared_ptr<gfx::Scene> scene)
    : scene_(scene ? std::move(scene) : gfx::Scene::make()),
      layer_(std::make_shared<gfx::Layer>()),
      style_(style),
      reduceMotion_(reduceMotion),
      increaseContrast_(increaseContrast),
      contentsScale_(contentsScale),
      ripples_(std::make_shared<gfx::Layer>()),
      dots_(std::make_shared<gfx::Layer>()),
      halo_(std::make_shared<gfx::Layer>()),
      haloFill_(std::make_shared<gfx::Layer>()),
      haloRing_(std::make_shared<gfx::ShapeLayer>()),
      haloKeyline_(std::make_shared<gfx::ShapeLayer>()),
      self_(std::make_shared<MouseEffectsRenderer*>(this)) {
    gfx::TransactionScope scope(*scene_);
    layer_->setScene(scene_);
    layer_->setAnchorPoint({0, 0});
    layer_->setPosition({0, 0});

    const double side = EffectCurves::haloSize + 4;
    halo_->setBounds({0, 0, side, side});
    halo_->setHidden(true);
    halo_->setOpacity(0);
    haloFill_->setFrame({2, 2, EffectCurves::haloSize, EffectCurves::haloSize});
    haloFill_->setCornerRadius(EffectCurves::haloSize / 2);
    QPainterPath ring;
    ring.addEllipse(QRectF(1, 1, side - 2, side - 2));
    haloRing_->setPath(ring);
    haloRing_->setLineWidth(EffectCurves::haloRing);
    haloRing_->setFillColor(std::nullopt);
    haloRing_->setFrame(halo_->bounds());
    QPainterPath keyline;
    keyline.addEllipse(QRectF(-0.5, -0.5, side + 1, side + 1));
    haloKeyline_->setPath(keyline);
    haloKeyline_->setLineWidth(EffectCurves::keylineWidth);
    haloKeyline_->setFillColor(std::nullopt);
    haloKeyline_->setFrame(halo_->bounds());
    for (gfx::Layer* part : {halo_.get(), haloFill_.get(), static_cast<gfx::Layer*>(haloRing_.get()),
                             static_cast<gfx::Layer*>(haloKeyline_.get())}) {
        part->setContentsScale(contentsScale_);
    }
    halo_->addChild(haloFill_);
    halo_->addChild(haloRing_);
    halo_->addChild(haloKeyline_);

    layer_->addChild(halo_);
    layer_->addChild(dots_);
    layer_->addChild(ripples_);
    recolourHalo();
}

void MouseEffectsRenderer::apply(const MouseColours& style, bool reduceMotion, bool increaseContrast) {
    gfx::TransactionScope scope(*scene_);
    style_ = style;
    reduceMotion_ = reduceMotion;
    increaseContrast_ = increaseContrast;
    recolourHalo();
}

void MouseEffectsRenderer::recolourHalo() {
    haloFill_->setBackgroundColor(toQColor(alphaTimes(style_.halo, EffectCurves::haloFillAlpha)));
    haloRing_->setStrokeColor(
        toQColor(alphaTimes(style_.halo, increaseContrast_ ? 1.0 : EffectCurves::haloRingAlpha)));
    haloKeyline_->setStrokeColor(toQColor(MouseColours::keyline(style_.halo, increaseContrast_)));
}

void MouseEffectsRenderer::ripple(const MouseButton& button, const QPointF& point) {
    gfx::TransactionScope scope(*scene_);
    const std::size_t index = rippleSlots_.next([this] {
        auto layer = std::make_shared<gfx::ShapeLayer>();
        layer->setBounds({0, 0, box, box});
        layer->setFillColor(std::nullopt);
        layer->setContentsScale(contentsScale_);
        layer->setOpacity(0);
        auto keyline = std::make_shared<gfx::ShapeLayer>();
        keyline->setFrame(layer->bounds());
        keyline->setFillColor(std::nullopt);
        keyline->setLineWidth(EffectCurves::keylineWidth);
        keyline->setContentsScale(contentsScale_);
        layer->addChild(keyline);
        ripples_->addChild(layer);
        return std::pair{layer, keyline};
    });
    const RippleShape shape = MouseColours::shape(button);
    const QTransform base = baseOf(shape);
    const int generation = rippleSlots_.start(index, base, 0);
    const auto& slot = rippleSlots_.slots[index];
    const ThemeColor& colour = style_.colour(button);

    gfx::ShapeLayer& layer = *slot.layer;
    layer.setPosition(point);
    layer.setPath(outline(shape));
    layer.setStrokeColor(toQColor(colour));
    layer.setLineWidth(increaseContrast_ ? EffectCurves::rippleStrokeIncreased : EffectCurves::rippleStroke);
    slot.keyline->setPath(keylinePath(shape, increaseContrast_));
    slot.keyline->setStrokeColor(toQColor(MouseColours::keyline(colour, increaseContrast_)));
    layer.setTransform(scaled(base, reduceMotion_ ? 1.0 : 1.25));
    layer.setOpacity(0);

    std::vector<gfx::Animation> parts;
    if (!reduceMotion_) {
        parts.push_back(scaleFrom(0.25, 1.25, EffectCurves::rippleDuration));
    }
    parts.push_back(heldFade(EffectCurves::rippleDuration));
    auto group = gfx::Animation::group(std::move(parts), EffectCurves::rippleDuration);
    group.onStop = [weak = std::weak_ptr(self_), index, generation](bool) {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        if ((*self)->rippleSlots_.end(index, generation)) {
            (*self)->reportIdle();
        }
    };
    layer.addAnimation(std::move(group), "ripple");
}

void MouseEffectsRenderer::trail(const MouseButton& button, const QPointF& point, double now) {
    // One nanosecond under the spacing, so that events stamped exactly one spacing apart both count.
    constexpr double spacing = EffectCurves::trailSpacing - 1e-9;
    if (lastDot_ && *lastDot_ <= now && now - *lastDot_ < spacing) {
        return;
    }
    lastDot_ = now;
    gfx::TransactionScope scope(*scene_);
    const std::size_t index = dotSlots_.next([this] {
        const double side = EffectCurves::trailDotSize;
        auto dot = std::make_shared<gfx::Layer>();
        dot->setBounds({0, 0, side, side});
        dot->setCornerRadius(side / 2);
        dot->setContentsScale(contentsScale_);
        dot->setOpacity(0);
        auto keyline = std::make_shared<gfx::Layer>();
        keyline->setFrame(dot->bounds().adjusted(-1, -1, 1, 1));
        keyline->setCornerRadius(side / 2 + 1);
        keyline->setBorderWidth(EffectCurves::keylineWidth);
        keyline->setContentsScale(contentsScale_);
        dot->addChild(keyline);
        dots_->addChild(dot);
        return std::pair{dot, keyline};
    });
    const int generation = dotSlots_.start(index, QTransform(), now);
    const auto& slot = dotSlots_.slots[index];
    const ThemeColor& colour = style_.colour(button);

    slot.layer->setPosition(point);
    slot.layer->setBackgroundColor(toQColor(colour));
    slot.keyline->setBorderColor(toQColor(MouseColours::keyline(colour, increaseContrast_)));
    const double rest = reduceMotion_ ? 1.0 : 0.3;
    slot.layer->setTransform(QTransform::fromScale(rest, rest));
    slot.layer->setOpacity(0);

    std::vector<gfx::Animation> parts;
    if (!reduceMotion_) {
        parts.push_back(scaleFrom(1.0, 0.3, EffectCurves::trailDuration));
    }
    parts.push_back(heldFade(EffectCurves::trailDuration));
    auto group = gfx::Animation::group(std::move(parts), EffectCurves::trailDuration);
    group.onStop = [weak = std::weak_ptr(self_), index, generation](bool) {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        if ((*self)->dotSlots_.end(index, generation)) {
            (*self)->reportIdle();
        }
    };
    slot.layer->addAnimation(std::move(group), "dot");
}

void MouseEffectsRenderer::setHalo(const std::optional<QPointF>& point) {
    gfx::TransactionScope scope(*scene_);
    if (point) {
        halo_->setPosition(*point);
        if (haloState_ != HaloState::shown) {
            haloState_ = HaloState::shown;
            halo_->setHidden(false);
            fadeHalo(1);
        }
        return;
    }
    if (haloState_ == HaloState::shown) {
        haloState_ = HaloState::leaving;
        fadeHalo(0);
    }
}

void MouseEffectsRenderer::fadeHalo(double to) {
    const int generation = ++haloGeneration_;
    const auto shown = halo_->presentation();
    const double from = shown ? shown->state.opacity : halo_->opacity();
    auto fade = gfx::Animation::basic(gfx::Property::opacity, from, to, EffectCurves::haloFade);
    fade.onStop = [weak = std::weak_ptr(self_), generation](bool) {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        MouseEffectsRenderer& renderer = **self;
        if (renderer.haloGeneration_ != generation || renderer.haloState_ != HaloState::leaving) {
            return;
        }
        renderer.haloState_ = HaloState::hidden;
        {
            gfx::TransactionScope scope(*renderer.scene_);
            renderer.halo_->setHidden(true);
        }
        renderer.reportIdle();
    };
    halo_->setOpacity(to);
    halo_->addAnimation(std::move(fade), "halo");
}

bool MouseEffectsRenderer::isIdle() const {
    return haloState_ == HaloState::hidden && !rippleSlots_.anyLive() && !dotSlots_.anyLive();
}

void MouseEffectsRenderer::reportIdle() {
    if (isIdle() && onIdle_) {
        onIdle_();
    }
}

void MouseEffectsRenderer::pose(double t) {
    gfx::TransactionScope scope(*scene_);
    for (const std::size_t i : rippleSlots_.liveIndices()) {
        auto& slot = rippleSlots_.slots[i];
        // The animation removed here still reports its end; the new generation keeps the slot live.
        ++slot.generation;
        const EffectPose pose = EffectCurves::ripple(t, reduceMotion_);
        slot.layer->removeAnimation("ripple");
        slot.layer->setTransform(scaled(slot.base, pose.scale));
        slot.layer->setOpacity(pose.opacity);
    }
    const auto liveDots = dotSlots_.liveIndices();
    double latest = 0;
    if (!liveDots.empty()) {
        latest = dotSlots_.slots[liveDots.front()].time;
        for (const std::size_t i : liveDots) {
            latest = std::max(latest, dotSlots_.slots[i].time);
        }
    }
    for (const std::size_t i : liveDots) {
        auto& slot = dotSlots_.slots[i];
        ++slot.generation;
        // The newest dot is posed at t, older ones as much older as they were laid earlier.
        const EffectPose pose = EffectCurves::trailDot(latest + t - slot.time, reduceMotion_);
        slot.layer->removeAnimation("dot");
        slot.layer->setTransform(QTransform::fromScale(pose.scale, pose.scale));
        slot.layer->setOpacity(pose.opacity);
    }
    if (haloState_ != HaloState::hidden) {
        ++haloGeneration_;
        haloState_ = HaloState::shown;
        halo_->removeAnimation("halo");
        halo_->setOpacity(1);
    }
}

double MouseEffectsRenderer::rippleReach(const MouseButton& button, double t, bool increaseContrast) {
    const RippleShape shape = MouseColours::shape(button);
    const QPainterPath& path = keylinePath(shape, increaseContrast);
    if (path.isEmpty()) {
        return 0;
    }
    const double centre = box / 2;
    const double angle = shape == RippleShape::diamond ? diamondAngle : 0;
    const QTransform turn = QTransform::fromTranslate(-centre, -centre) * QTransform().rotateRadians(angle) *
                            QTransform::fromTranslate(centre, centre);
    const double right = turn.map(path).boundingRect().right();
    return (right - centre + EffectCurves::keylineWidth / 2) * (0.25 + EffectCurves::easeOut(t / 0.55));
}

}  // namespace orvanta
