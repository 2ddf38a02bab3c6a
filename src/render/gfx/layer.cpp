#include "render/gfx/layer.h"

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "render/gfx/media_clock.h"
#include "render/gfx/scene.h"
#include "render/gfx/transaction.h"

namespace orvanta::gfx {

namespace {

std::uint64_t nextLayerID() {
    // Compositors key what they remember of a layer by this, so a freed address never inherits it.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Past this many children changed since a frame last looked, the frame goes into every child.
constexpr std::size_t changedChildrenKept = 16;

double repetitions(double repeatCount) {
    return repeatCount > 0 ? repeatCount : 1;
}

double endOf(const Animation& animation, double begin) {
    if (!(animation.duration > 0)) {
        return begin;
    }
    return begin + animation.duration * repetitions(animation.repeatCount);
}

void applyBasic(const BasicAnimation& basic, double progress, Animatables& state, const Animatables& model) {
    const Value current = state.get(basic.property);
    const Value target = basic.to ? Value() : model.get(basic.property);
    const Value& from = basic.from ? *basic.from : current;
    const Value& to = basic.to ? *basic.to : target;
    if (basic.property == Property::contents) {
        const auto* a = std::get_if<QImage>(&from);
        const auto* b = std::get_if<QImage>(&to);
        if (a && b) {
            state.fadingContents = *a;
            state.contents = *b;
            state.contentsProgress = progress;
        }
        return;
    }
    if (const auto value = interpolate(from, to, progress)) {
        state.set(basic.property, *value);
    }
}

void applyKeyframes(const KeyframeAnimation& keyframes, double progress, Animatables& state) {
    const auto& values = keyframes.values;
    const std::size_t n = values.size();
    if (n == 0) {
        return;
    }
    const std::size_t segment = keyframes.segmentAt(progress);
    if (keyframes.discrete || segment + 1 >= n || progress <= keyframes.keyTime(0)) {
        state.set(keyframes.property, values[progress <= keyframes.keyTime(0) ? 0 : segment]);
        return;
    }
    const double start = keyframes.keyTime(segment);
    const double span = keyframes.keyTime(segment + 1) - start;
    double local = span > 0 ? (progress - start) / span : 1;
    if (segment < keyframes.timingFunctions.size()) {
        local = keyframes.timingFunctions[segment].value(local);
    }
    if (const auto value = interpolate(values[segment], values[segment + 1], local)) {
        state.set(keyframes.property, *value);
    }
}

// `local` is the time since the animation's begin.
void apply(const Animation& animation, double local, Animatables& state, const Animatables& model) {
    const double duration = animation.duration;
    if (local < 0 || !(duration > 0) || local >= duration * repetitions(animation.repeatCount)) {
        return;
    }
    const double progress = animation.timing.value(std::fmod(local, duration) / duration);
    if (const auto* basic = std::get_if<BasicAnimation>(&animation.kind)) {
        applyBasic(*basic, progress, state, model);
    } else if (const auto* keyframes = std::get_if<KeyframeAnimation>(&animation.kind)) {
        applyKeyframes(*keyframes, progress, state);
    } else if (const auto* group = std::get_if<GroupAnimation>(&animation.kind)) {
        for (const auto& child : group->animations) {
            apply(child, progress * duration - child.beginTime, state, model);
        }
    }
}

}  // namespace

// ---- Animatables

Value Animatables::get(Property property) const {
    switch (property) {
        case Property::opacity:
            return opacity;
        case Property::position:
            return position;
        case Property::bounds:
            return bounds;
        case Property::transform:
            return transform;
        case Property::transformScale:
            return decompose(transform).scaleX;
        case Property::shadowOpacity:
            return shadowOpacity;
        case Property::backgroundColor:
            return backgroundColor;
        case Property::foregroundColor:
            return foregroundColor;
        case Property::contents:
            return contents;
    }
    return {};
}

void Animatables::set(Property property, const Value& value) {
    auto assignNumber = [&](double& field) {
        if (const auto n = number(value)) {
            field = *n;
        }
    };
    auto assignAs = [&]<typename T>(T& field) {
        if (const auto* v = std::get_if<T>(&value)) {
            field = *v;
        }
    };
    switch (property) {
        case Property::opacity:
            assignNumber(opacity);
            break;
        case Property::position:
            assignAs(position);
            break;
        case Property::bounds:
            assignAs(bounds);
            break;
        case Property::transform:
            assignAs(transform);
            break;
        case Property::transformScale:
            if (const auto n = number(value)) {
                TransformParts parts = decompose(transform);
                parts.scaleX = *n;
                parts.scaleY = parts.scaleY < 0 ? -*n : *n;
                transform = compose(parts);
            }
            break;
        case Property::shadowOpacity:
            assignNumber(shadowOpacity);
            break;
        case Property::backgroundColor:
            assignAs(backgroundColor);
            break;
        case Property::foregroundColor:
            assignAs(foregroundColor);
            break;
        case Property::contents:
            assignAs(contents);
            break;
    }
}

const Value* Presentation::value(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

// ---- Layer: the tree

Layer::Layer() : id_(nextLayerID()) {}

Layer::~Layer() {
    // Completions waiting on these animations must not wait for ever; the stop callbacks are not run,
    // since their owners may be what is being torn down.
    for (auto& running : animations_) {
        Transactions::stopped(running.groups);
    }
    for (auto& child : children_) {
        child->parent_ = nullptr;
    }
    if (mask_) {
        mask_->maskOwner_ = nullptr;
    }
}

bool Layer::isAncestorOrSelf(const Layer* layer) const {
    for (const Layer* l = this; l; l = l->parent_ ? l->parent_ : l->maskOwner_) {
        if (l == layer) {
            return true;
        }
    }
    return false;
}

void Layer::attach(std::shared_ptr<Layer> child, std::size_t index) {
    if (!child || isAncestorOrSelf(child.get())) {
        return;
    }
    if (child->parent_ == this) {
        // Moving within the same parent: indices count without the child.
        auto it = std::find(children_.begin(), children_.end(), child);
        const auto old = static_cast<std::size_t>(it - children_.begin());
        children_.erase(it);
        if (index > old) {
            --index;
        }
    } else {
        child->removeFromParent();
    }
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = this;
    changed(Change::geometry);
}

void Layer::addChild(std::shared_ptr<Layer> child) {
    attach(std::move(child), children_.size());
}

void Layer::insertChild(std::shared_ptr<Layer> child, std::size_t index) {
    attach(std::move(child), index);
}

void Layer::insertChildAbove(std::shared_ptr<Layer> child, const Layer& sibling) {
    const auto index = sibling.parent_ == this ? sibling.indexInParent() : std::nullopt;
    attach(std::move(child), index ? *index + 1 : children_.size());
}

void Layer::insertChildBelow(std::shared_ptr<Layer> child, const Layer& sibling) {
    const auto index = sibling.parent_ == this ? sibling.indexInParent() : std::nullopt;
    attach(std::move(child), index ? *index : 0);
}

void Layer::removeFromParent() {
    Layer* parent = parent_;
    if (!parent) {
        return;
    }
    // Hold the child while it leaves, in case the parent held the last reference.
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [&](const auto& c) { return c.get() == this; });
    std::shared_ptr<Layer> keep = *it;
    parent->children_.erase(it);
    parent_ = nullptr;
    parent->changed(Change::geometry);
}

std::optional<std::size_t> Layer::indexInParent() const {
    if (!parent_) {
        return std::nullopt;
    }
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return i;
        }
    }
    return std::nullopt;
}

// ---- Layer: properties

void Layer::changed(Change change, bool pictureHolds, bool stateOnly) {
    ++revision_;
    if (!stateOnly) {
        ++otherRevision_;
    }
    switch (change) {
        case Change::content:
            ++contentRevision_;
            break;
        case Change::shadow:
            ++shadowRevision_;
            break;
        case Change::geometry:
            ++structureRevision_;
            break;
        case Change::appearance:
            break;
    }
    Layer* from = nullptr;
    for (Layer* l = this;; l = l->parent_) {
        ++l->subtreeRevision_;
        if (from) {
            l->noteChangedChild(*from);
        } else if (change == Change::geometry) {
            l->changedChildren_.clear();
            l->changedChildrenSince_ = l->subtreeRevision_;
        }
        from = l;
        if (l != this || !pictureHolds) {
            ++l->pictureRevision_;
        }
        if (!l->parent_) {
            if (l->maskOwner_) {
                l->maskOwner_->changed(Change::geometry);
            } else if (l->observer_) {
                l->observer_();
            }
            return;
        }
    }
}

void Layer::noteChangedChild(Layer& child) {
    // A change of several values of one child (a cap pressed) makes one entry.
    if (!changedChildren_.empty() && changedChildren_.back().child == &child) {
        changedChildren_.back().subtree = subtreeRevision_;
        return;
    }
    if (changedChildren_.size() >= changedChildrenKept) {
        changedChildrenSince_ = changedChildren_.front().subtree;
        changedChildren_.erase(changedChildren_.begin());
    }
    changedChildren_.push_back({&child, subtreeRevision_});
}

void Layer::setBounds(const QRectF& bounds) {
    assign(model_.bounds, bounds, Change::geometry, false, true);
}
void Layer::setPosition(const QPointF& position) {
    assign(model_.position, position, Change::geometry, false, true);
}
void Layer::setAnchorPoint(const QPointF& anchorPoint) {
    assign(anchorPoint_, anchorPoint, Change::geometry);
}
void Layer::setTransform(const QTransform& transform) {
    assign(model_.transform, transform, Change::geometry, false, true);
}
void Layer::setSublayerTransform(const QTransform& transform) {
    assign(sublayerTransform_, transform, Change::geometry);
}
void Layer::setZPosition(double zPosition) {
    assign(zPosition_, zPosition, Change::geometry);
}

void Layer::setContentsScale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale) || scale == contentsScale_) {
        return;
    }
    contentsScale_ = scale;
    ++shadowRevision_;
    changed(Change::content);
}

void Layer::setGeometryFlipped(bool flipped) {
    assign(geometryFlipped_, flipped, Change::geometry);
}
void Layer::setHidden(bool hidden) {
    assign(hidden_, hidden, Change::geometry);
}
void Layer::setOpacity(double opacity) {
    assign(model_.opacity, opacity, Change::geometry, true, true);
}

QRectF Layer::frame() const {
    return toParent(model_).mapRect(model_.bounds);
}

void Layer::setFrame(const QRectF& frame) {
    const QRectF bounds(model_.bounds.topLeft(), frame.size());
    const QPointF position(frame.x() + anchorPoint_.x() * frame.width(),
                           frame.y() + anchorPoint_.y() * frame.height());
    if (bounds == model_.bounds && position == model_.position) {
        return;
    }
    model_.bounds = bounds;
    model_.position = position;
    changed(Change::geometry, false, true);
}

void Layer::setBackgroundColor(const QColor& colour) {
    assign(model_.backgroundColor, colour, Change::appearance, false, true);
}
void Layer::setCornerRadius(double radius) {
    assign(cornerRadius_, radius, Change::appearance);
}
void Layer::setBorderWidth(double width) {
    assign(borderWidth_, width, Change::appearance);
}
void Layer::setBorderColor(const QColor& colour) {
    assign(borderColor_, colour, Change::appearance);
}
void Layer::setShadowColor(const QColor& colour) {
    assign(shadowColor_, colour, Change::shadow);
}
void Layer::setShadowOpacity(double opacity) {
    assign(model_.shadowOpacity, opacity, Change::appearance, false, true);
}
void Layer::setShadowRadius(double radius) {
    assign(shadowRadius_, radius, Change::shadow);
}
void Layer::setShadowOffset(const QPointF& offset) {
    assign(shadowOffset_, offset, Change::appearance);
}

void Layer::setShadowPath(std::optional<QPainterPath> path) {
    if (path == shadowPath_) {
        return;
    }
    shadowPath_ = std::move(path);
    changed(Change::shadow);
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    if (mask == mask_ || (mask && (mask->parent_ || mask->maskOwner_ || isAncestorOrSelf(mask.get())))) {
        // A layer that is in a tree, or masks another layer already, cannot mask this one.
        return;
    }
    if (mask_) {
        mask_->maskOwner_ = nullptr;
    }
    mask_ = std::move(mask);
    if (mask_) {
        mask_->maskOwner_ = this;
    }
    changed(Change::geometry);
}

void Layer::setContents(const QImage& image) {
    if (image.cacheKey() == model_.contents.cacheKey()) {
        return;
    }
    model_.contents = image;
    changed(Change::appearance, false, true);
}

void Layer::setContentsGravity(ContentsGravity gravity) {
    assign(contentsGravity_, gravity, Change::appearance);
}
void Layer::setMagnificationFilter(ContentsFilter filter) {
    assign(magnificationFilter_, filter, Change::appearance);
}

void Layer::setForeground(const QColor& colour) {
    if (colour == model_.foregroundColor) {
        return;
    }
    model_.foregroundColor = colour;
    // A tintable drawing keeps its picture in white: a new colour only tints it again.
    changed(contentTintable() ? Change::appearance : Change::content, false, true);
}

void Layer::setValue(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        return;
    } else {
        it->second = std::move(value);
    }
    // A value kept on the layer is not drawn: only its presentation copy must take it.
    changed(Change::appearance, false, true);
}

const Value* Layer::value(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void Layer::setChangeObserver(std::function<void()> observer) {
    observer_ = std::move(observer);
}

void Layer::drawContent(QPainter&, const Animatables&, const ContentSpace&) const {}

std::vector<QImage> Layer::cachedPictures() const {
    std::vector<QImage> pictures;
    for (const QImage* image :
         {&content_.image, &coverage_.image, &shadow_.image, &shadow_.stretched.image, &isolated_.image}) {
        if (!image->isNull()) {
            pictures.push_back(*image);
        }
    }
    for (const Raster& raster : earlierColours_) {
        if (!raster.image.isNull()) {
            pictures.push_back(raster.image);
        }
    }
    if (blend_) {
        for (const QImage* image : {&blend_->from, &blend_->to}) {
            if (!image->isNull()) {
                pictures.push_back(*image);
            }
        }
    }
    return pictures;
}

void Layer::releaseParts() const {
    content_ = {};
    coverage_ = {};
    earlierColours_.clear();
    shadow_ = {};
    auto releaseAll = [](const Layer& layer, auto& self) -> void {
        layer.releaseParts();
        layer.isolated_ = {};
        if (layer.mask_) {
            self(*layer.mask_, self);
        }
        for (const auto& child : layer.children_) {
            self(*child, self);
        }
    };
    if (mask_) {
        releaseAll(*mask_, releaseAll);
    }
    for (const auto& child : children_) {
        releaseAll(*child, releaseAll);
    }
}

// ---- Layer: animations

void Layer::resolveStarts(Animation& animation, const Animatables& visible) const {
    if (auto* basic = std::get_if<BasicAnimation>(&animation.kind)) {
        if (!basic->from) {
            basic->from = visible.get(basic->property);
        }
        if (!basic->to) {
            basic->to = model_.get(basic->property);
        }
    } else if (auto* group = std::get_if<GroupAnimation>(&animation.kind)) {
        for (auto& child : group->animations) {
            resolveStarts(child, visible);
        }
    }
}

void Layer::setScene(const std::shared_ptr<Scene>& scene) {
    scene_ = scene;
}

std::shared_ptr<Scene> Layer::scene() const {
    for (const Layer* layer = this; layer; layer = layer->parent_ ? layer->parent_ : layer->maskOwner_) {
        if (auto scene = layer->scene_.lock()) {
            return scene;
        }
    }
    return nullptr;
}

double Layer::mediaTime() const {
    if (const auto scene = this->scene()) {
        return scene->now();
    }
    return SystemMediaClock().now();
}

namespace {

void deferStop(Scene* scene, std::function<void(bool)> callback, bool finished) {
    if (scene) {
        scene->transactions().deferStop(std::move(callback), finished);
    } else if (callback) {
        callback(finished);
    }
}

// Whether an animation moves nothing but the layer's own opacity (a cross-fade shows another picture).
bool movesOnlyOpacity(const Animation& animation) {
    if (const auto* basic = std::get_if<BasicAnimation>(&animation.kind)) {
        return basic->property == Property::opacity;
    }
    if (const auto* keyframes = std::get_if<KeyframeAnimation>(&animation.kind)) {
        return keyframes->property == Property::opacity;
    }
    if (const auto* group = std::get_if<GroupAnimation>(&animation.kind)) {
        return std::all_of(group->animations.begin(), group->animations.end(), movesOnlyOpacity);
    }
    return false;
}

}  // namespace

void Layer::addAnimation(Animation animation, std::string_view key) {
    const auto scene = this->scene();
    const double now = scene ? scene->now() : SystemMediaClock().now();
    Running running;
    running.key = std::string(key);
    running.begin = animation.beginTime == 0 ? now : animation.beginTime;
    running.end = endOf(animation, running.begin);
    animation.beginTime = running.begin;
    running.resolved = animation;
    // Read before the animation under the same key goes, so that the new one starts where it stood.
    const auto shown = presentation();
    resolveStarts(running.resolved, shown ? shown->state : stateAt(now));
    running.animation = std::move(animation);
    if (scene) {
        running.groups = scene->transactions().joinOpenGroups();
    }
    running.serial = ++animationSerial_;
    std::optional<Running> replaced;
    const auto it =
        std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.key == key; });
    if (it != animations_.end()) {
        replaced = std::move(*it);
        animations_.erase(it);
    }
    const bool fadesOnly =
        movesOnlyOpacity(running.animation) && (!replaced || movesOnlyOpacity(replaced->animation));
    animations_.push_back(std::move(running));
    changed(Change::appearance, fadesOnly, true);
    // Last, since a stop callback may add animations of its own.
    if (replaced) {
        Transactions::stopped(replaced->groups);
        deferStop(scene.get(), std::move(replaced->animation.onStop), false);
    }
}

void Layer::removeAnimation(std::string_view key) {
    const auto it =
        std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.key == key; });
    if (it == animations_.end()) {
        return;
    }
    Running gone = std::move(*it);
    animations_.erase(it);
    changed(Change::appearance, movesOnlyOpacity(gone.animation), true);
    Transactions::stopped(gone.groups);
    deferStop(scene().get(), std::move(gone.animation.onStop), false);
}

void Layer::removeAllAnimations() {
    if (animations_.empty()) {
        return;
    }
    auto gone = std::move(animations_);
    animations_.clear();
    changed(Change::appearance,
            std::all_of(gone.begin(), gone.end(),
                        [](const Running& running) { return movesOnlyOpacity(running.animation); }),
            true);
    const auto scene = this->scene();
    for (auto& running : gone) {
        Transactions::stopped(running.groups);
        deferStop(scene.get(), std::move(running.animation.onStop), false);
    }
}

bool Layer::hasAnimation(std::string_view key) const {
    return animation(key) != nullptr;
}

const Animation* Layer::animation(std::string_view key) const {
    for (const auto& running : animations_) {
        if (running.key == key) {
            return &running.animation;
        }
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    keys.reserve(animations_.size());
    for (const auto& running : animations_) {
        keys.push_back(running.key);
    }
    return keys;
}

void Layer::reap(double time, std::vector<std::function<void()>>& stops) {
    for (auto it = animations_.begin(); it != animations_.end();) {
        if (time < it->end) {
            ++it;
            continue;
        }
        Transactions::stopped(it->groups);
        if (auto onStop = std::move(it->animation.onStop)) {
            stops.push_back([onStop = std::move(onStop)] { onStop(true); });
        }
        it = animations_.erase(it);
    }
}

Animatables Layer::stateAt(double time, const AnimationSteps& steps) const {
    Animatables state = model_;
    for (const auto& running : animations_) {
        apply(running.resolved, steppedTime(time - running.begin, steps.of(running.resolved)), state, model_);
    }
    return state;
}

std::optional<Presentation> Layer::presentation() const {
    if (!presented_) {
        return std::nullopt;
    }
    Presentation shown = *presented_;
    if (!animations_.empty()) {
        const double now = mediaTime();
        for (const auto& running : animations_) {
            apply(running.resolved, now - running.begin, shown.state, model_);
        }
    }
    return shown;
}

void Layer::markPresented() const {
    presented_ = Presentation{model_, values_};
}

// ---- Layer: coordinates

QTransform Layer::toParent(const Animatables& state) const {
    const QRectF& b = state.bounds;
    const QPointF anchor(b.x() + anchorPoint_.x() * b.width(), b.y() + anchorPoint_.y() * b.height());
    QTransform m;
    if (geometryFlipped_) {
        // Turns the layer's y-down space into the y-up one its parent expects, within the bounds.
        m = QTransform(1, 0, 0, -1, 0, 2 * b.y() + b.height());
    }
    m *= QTransform::fromTranslate(-anchor.x(), -anchor.y());
    if (!state.transform.isIdentity()) {
        m *= state.transform;
    }
    m *= QTransform::fromTranslate(state.position.x(), state.position.y());
    return m;
}

QTransform Layer::childrenToLocal(const Animatables& state) const {
    if (sublayerTransform_.isIdentity()) {
        return {};
    }
    const QRectF& b = state.bounds;
    const QPointF anchor(b.x() + anchorPoint_.x() * b.width(), b.y() + anchorPoint_.y() * b.height());
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * sublayerTransform_ *
           QTransform::fromTranslate(anchor.x(), anchor.y());
}

QTransform Layer::toRootSpace() const {
    QTransform m = toParent(model_);
    for (const Layer* p = parent_; p; p = p->parent_) {
        m *= p->childrenToLocal(p->model_) * p->toParent(p->model_);
    }
    return m;
}

QPointF Layer::convert(const QPointF& point, const Layer& other) const {
    return other.toRootSpace().inverted().map(toRootSpace().map(point));
}

QTransform Layer::uprightToLocal(bool flippedContext, const QRectF& b) const {
    if (flippedContext) {
        return QTransform::fromTranslate(b.x(), b.y());
    }
    return QTransform(1, 0, 0, -1, b.x(), b.y() + b.height());
}

}  // namespace orvanta::gfx
