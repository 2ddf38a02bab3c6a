#include "render/gfx/compositor.h"

#include <QHashFunctions>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "render/gfx/blend.h"
#include "render/gfx/end_changes.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/transaction.h"
#include "render/gfx/tree_painter.h"
#include "system/trace/key_stages.h"

namespace orvanta::gfx {

namespace {

std::uint64_t nextRecordGeneration() {
    static std::atomic<std::uint64_t> generation{0};
    return ++generation;
}

// Antialiased edges reach a little past the geometry (as the painter's own rectangles allow for).
constexpr int edgeRoom = 2;

// What is in `a` and not in `b`, as up to four rectangles.
void addDifference(std::vector<QRect>& into, const QRectF& a, const QRectF& b, const QRect& clip) {
    if (a.isEmpty()) {
        return;
    }
    auto add = [&](const QRectF& piece) {
        if (piece.width() > 0 && piece.height() > 0) {
            const QRect rect =
                piece.toAlignedRect().adjusted(-edgeRoom, -edgeRoom, edgeRoom, edgeRoom) & clip;
            if (!rect.isEmpty()) {
                into.push_back(rect);
            }
        }
    };
    const QRectF common = a & b;
    if (common.isEmpty()) {
        add(a);
        return;
    }
    add(QRectF(QPointF(a.left(), a.top()), QPointF(a.right(), common.top())));
    add(QRectF(QPointF(a.left(), common.bottom()), QPointF(a.right(), a.bottom())));
    add(QRectF(QPointF(a.left(), common.top()), QPointF(common.left(), common.bottom())));
    add(QRectF(QPointF(common.right(), common.top()), QPointF(a.right(), common.bottom())));
}

bool paints(const QColor& colour) {
    return colour.isValid() && colour.alpha() > 0;
}

// The whole step after the one `elapsed` lies in, as steppedTime counts them.
double nextStep(double elapsed, double step) {
    return std::floor(elapsed / step + 1e-9) + 1;
}

// A little before `steps` whole steps from `begin`, so that rounding never makes a wake-up for them late.
double justBefore(double begin, double steps, double step) {
    return begin + (steps - 1e-6) * step;
}

}  // namespace

// A root that paints nothing of its own (the board's and the pill's are plain holders): its children
// in paint order are the whole picture, so a leading run of them can be kept apart.
bool Compositor::holdsOnly(const Layer& root, const Animatables& state) {
    return !root.isHidden() && state.opacity >= 1 && !root.mask() &&
           !(state.shadowOpacity > 0 && paints(root.shadowColor())) && !paints(state.backgroundColor) &&
           state.contents.isNull() && !root.drawsContent() && !(root.borderWidth() > 0);
}

namespace {

// Rows of a picture copied at a time: the raster engine hands a fill of many spans (rows, and pieces
// of rows under a clip of several rectangles) to a thread pool and waits for it, from about a hundred;
// for the few caps of a key press that costs more in waking threads than it saves. A copy pixel for
// pixel makes one span a row.
constexpr int copyRows = 64;

// Pieces the still picture's stale part is kept in before it becomes one rectangle.
constexpr int staleRects = 256;

template <typename F>
void inRows(const QRect& rect, F&& paint) {
    for (int top = rect.top(); top <= rect.bottom(); top += copyRows) {
        paint(QRect(rect.left(), top, rect.width(), std::min(copyRows, rect.bottom() + 1 - top)));
    }
}

// Paints `region` rectangle by rectangle: `base` (what lies under the tree) copied in bands of rows
// where it shows, then the tree's operations, each over all of the rectangle it reaches; pixel for
// pixel what painting everything band by band gives, since each pixel sees the same drawings in the
// same order.
template <typename F>
void paintRegion(QPainter& painter, const QRegion& region, const DrawList& list, F&& base) {
    const std::function<void(const QRect&)> under = [&](const QRect& part) { inRows(part, base); };
    for (const QRect& rect : region) {
        painter.setWorldTransform(QTransform());
        painter.setOpacity(1);
        painter.setClipRect(rect);
        list.replay(painter, rect, under);
    }
}

}  // namespace

// The device rectangle a layer paints when all it paints is an upright rectangle of its background
// colour; none for any other layer.
std::optional<QRectF> Compositor::plainRect(const Layer& layer, const Animatables& state, const QTransform& m,
                                            bool shown) {
    if (layer.drawsContent() || !state.contents.isNull() || layer.borderWidth() > 0 ||
        layer.cornerRadius() > 0 || layer.mask() || !layer.children().empty() || state.shadowOpacity > 0 ||
        m.type() > QTransform::TxScale) {
        return std::nullopt;
    }
    if (!shown || !(state.opacity > 0) || state.backgroundColor.alpha() == 0) {
        return QRectF();
    }
    return m.mapRect(state.bounds);
}

Compositor::Compositor(std::shared_ptr<Scene> scene, std::shared_ptr<Layer> root, const QSizeF& size,
                       double scale)
    : scene_(scene ? std::move(scene) : Scene::make()), root_(std::move(root)) {
    if (root_) {
        root_->setScene(scene_);
    }
    setSize(size, scale);
}

const Compositor::Record* Compositor::recordOf(const Layer& layer) const {
    if (layer.recordGeneration_ == recordGeneration_) {
        return static_cast<const Record*>(layer.record_);
    }
    const auto it = records_.find(layer.id_);
    if (it == records_.end()) {
        return nullptr;
    }
    // The map's nodes stay where they are until erased, and any erasing starts a new generation. The
    // pointer is the walk's too, which writes the record through it.
    layer.recordGeneration_ = recordGeneration_;
    layer.record_ = const_cast<Record*>(&it->second);
    return &it->second;
}

Compositor::Record& Compositor::makeRecord(const Layer& layer, bool& fresh) {
    fresh = false;
    if (layer.recordGeneration_ == recordGeneration_) {
        return *static_cast<Record*>(layer.record_);
    }
    const auto [it, made] = records_.try_emplace(layer.id_);
    fresh = made;
    layer.recordGeneration_ = recordGeneration_;
    layer.record_ = &it->second;
    return it->second;
}

void Compositor::dropRecordPointers() {
    recordGeneration_ = nextRecordGeneration();
}

void Compositor::setSize(const QSizeF& size, double scale) {
    size_ = size;
    scale_ = scale > 0 && std::isfinite(scale) ? scale : 1;
    image_ = QImage(gfx::pixelSize(size, scale_), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    dropRecordPointers();
    records_.clear();
    keptOps_.clear();
    fades_.clear();
    damaged_.clear();
    still_ = {};
    keptPaints_.clear();
    scrolled_.reset();
    damageAll();
}

void Compositor::setBackground(std::optional<QColor> colour) {
    if (colour == background_) {
        return;
    }
    background_ = std::move(colour);
    still_ = {};
    keptPaints_.clear();
    damageAll();
}

void Compositor::setKeepsStill(bool keeps) {
    keepsStill_ = keeps;
    still_ = {};
    damageAll();
}

void Compositor::setScrolling(std::shared_ptr<Layer> layer) {
    scrolling_ = std::move(layer);
}

void Compositor::shiftRecords(std::uint64_t id, const QPoint& by) {
    const auto it = records_.find(id);
    if (it == records_.end()) {
        return;
    }
    Record& record = it->second;
    record.own.translate(by);
    record.subtreeRect.translate(by);
    record.restingRect.translate(by);
    if (record.plain) {
        record.plain->translate(by);
    }
    if (record.stretch) {
        record.stretch->translate(by);
    }
    if (record.textPlace) {
        record.textPlace->translate(by);
    }
    if (record.childrenPlace) {
        record.childrenPlace = *record.childrenPlace * QTransform::fromTranslate(by.x(), by.y());
    }
    for (const std::uint64_t child : record.children) {
        shiftRecords(child, by);
    }
}

void Compositor::scrollIfMoved(double time) {
    // Pixels painted for other reasons than the layer's own (pending damage, a fade's kept pictures, the
    // still picture) would not move with it: then it is painted as any other move.
    if (!scrolling_ || !root_ || image_.isNull() || scrolled_ || !pending_.isEmpty() || !damaged_.empty() ||
        !fades_.empty() || !blendEnds_.empty() || !blendSteps_.empty() || !still_.children.empty() ||
        scrolling_->isHidden()) {
        return;
    }
    Record* record = const_cast<Record*>(recordOf(*scrolling_));
    if (!record || !record->placed) {
        return;
    }
    std::vector<Layer*> chain;
    for (Layer* layer = scrolling_.get(); layer; layer = layer->parent()) {
        if (layer->hasAnimations()) {
            return;
        }
        chain.push_back(layer);
    }
    if (chain.back() != root_.get()) {
        return;
    }
    QTransform placed = hostToDevice();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Animatables state = (*it)->stateAt(time, steps_);
        placed = (*it)->childrenToLocal(state) * ((*it)->toParent(state) * placed);
    }
    const QTransform& was = *record->placed;
    if (placed.m11() != was.m11() || placed.m12() != was.m12() || placed.m13() != was.m13() ||
        placed.m21() != was.m21() || placed.m22() != was.m22() || placed.m23() != was.m23() ||
        placed.m33() != was.m33()) {
        return;
    }
    const double dx = placed.dx() - was.dx(), dy = placed.dy() - was.dy();
    const QPoint by(qRound(dx), qRound(dy));
    if (by.isNull() || std::abs(dx - by.x()) > 1e-9 || std::abs(dy - by.y()) > 1e-9) {
        return;
    }
    // Children that stay keep their order: one that went or came is painted as such, the rest move.
    std::vector<std::uint64_t> stayedBefore, stayedNow;
    for (const std::uint64_t id : record->children) {
        if (std::any_of(scrolling_->children_.begin(), scrolling_->children_.end(),
                        [&](const auto& child) { return child->id_ == id; })) {
            stayedBefore.push_back(id);
        }
    }
    for (const auto& child : scrolling_->children_) {
        if (std::find(record->children.begin(), record->children.end(), child->id_) !=
            record->children.end()) {
            stayedNow.push_back(child->id_);
        }
    }
    if (stayedBefore != stayedNow) {
        return;
    }
    const QRect from = record->subtreeRect & image_.rect();
    if (from.isEmpty()) {
        return;
    }
    const QRect to = from.translated(by) & image_.rect();
    if (!to.isEmpty()) {
        const QRect source = to.translated(-by);
        const auto rowBytes = static_cast<std::size_t>(to.width()) * sizeof(QRgb);
        // Rows go in the order that reads each before it is written over.
        const bool upwards = by.y() > 0;
        for (int i = 0; i < to.height(); ++i) {
            const int row = upwards ? to.height() - 1 - i : i;
            std::memmove(image_.scanLine(to.top() + row) + std::size_t(to.left()) * sizeof(QRgb),
                         image_.constScanLine(source.top() + row) + std::size_t(source.left()) * sizeof(QRgb),
                         rowBytes);
        }
    }
    // What the layer left, and where it went from outside the picture, is painted.
    const QRegion moved = QRegion(record->subtreeRect.translated(by) & image_.rect()) - QRegion(to);
    for (const QRect& rect : (QRegion(from) - QRegion(to)) + moved) {
        addDamage(rect);
    }
    shiftRecords(scrolling_->id_, by);
    record->placed = placed;
    // What a child of the root drew is kept in device pixels.
    keptOps_.clear();
    scrolled_ = Frame::Scroll{from, by};
    scrollingNow_ = true;
}

void Compositor::damageAll() {
    pending_ = QRegion(image_.rect());
    otherPending_ = pending_;
    blendSteps_.clear();
    blendEnds_.clear();
}

QTransform Compositor::hostToDevice() const {
    return QTransform(scale_, 0, 0, -scale_, 0, image_.height());
}

void Compositor::addDamage(const QRect& rect) {
    const QRect clipped = rect & image_.rect();

    if (!clipped.isEmpty()) {
        damaged_.push_back(clipped);
    }
}

void Compositor::takeDamage() {
    // A walk names the same places many times over (a cap's every layer lies inside its shadow): a
    // rectangle inside another adds nothing, and each one the region takes costs a pass over it. All
    // are non-empty, so containment is four comparisons.
    const auto covers = [](const QRect& a, const QRect& b) {
        return a.left() <= b.left() && a.top() <= b.top() && b.right() <= a.right() &&
               b.bottom() <= a.bottom();
    };
    std::vector<QRect> kept;
    kept.reserve(damaged_.size());
    for (const QRect& rect : damaged_) {
        if (std::any_of(kept.begin(), kept.end(), [&](const QRect& other) { return covers(other, rect); })) {
            continue;
        }
        std::erase_if(kept, [&](const QRect& other) { return covers(rect, other); });
        kept.push_back(rect);
    }
    damaged_.clear();
    for (const QRect& rect : kept) {
        pending_ += rect;
        otherPending_ += rect;
    }
}

void Compositor::forget(std::uint64_t id) {
    const auto it = records_.find(id);
    if (it == records_.end()) {
        return;
    }
    addDamage(it->second.subtreeRect);
    blendEnds_.erase(id);
    std::erase_if(blendSteps_, [&](const BlendStep& step) {
        if (step.id != id) {
            return false;
        }
        otherPending_ += step.rect;
        return true;
    });
    const auto children = std::move(it->second.children);
    dropRecordPointers();
    records_.erase(it);
    keptOps_.erase(id);
    for (const auto child : children) {
        forget(child);
    }
}

QRegion Compositor::damage(double time) {
    // Steps found by an earlier walk go through the engine with the rest: this walk finds its own.
    for (const BlendStep& step : std::exchange(blendSteps_, {})) {
        otherPending_ += step.rect;
    }
    if (root_) {
        scrollIfMoved(time);
        for (auto& [key, fade] : fades_) {
            fade.seen = false;
        }
        walk(*root_, hostToDevice(), false, false, true, time);
        scrollingNow_ = false;
        for (auto it = fades_.begin(); it != fades_.end();) {
            if (!it->second.seen) {
                addDamage(it->second.area);
                it = fades_.erase(it);
            } else {
                ++it;
            }
        }
        const Record& rootRecord = *recordOf(*root_);
        animating_ = rootRecord.animated || rootRecord.animatedBelow;
    }
    takeDamage();
    for (const BlendStep& step : blendSteps_) {
        pending_ += step.rect;
    }
    // Many small rectangles cost more to clip against than the area between them.
    if (pending_.rectCount() > 32) {
        pending_ = QRegion(pending_.boundingRect());
    }
    if (otherPending_.rectCount() > 32) {
        otherPending_ = QRegion(otherPending_.boundingRect());
    }
    return pending_;
}

QRect Compositor::walk(Layer& layer, const QTransform& parentToDevice, bool flipped, bool forced,
                       bool visible, double time) {
    bool fresh = false;
    Record& record = makeRecord(layer, fresh);
    const bool animated = layer.hasAnimations();
    if (!fresh && !forced && !animated && !record.animatedBelow && record.subtree == layer.subtreeRevision_) {
        return record.subtreeRect;
    }
    if (!fresh && !forced && !settling_ && record.subtree == layer.subtreeRevision_ &&
        record.quietFrom <= time && time < record.quietUntil) {
        return record.subtreeRect;
    }
    if (!fresh && !forced && !settling_ && blendsFades_ && time < record.blendUntil &&
        record.subtree == layer.subtreeRevision_ && visible) {
        const double step = steps_.ofColour(record.blendUntil - record.blendBegin);
        const double shown = steppedTime(time - record.blendBegin, step);
        // Nothing of the fade changes before its next step (or its end): a timer asked for the picture's
        // next change sleeps until then, rather than waking at every refresh to paint nothing.
        record.quietFrom = time;
        record.quietUntil = time;
        if (step > 0) {
            const double next = justBefore(record.blendBegin, nextStep(time - record.blendBegin, step), step);
            record.quietUntil = std::max(time, std::min(next, record.blendUntil));
        }
        if (shown != record.blendShown) {
            record.blendShown = shown;
            const QRect rect = record.subtreeRect & image_.rect();
            if (!rect.isEmpty()) {
                blendSteps_.push_back(
                    {&layer,
                     layer.id_,
                     rect,
                     {record.blendBegin, record.blendUntil - record.blendBegin, record.blendTiming}});
            }
        }
        return record.subtreeRect;
    }
    if (animated) {
        layer.reap(settling_ ? std::numeric_limits<double>::max() : time, finished_);
    }
    const Animatables state = layer.stateAt(time, steps_);
    // Values set again to what the last frame showed change nothing on screen: a released cap, whose
    // fades start where its press left it, is not painted again until its first step.
    const bool sameLook =
        !fresh && !forced && record.other == layer.otherRevision_ && record.look && *record.look == state;
    const bool moving = !sameLook && animated && !(record.animated && record.look && *record.look == state);
    const bool selfChanged = fresh || forced || moving || (!sameLook && record.revision != layer.revision_);
    const bool structural =
        fresh || forced || moving || (!sameLook && record.structure != layer.structureRevision_);
    if (sameLook && record.revision != layer.revision_) {
        // Values that are not drawn (a press mark) still reach the presentation copy.
        layer.markPresented();
    }
    // A layer that stretches alike and only changed its width repaints only near its right edge.
    bool lookButWidth = false;
    if (layer.stretchesAlike() && !fresh && !forced && !animated && record.look && record.stretch) {
        Animatables widened = *record.look;
        widened.bounds = state.bounds;
        widened.position = state.position;
        lookButWidth = widened == state;
    }
    // A line of text alone whose text changed, and perhaps its width with it, repaints only from where its
    // drawing changed: a typed character at the end of a caption.
    const auto* text = selfChanged ? dynamic_cast<const TextLayer*>(&layer) : nullptr;
    const bool textAlone = text && layer.children_.empty() && !layer.mask() && state.contents.isNull() &&
                           !paints(state.backgroundColor) && layer.borderWidth() <= 0 &&
                           !(state.shadowOpacity > 0 && paints(layer.shadowColor()));
    // Whether the layer's look changed in its bounds and position alone (asked only where it counts).
    bool onlyResized = false;
    if (((structural && !forced) || (textAlone && record.textPlace)) && !fresh && !animated && record.look) {
        Animatables resized = *record.look;
        resized.bounds = state.bounds;
        resized.position = state.position;
        onlyResized = resized == state;
    }
    // A walk forced by a change above (the chip around the line widening) still finds the line's place on
    // the device as it was, or not.
    std::optional<double> textWidthBefore;
    if (textAlone && onlyResized && record.textPlace) {
        textWidthBefore = record.look->bounds.width();
    }
    record.look = state;
    const bool subtreeChanged = structural || record.subtree != layer.subtreeRevision_;
    const bool shown = visible && !layer.isHidden();
    const QTransform m = layer.toParent(state) * parentToDevice;
    const QTransform childrenToDevice = layer.childrenToLocal(state) * m;
    // The scrolling layer's children stand where the scroll put their records and pixels: they are
    // walked for what changed in them, not painted again for the move.
    const bool scrolledHere = scrollingNow_ && !fresh && !forced && &layer == scrolling_.get() &&
                              record.placed && *record.placed == childrenToDevice;
    if (scrolling_ && &layer == scrolling_.get()) {
        record.placed = childrenToDevice;
    }
    // Children stay as they were where the layer only changed its bounds or position, shown and unmasked as
    // before, with the same children in the same order at the same place on the device: what changed in
    // them is theirs to repaint.
    const bool childrenStay =
        structural && !forced && onlyResized && record.childrenPlace &&
        *record.childrenPlace == childrenToDevice && record.shownBefore == shown && !record.maskedBefore &&
        !layer.mask() && record.z == layer.zPosition() &&
        std::equal(layer.children_.begin(), layer.children_.end(), record.children.begin(),
                   record.children.end(),
                   [](const auto& child, std::uint64_t id) { return child->id_ == id; });
    record.childrenPlace = childrenToDevice;
    record.shownBefore = shown;
    record.maskedBefore = layer.mask() != nullptr;
    if (selfChanged) {
        const auto plain = plainRect(layer, state, m, shown);
        const bool shiftedOnly = !fresh && !forced && !animated && plain && record.plain &&
                                 record.colour == state.backgroundColor && record.opacity == state.opacity &&
                                 record.z == layer.zPosition();
        std::optional<QRectF> stretch;
        Record::StretchLook stretchLook;
        if (layer.stretchesAlike() && shown && m.type() <= QTransform::TxScale) {
            stretch = m.mapRect(state.bounds);
            stretchLook = {layer.cornerRadius(), layer.borderWidth(), layer.shadowRadius(),
                           layer.shadowOffset(), layer.borderColor(), layer.shadowColor()};
        }
        std::optional<QRectF> textPlace;
        if (textAlone && shown && m.type() <= QTransform::TxScale && m.m11() > 0) {
            textPlace = m.mapRect(state.bounds);
        }
        std::optional<int> keptLeftOf;
        if (!shiftedOnly && textWidthBefore && textPlace && record.z == layer.zPosition() &&
            record.textFont == text->font()) {
            const QRectF& was = *record.textPlace;
            if (was.left() == textPlace->left() && was.top() == textPlace->top() &&
                was.height() == textPlace->height() && *textWidthBefore > 0 &&
                std::abs(was.width() / *textWidthBefore - m.m11()) < 1e-9) {
                if (const auto same = sameDrawingBefore(record.text, text->string(), text->font())) {
                    // Nothing is drawn past either width: what lay beyond the narrower one changed too.
                    const double kept = std::min({*same, *textWidthBefore, state.bounds.width()});
                    keptLeftOf = static_cast<int>(std::floor(was.left() + kept * m.m11())) - edgeRoom - 1;
                }
            }
        }
        if (!keptLeftOf && !shiftedOnly && lookButWidth && stretch && record.stretchLook == stretchLook &&
            record.z == layer.zPosition()) {
            const QRectF& was = *record.stretch;
            const double scale = std::abs(m.m11());
            // How far from its right edge the drawing feels where that edge is: the rounded corners and
            // border, and the blur of the shadow and its offset, with room for the edges' antialiasing.
            const double reach = (stretchLook.radius + stretchLook.border +
                                  (state.shadowOpacity > 0
                                       ? 3 * stretchLook.shadowRadius + std::abs(stretchLook.shadowOffset.x())
                                       : 0)) *
                                     scale +
                                 2 * edgeRoom + 1;
            const double narrower = std::min(was.width(), stretch->width());
            if (was.left() == stretch->left() && was.top() == stretch->top() &&
                was.height() == stretch->height() && narrower > 2 * reach) {
                keptLeftOf = static_cast<int>(std::floor(was.left() + narrower - reach));
            }
        }
        const QRect ownBefore = record.own;
        record.own = shown ? TreePainter::ownRect(layer, state, m) : QRect();
        if ((scrolledHere || childrenStay) && holdsOnly(layer, state)) {
            // A holder that moved with the scroll, or changed its size, paints nothing itself.
        } else if (shiftedOnly) {
            // One colour before and after: only what the rectangle gained or lost changes.
            addDifference(damaged_, *record.plain, *plain, image_.rect());
            addDifference(damaged_, *plain, *record.plain, image_.rect());
        } else if (keptLeftOf) {
            const QRect both = ownBefore | record.own;
            addDamage(QRect(QPoint(std::max(both.left(), *keptLeftOf), both.top()), both.bottomRight()));
        } else {
            addDamage(ownBefore);
            addDamage(record.own);
        }
        record.plain = plain;
        record.stretch = stretch;
        record.stretchLook = stretchLook;
        record.textPlace = textPlace;
        if (text) {
            record.text = text->string();
            record.textFont = text->font();
        }
        record.colour = state.backgroundColor;
        record.opacity = state.opacity;
        record.z = layer.zPosition();
        layer.markPresented();
    }

    if (structural) {
        std::vector<std::uint64_t> current;
        current.reserve(layer.children_.size());
        for (const auto& child : layer.children_) {
            current.push_back(child->id_);
        }
        for (const auto old : record.children) {
            if (std::find(current.begin(), current.end(), old) == current.end()) {
                forget(old);
            }
        }
        record.children = std::move(current);
    }

    QRect subtree = record.own;
    bool below = false;
    bool within = layer.mask() && TreePainter::animatedWithin(*layer.mask());
    // A mask is not walked: one that moves leaves the subtree no quiet time.
    double quietUntil = within                  ? time
                        : layer.hasAnimations() ? steadyUntil(layer, time, steps_)
                                                : std::numeric_limits<double>::infinity();
    const bool childFlipped = flipped != layer.isGeometryFlipped();  // the layer's own space
    // A child that neither moves nor holds anything that does, with nothing changed beneath it, answers
    // its last rectangle at once: while nothing in this subtree changed, only the moving ones are walked.
    const auto restsAfterWalk = [](const Record& child) {
        return !child.animated && !child.animatedBelow && !child.animatedWithin &&
               child.quietUntil == std::numeric_limits<double>::infinity();
    };
    // The children still stand as the last walk left them: only those that move, and those beneath which
    // something changed since, need a walk.
    const bool childrenKnown = !fresh && !structural && record.movingKnown &&
                               (record.moving.empty() || record.moving.back() < layer.children_.size());
    const bool onlyMoving = childrenKnown && (record.subtree == layer.subtreeRevision_ ||
                                              record.subtree >= layer.changedChildrenSince_);
    const bool forceChildren = structural && !scrolledHere && !childrenStay;
    auto walkChild = [&](Layer& child) -> const Record& {
        const QRect rect = walk(child, childrenToDevice, childFlipped, forceChildren, shown, time);
        const Record& childRecord = *recordOf(child);
        subtree |= rect;
        below = below || childRecord.animated || childRecord.animatedBelow;
        within = within || childRecord.animatedWithin;
        quietUntil = std::min(quietUntil, childRecord.quietUntil);
        return childRecord;
    };
    if (onlyMoving) {
        subtree |= record.restingRect;
        std::erase_if(record.moving, [&](std::uint32_t index) {
            const Record& childRecord = walkChild(*layer.children_[index]);
            if (!restsAfterWalk(childRecord)) {
                return false;
            }
            record.restingRect |= childRecord.subtreeRect;
            return true;
        });
        for (const Layer::ChangedChild& changed : layer.changedChildren_) {
            if (changed.subtree <= record.subtree) {
                continue;
            }
            // A resting child's rectangle may have shrunk: the resting one stays the larger, which only
            // ever repaints a little more.
            const Record& childRecord = walkChild(*changed.child);
            if (restsAfterWalk(childRecord)) {
                record.restingRect |= childRecord.subtreeRect;
                continue;
            }
            const auto at = std::find_if(layer.children_.begin(), layer.children_.end(),
                                         [&](const auto& child) { return child.get() == changed.child; });
            const auto index = static_cast<std::uint32_t>(at - layer.children_.begin());
            const auto place = std::lower_bound(record.moving.begin(), record.moving.end(), index);
            if (place == record.moving.end() || *place != index) {
                record.moving.insert(place, index);
            }
        }
    } else {
        record.moving.clear();
        record.restingRect = QRect();
        for (std::uint32_t index = 0; index < layer.children_.size(); ++index) {
            const Record& childRecord = walkChild(*layer.children_[index]);
            if (restsAfterWalk(childRecord)) {
                record.restingRect |= childRecord.subtreeRect;
            } else {
                record.moving.push_back(index);
            }
        }
        record.movingKnown = true;
    }
    if (shown && TreePainter::castsPictureShadow(layer, state)) {
        // The shadow falls from the whole subtree's picture: any change beneath moves it.
        subtree = TreePainter::withPictureShadow(layer, state, m, subtree);
        if (subtreeChanged || below) {
            addDamage(record.subtreeRect);
            addDamage(subtree);
        }
    }

    for (const auto& running : layer.animations_) {
        if (!std::holds_alternative<FadeTransition>(running.animation.kind)) {
            continue;
        }
        auto [fadeIt, added] = fades_.try_emplace({layer.id_, running.serial});
        Fade& fade = fadeIt->second;
        if (added) {
            // The last frame still holds the old picture.
            fade.area = (record.subtreeRect | subtree) & image_.rect();
            fade.before = image_.copy(fade.area);
            fade.begin = running.begin;
            fade.duration = running.animation.duration;
            fade.timing = running.animation.timing;
        }
        fade.seen = true;
        const double local =
            fade.duration > 0 ? steppedTime(time - fade.begin, steps_.motion) / fade.duration : 1;
        fade.progress = fade.timing.value(local);
        addDamage(fade.area);
    }

    record.subtreeRect = subtree;
    record.revision = layer.revision_;
    record.other = layer.otherRevision_;
    record.structure = layer.structureRevision_;
    record.subtree = layer.subtreeRevision_;
    const bool animatedNow = layer.hasAnimations();
    if (fresh || record.animated != animatedNow || record.animatedWithin != (within || animatedNow)) {
        // The still picture's make-up turns on what moves among the children of the root and of the
        // holders it looks into: a part of a fading cap that stops before the rest changes nothing there.
        const Layer* parent = layer.parent();
        if (fresh || !parent || parent == root_.get() || stillHolder(recordOf(*parent))) {
            motionChanged_ = true;
        }
    }
    record.animated = animatedNow;
    record.animatedBelow = below;
    record.animatedWithin = within || record.animated;
    record.quietFrom = time;
    record.quietUntil = quietUntil;
    record.blendUntil = 0;
    if (layer.fadesAsBlend() && below && shown) {
        if (const auto span = TreePainter::blendSpan(layer)) {
            record.blendUntil = span->begin + span->duration;
            record.blendBegin = span->begin;
            record.blendTiming = span->timing;
            record.blendShown = steppedTime(time - span->begin, steps_.ofColour(span->duration));
        }
    }
    return subtree;
}

std::optional<double> Compositor::nextKeyTime(const Animation& animation, double local) {
    const auto* keyframes = std::get_if<KeyframeAnimation>(&animation.kind);
    const std::size_t n = keyframes ? keyframes->values.size() : 0;
    if (n == 0 || !(animation.duration > 0) || !(animation.timing == TimingFunction::linear())) {
        return std::nullopt;
    }
    const double duration = animation.duration;
    const double repetition = std::floor(local / duration);
    const double progress = (local - repetition * duration) / duration;
    // The value holds until the next key time before the first key, after the last, in a discrete
    // animation, and in a segment between two equal values (a wave's hold); each repetition starts again
    // from the first.
    if (progress < keyframes->keyTime(0)) {
        return (repetition + keyframes->keyTime(0)) * duration;
    }
    const std::size_t segment = keyframes->segmentAt(progress);
    if (segment + 1 >= n) {
        return (repetition + 1) * duration;
    }
    if (keyframes->discrete || keyframes->values[segment] == keyframes->values[segment + 1]) {
        return (repetition + keyframes->keyTime(segment + 1)) * duration;
    }
    return std::nullopt;
}

double Compositor::steadyUntil(const Layer& layer, double time, const AnimationSteps& steps) {
    double until = std::numeric_limits<double>::infinity();
    for (const auto& running : layer.animations_) {
        const double step = steps.of(running.animation);
        // Without steps an animation moves at any moment; a cross-fade's old picture is kept by the walk
        // that sees it each frame.
        if (!(step > 0) || std::holds_alternative<FadeTransition>(running.animation.kind)) {
            return time;
        }
        const double elapsed = time - running.begin;
        if (elapsed < 0) {
            // Nothing shows of it before it begins.
            until = std::min(until, running.begin);
            continue;
        }
        // A little before the next whole step (as steppedTime counts them), so that rounding never
        // makes it late; a held value (a caret's blink) until the step that reaches its next key time.
        double next = nextStep(elapsed, step);
        if (const auto change = nextKeyTime(running.animation, steppedTime(elapsed, step))) {
            next = std::max(next, std::ceil(*change / step - 1e-9));
        }
        until = std::min({until, justBefore(running.begin, next, step), running.end});
    }
    return until;
}

void Compositor::dropPictures() {
    image_ = QImage();
    still_ = {};
    keptPaints_.clear();
    keptOps_.clear();
    fades_.clear();
    blendEnds_.clear();
    blendSteps_.clear();
    drawList_.clear();
    scrolled_.reset();
    root_->releaseParts();
    root_->isolated_ = {};
}

Frame Compositor::paint(double time, const QRegion& extra) {
    if (image_.isNull()) {
        setSize(size_, scale_);
    }
    const bool wasResting = !animating_ && fades_.empty();
    damage(time);
    // What the end of a retired animation changes (a released cap dropping back among its neighbours)
    // belongs in the frame that shows that end.
    if (runEndChanges(scene_->transactions())) {
        damage(time);
    }
    KeyStages::mark(KeyStage::tree);
    const QRegion exposed = extra & QRegion(image_.rect());
    pending_ += exposed;
    otherPending_ += exposed;
    Frame frame{std::exchange(pending_, QRegion()), animating_ || !fades_.empty(),
                std::exchange(scrolled_, {})};
    QRegion engine = std::exchange(otherPending_, QRegion());
    const std::vector<BlendStep> steps = std::exchange(blendSteps_, {});
    if (frame.damage.isEmpty()) {
        return frame;
    }
    // A step alone in its area this frame is mixed from its fade's ends; the others, and steps whose
    // areas meet, go through the engine with the rest of the damage.
    std::vector<const BlendStep*> mixed;
    for (const BlendStep& step : steps) {
        const bool alone = fades_.empty() && !engine.intersects(step.rect) &&
                           std::none_of(steps.begin(), steps.end(), [&](const BlendStep& other) {
                               return other.id != step.id && other.rect.intersects(step.rect);
                           });
        if (alone) {
            mixed.push_back(&step);
        } else {
            engine += step.rect;
        }
    }
    // Ends hold while nothing else changes in their area and their fade runs.
    std::erase_if(blendEnds_, [&](const auto& entry) {
        const BlendEnds& ends = entry.second;
        const auto step = std::find_if(mixed.begin(), mixed.end(),
                                       [&](const BlendStep* s) { return s->id == entry.first; });
        if (step == mixed.end()) {
            return time >= ends.end || frame.damage.intersects(ends.area);
        }
        return ends.area != (*step)->rect || ends.begin != (*step)->span.begin;
    });
    if (!engine.isEmpty()) {
        paintEngine(engine, time, wasResting);
    }
    for (const BlendStep* step : mixed) {
        auto it = blendEnds_.find(step->id);
        if (it == blendEnds_.end()) {
            it = blendEnds_.emplace(step->id, makeEnds(*step, time)).first;
        }
        const BlendEnds& ends = it->second;
        if (!ends.mixes) {
            paintEngine(step->rect, time, false);
            continue;
        }
        const double progress = std::clamp(TreePainter::blendProgress(step->span, time, steps_), 0.0, 1.0);
        mixPictures(ends.from, ends.to, static_cast<int>(std::lround(progress * 65536)),
                    QRect(QPoint(0, 0), ends.area.size()), image_, ends.area.topLeft());
        ++mixedSteps_;
    }
    KeyStages::mark(KeyStage::painted);
    return frame;
}

void Compositor::paintEngine(const QRegion& region, double time, bool wasResting, const Layer* blendAt,
                             double progress) {
    // A change to a tree at rest (a key pressed on a still board) is painted whole within its damage and
    // shown first: the still picture takes its new make-up once the frame is out (see presented()).
    bool still = false;
    bool atRest = false;
    if (wasResting && !still_.children.empty() && !stillHolds()) {
        stillDue_ = time;
        atRest = fades_.empty() && blendAt == nullptr;
    } else {
        still = updateStill(time, region);
    }
    // A change that repaints much of the picture (a new look) leaves the pixels kept of the old one
    // without a use.
    const QRect bounds = region.boundingRect();
    if (qint64(bounds.width()) * bounds.height() * 4 > qint64(image_.width()) * image_.height()) {
        keptPaints_.clear();
        atRest = false;
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    record(painter, region, time, still ? Part::aboveStill : Part::all, blendAt, progress);
    const auto base = [&](const QRect& band) {
        if (still) {
            painter.drawImage(band.topLeft(), still_.image, band);
        } else {
            painter.fillRect(band, background_.value_or(QColor(Qt::transparent)));
        }
    };
    if (!atRest) {
        paintRegion(painter, region, drawList_, base);
    } else {
        // Over the background alone, a rectangle's pixels follow from the operations that reach it.
        const std::function<void(const QRect&)> under = [&](const QRect& part) { inRows(part, base); };
        for (const QRect& rect : region) {
            std::vector<OpKey> ops = keysReaching(rect);
            const auto kept = std::find_if(keptPaints_.begin(), keptPaints_.end(),
                                           [&](const KeptPaint& paint) { return paint.rect == rect; });
            if (kept != keptPaints_.end() && kept->ops == ops) {
                const auto rowBytes = std::size_t(rect.width()) * sizeof(QRgb);
                for (int y = 0; y < rect.height(); ++y) {
                    std::memcpy(image_.scanLine(rect.top() + y) + std::size_t(rect.left()) * sizeof(QRgb),
                                kept->pixels.constScanLine(y), rowBytes);
                }
                kept->used = ++keptPaintUses_;
                ++keptPaintsCount_;
                continue;
            }
            painter.setWorldTransform(QTransform());
            painter.setOpacity(1);
            painter.setClipRect(rect);
            drawList_.replay(painter, rect, under);
            // A change that starts something moving (a release's fade) does not come back as it was.
            if (!animating_) {
                keepPaint(rect, std::move(ops));
            }
        }
    }
    // Each old picture is drawn only where the frame repaints, part by part.
    painter.setClipping(false);
    for (const auto& [key, fade] : fades_) {
        if (fade.progress < 1 && !fade.before.isNull()) {
            painter.setWorldTransform(QTransform());
            painter.setOpacity(1 - fade.progress);
            for (const QRect& rect : region) {
                inRows(fade.area & rect, [&](const QRect& band) {
                    painter.drawImage(band.topLeft(), fade.before, band.translated(-fade.area.topLeft()));
                });
            }
        }
    }
    // Its pictures go now, not with the next frame's.
    drawList_.clear();
}

namespace {

// What the pixels kept of changes at rest may take at most, and one rectangle of them: a letter's press at
// scale 1 takes about 11 KiB (a whole board's caps about 0.9 MiB), at scale 2 four times that.
constexpr qsizetype keptPaintBudget = 1024 * 1024;
constexpr qsizetype keptPaintLargest = keptPaintBudget / 8;

}  // namespace

namespace {

// Exactly equal, not within the toolkit's fuzz: the same pixels follow only from the same numbers.
bool same(const QTransform& a, const QTransform& b) {
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21() &&
           a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32() &&
           a.m33() == b.m33();
}

bool same(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

}  // namespace

bool Compositor::OpKey::operator==(const OpKey& other) const {
    return kind == other.kind && smooth == other.smooth && same(transform, other.transform) &&
           opacity == other.opacity && image == other.image && imageSize == other.imageSize &&
           second == other.second && secondSize == other.secondSize && weight == other.weight &&
           same(rect, other.rect) && at == other.at && radius == other.radius && width == other.width &&
           colour == other.colour && std::equal(std::begin(stretch), std::end(stretch), other.stretch) &&
           maskAt == other.maskAt && reach == other.reach;
}

std::vector<Compositor::OpKey> Compositor::keysReaching(const QRect& rect) const {
    std::vector<OpKey> keys;
    for (const DrawList::Op& op : drawList_.ops()) {
        // As the replay takes them.
        const QRect& reach = op.reach;
        if (reach.left() > rect.right() || reach.right() < rect.left() || reach.top() > rect.bottom() ||
            reach.bottom() < rect.top() || (reach & rect).isEmpty()) {
            continue;
        }
        OpKey key;
        key.kind = op.kind;
        key.smooth = op.smooth;
        key.transform = op.transform;
        key.opacity = op.opacity;
        // A picture's key changes with any change to its pixels, and is never taken again by another.
        key.image = op.image.isNull() ? 0 : op.image.cacheKey();
        key.imageSize = op.image.size();
        key.second = op.second.isNull() ? 0 : op.second.cacheKey();
        key.secondSize = op.second.size();
        key.weight = op.weight;
        key.rect = op.rect;
        key.at = op.at;
        key.radius = op.radius;
        key.width = op.width;
        key.colour = op.colour.rgba64();
        key.stretch[0] = op.stretchX.first;
        key.stretch[1] = op.stretchX.last;
        key.stretch[2] = op.stretchY.first;
        key.stretch[3] = op.stretchY.last;
        key.stretch[4] = op.maskStretch.first;
        key.stretch[5] = op.maskStretch.last;
        key.maskAt = op.maskAt;
        key.reach = op.reach;
        keys.push_back(key);
    }
    return keys;
}

qsizetype Compositor::keptPaintBytes() const {
    qsizetype bytes = 0;
    for (const KeptPaint& paint : keptPaints_) {
        bytes += paint.pixels.sizeInBytes();
    }
    return bytes;
}

void Compositor::keepPaint(const QRect& rect, std::vector<OpKey> ops) {
    const qsizetype bytes = qsizetype(rect.width()) * rect.height() * qsizetype(sizeof(QRgb));
    std::erase_if(keptPaints_, [&](const KeptPaint& paint) { return paint.rect == rect; });
    if (bytes > keptPaintLargest || ops.empty()) {
        return;
    }
    // The longest unused go first.
    qsizetype total = keptPaintBytes();
    while (!keptPaints_.empty() && total + bytes > keptPaintBudget) {
        const auto oldest =
            std::min_element(keptPaints_.begin(), keptPaints_.end(),
                             [](const KeptPaint& a, const KeptPaint& b) { return a.used < b.used; });
        total -= oldest->pixels.sizeInBytes();
        keptPaints_.erase(oldest);
    }
    keptPaints_.push_back({rect, std::move(ops), image_.copy(rect), ++keptPaintUses_});
}

Compositor::BlendEnds Compositor::makeEnds(const BlendStep& step, double time) {
    BlendEnds ends{step.rect, step.span.begin, step.span.begin + step.span.duration, {}, {}, true};
    paintEngine(step.rect, time, false, step.layer, 1);
    ends.to = image_.copy(step.rect);
    paintEngine(step.rect, time, false, step.layer, 0);
    ends.from = image_.copy(step.rect);
    // A look whose middle is not the blend of its ends is drawn part by part, and so must its steps be.
    const auto& kept = step.layer->blend_;
    ends.mixes = kept && kept->checked && kept->blends && kept->begin == step.span.begin;
    return ends;
}

// A child's operations hold while neither its branch nor the root changed, it is drawn from the same
// place, and the walk has found it at rest since they were drawn (the same quiet spell: a fading cap
// between two steps, a still neighbour).
class Compositor::Kept final : public KeptOps {
public:
    Kept(Compositor& compositor, double time) : compositor_(compositor), time_(time) {}

    const std::vector<DrawList::Op>* find(const Layer& child, const Place& place) override {
        const auto it = compositor_.keptOps_.find(child.id_);
        if (it == compositor_.keptOps_.end()) {
            return nullptr;
        }
        const Record* record = quiet(child);
        const KeptChild& kept = it->second;
        if (record && kept.subtree == child.subtreeRevision_ && kept.quietFrom == record->quietFrom &&
            kept.rootRevision == compositor_.root_->revision_ && kept.place == place) {
            return &kept.ops;
        }
        // Its pictures go now.
        compositor_.keptOps_.erase(it);
        return nullptr;
    }
    bool lasts(const Layer& child) const override { return quiet(child) != nullptr; }
    void keep(const Layer& child, const Place& place, std::vector<DrawList::Op> ops) override {
        const Record* record = quiet(child);
        compositor_.keptOps_[child.id_] = {child.subtreeRevision_, compositor_.root_->revision_,
                                           record ? record->quietFrom : 0, place, std::move(ops)};
    }

private:
    // The child's record when its branch rests beyond this frame under a root that does not move. A
    // holder the still picture looks into draws part of its branch in each painting: it keeps nothing.
    const Record* quiet(const Layer& child) const {
        if (compositor_.root_->hasAnimations()) {
            return nullptr;
        }
        const Record* record = compositor_.recordOf(child);
        if (!record || compositor_.stillHolder(record) || !(time_ < record->quietUntil) ||
            record->subtree != child.subtreeRevision_) {
            return nullptr;
        }
        return record;
    }

    Compositor& compositor_;
    double time_;
};

void Compositor::record(QPainter& painter, const QRegion& region, double time, Part part,
                        const Layer* blendAt, double progress) {
    drawList_.clear();
    if (!root_) {
        return;
    }
    Kept kept(*this, time);
    TreePainter::Options options;
    options.time = time;
    options.steps = steps_;
    options.area = region.boundingRect();
    options.inView = [&](const Layer& layer) {
        const Record* record = recordOf(layer);
        // Holders opened for the still picture paint nothing themselves: both parts go through them.
        if (part != Part::all && layer.parent() &&
            (layer.parent() == root_.get() || stillHolder(recordOf(*layer.parent()))) &&
            !stillHolder(record) && inStill(record) != (part == Part::still)) {
            return false;
        }
        return !record || region.intersects(record->subtreeRect);
    };
    if (part == Part::aboveStill) {
        options.childrenInView = [&](const Layer& layer) -> const std::vector<const Layer*>* {
            const Record* record = recordOf(layer);
            return record && still_.mark != 0 && record->aboveMark == still_.mark ? &record->above : nullptr;
        };
    }
    options.record = &drawList_;
    // What a child draws at a fade's end is not what it draws at the frame's time: nothing is kept.
    options.kept = blendAt ? nullptr : &kept;
    options.blendFades = blendsFades_;
    options.blendAt = blendAt;
    options.blendAtProgress = progress;
    TreePainter(painter, std::move(options)).paint(*root_, hostToDevice(), false);
}

namespace {

// Calls `visit` with each child of `parent` in paint order (by z position, ties in tree order) until it
// answers false; answers whether it went through them all.
template <typename F>
bool inPaintOrder(const Layer& parent, F&& visit) {
    std::optional<double> z = std::nullopt;
    for (const auto& child : parent.children()) {
        z = z ? std::min(*z, child->zPosition()) : child->zPosition();
    }
    while (z) {
        std::optional<double> next;
        for (const auto& child : parent.children()) {
            const double at = child->zPosition();
            if (at > *z) {
                next = next ? std::min(*next, at) : at;
            } else if (at == *z && !visit(*child)) {
                return false;
            }
        }
        z = next;
    }
    return true;
}

}  // namespace

bool Compositor::movesWithin(const Layer& layer) const {
    const Record* record = recordOf(layer);
    return record ? record->animatedWithin : TreePainter::animatedWithin(layer);
}

bool Compositor::opensUp(const Layer& layer, double time) const {
    return !layer.children_.empty() && !layer.hasAnimations() &&
           holdsOnly(layer, layer.stateAt(time, steps_));
}

bool Compositor::worthOpening(const Layer& holder, double time) const {
    // Something shown is still before the first child that moves, or that child is worth opening in
    // turn: a pressed cap, whose every part moves, is not.
    bool worth = false;
    inPaintOrder(holder, [&](const Layer& child) {
        if (movesWithin(child)) {
            worth = opensUp(child, time) && worthOpening(child, time);
            return false;
        }
        worth = !child.isHidden();
        return !worth;
    });
    return worth;
}

bool Compositor::leadingStill(const Layer& parent, double time, std::size_t depth,
                              std::vector<StillChild>& children, std::vector<const Layer*>& holderLayers,
                              std::vector<StillHolder>& holders) const {
    return inPaintOrder(parent, [&](const Layer& child) {
        // A holder is opened where something beneath it moves, and stays open while it holds, so that
        // the picture does not change its make-up between one key and the next.
        const bool open = depth < still_.holders.size() && still_.holders[depth].id == child.id_;
        const bool moves = movesWithin(child);
        if (holders.size() == depth && (open || (moves && worthOpening(child, time))) &&
            opensUp(child, time)) {
            holders.push_back({child.id_, child.revision_});
            holderLayers.push_back(&child);
            return leadingStill(child, time, depth + 1, children, holderLayers, holders);
        }
        if (moves) {
            return false;
        }
        const Record* record = recordOf(child);
        children.push_back(
            {child.id_, child.subtreeRevision_, record ? record->subtreeRect : QRect(), record});
        return true;
    });
}

namespace {

// The one child whose place differs between two orders of the same children, if that is all that
// differs: the first where they part, taken out of both, leaves them the same.
std::optional<std::uint64_t> movedAlone(const std::vector<std::uint64_t>& before,
                                        const std::vector<std::uint64_t>& now) {
    const auto parted = std::mismatch(before.begin(), before.end(), now.begin(), now.end());
    if (parted.first == before.end()) {
        return std::nullopt;
    }
    const auto sameWithout = [&](std::uint64_t id) {
        auto a = before.begin();
        auto b = now.begin();
        while (true) {
            a = std::find_if(a, before.end(), [&](std::uint64_t x) { return x != id; });
            b = std::find_if(b, now.end(), [&](std::uint64_t x) { return x != id; });
            if (a == before.end() || b == now.end()) {
                return a == before.end() && b == now.end();
            }
            if (*a++ != *b++) {
                return false;
            }
        }
    };
    for (const std::uint64_t candidate : {*parted.first, *parted.second}) {
        if (sameWithout(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace

bool Compositor::stillHolds() const {
    return !still_.children.empty() && !motionChanged_ && still_.rootSubtree == root_->subtreeRevision_ &&
           still_.image.size() == image_.size();
}

bool Compositor::updateStill(double time, const QRegion& needed) {
    stillDue_.reset();
    if (!keepsStill_ || !root_ || !holdsOnly(*root_, root_->stateAt(time, steps_))) {
        still_ = {};
        return false;
    }
    if (stillHolds()) {
        // Nothing changed and nothing started or stopped moving (a cap's fade between two steps): the
        // picture holds the same layers as they were.
        const QRegion due = still_.stale & withUnpatched(needed);
        if (!due.isEmpty()) {
            still_.stale -= paintStill(due, time);
            keepPatches();
        }
        return true;
    }
    motionChanged_ = false;
    still_.rootSubtree = root_->subtreeRevision_;
    // The leading layers in paint order until the first that moves, looking into the plain holders on
    // the way to it (the board's caps lie a few holders below the root).
    std::vector<StillChild> children;
    children.reserve(still_.children.size() + 4);
    std::vector<StillHolder> holders;
    std::vector<const Layer*> holderLayers;
    leadingStill(*root_, time, 0, children, holderLayers, holders);
    if (children.empty()) {
        still_ = {};
        return false;
    }

    // Where the picture no longer holds: children that joined or left it, or changed, before and after.
    QRegion stale;
    const bool sameChildren =
        children.size() == still_.children.size() &&
        std::equal(children.begin(), children.end(), still_.children.begin(),
                   [](const StillChild& a, const StillChild& b) { return a.id == b.id; });
    // The children that left the picture, whose records lose their marks; all are marked anew when not
    // known (a picture made again).
    bool markAll = still_.mark == 0;
    std::vector<std::uint64_t> left;
    // Where the children that left lay, put back from their patches where those hold; with what the
    // picture showed there and the children it showed.
    std::vector<Still::Unpatched> leftAreas;
    if (still_.image.size() != image_.size()) {
        still_.image = QImage(image_.size(), QImage::Format_ARGB32_Premultiplied);
        stale = QRegion(image_.rect());
        markAll = true;
    } else if (still_.rootRevision != root_->revision_ || still_.holders != holders) {
        stale = QRegion(image_.rect());
        markAll = true;
    } else if (sameChildren) {
        // The usual frame: the same children as before, some of them changed.
        for (std::size_t i = 0; i < children.size(); ++i) {
            const StillChild& was = still_.children[i];
            if (was.subtree != children[i].subtree || was.rect != children[i].rect) {
                stale += was.rect;
                stale += children[i].rect;
            }
        }
    } else {
        // A cap pressed or let go comes here, frame after frame while typing: the children are looked up
        // in sorted lists, which cost two allocations where sets of a hundred nodes cost two hundred.
        std::vector<std::pair<std::uint64_t, const StillChild*>> before;
        before.reserve(still_.children.size());
        for (const StillChild& child : still_.children) {
            before.emplace_back(child.id, &child);
        }
        std::sort(before.begin(), before.end());
        std::vector<std::uint64_t> now;
        now.reserve(children.size());
        std::vector<std::uint64_t> keptNow;
        keptNow.reserve(children.size());
        for (const StillChild& child : children) {
            now.push_back(child.id);
            const auto it =
                std::lower_bound(before.begin(), before.end(), child.id,
                                 [](const auto& entry, std::uint64_t id) { return entry.first < id; });
            if (it == before.end() || it->first != child.id) {
                stale += child.rect;
                continue;
            }
            keptNow.push_back(child.id);
            if (it->second->subtree != child.subtree || it->second->rect != child.rect) {
                stale += it->second->rect;
                stale += child.rect;
            }
        }
        std::sort(now.begin(), now.end());
        std::vector<std::uint64_t> keptBefore;
        keptBefore.reserve(keptNow.size());
        for (const StillChild& child : still_.children) {
            if (!std::binary_search(now.begin(), now.end(), child.id)) {
                left.push_back(child.id);
                const QRect area = child.rect & image_.rect();
                const std::optional<std::size_t> shown = stillShows(area);
                std::vector<StillChild> there;
                if (shown) {
                    there = around(still_.children, area);
                    std::erase_if(there, [&](const StillChild& c) { return c.id == child.id; });
                }
                leftAreas.push_back({child.id, area, shown, std::move(there)});
            } else {
                keptBefore.push_back(child.id);
            }
        }
        if (keptBefore != keptNow) {
            // A child painted in another place among the others (a cap pressed, raised above its row)
            // changes the picture only where it lies; any other change of order makes it again.
            if (const auto moved = movedAlone(keptBefore, keptNow)) {
                const auto it =
                    std::lower_bound(before.begin(), before.end(), *moved,
                                     [](const auto& entry, std::uint64_t id) { return entry.first < id; });
                stale += it->second->rect;
                for (const StillChild& child : children) {
                    if (child.id == *moved) {
                        stale += child.rect;
                    }
                }
            } else {
                stale = QRegion(image_.rect());
                leftAreas.clear();
            }
        }
    }
    if (stale == QRegion(image_.rect())) {
        // Painted anew all over: what the patches show may no longer hold.
        still_.patches.clear();
        still_.unpatched.clear();
    }
    still_.rootRevision = root_->revision_;
    still_.children = std::move(children);
    still_.holders = std::move(holders);
    // Only the records whose part changed are written (a pressed cap leaving the picture, its neighbours
    // staying): each write is a cache line a cold frame pays for. A child is checked rather than assumed
    // marked, since a layer taken out and put back has a new record.
    if (markAll) {
        still_.mark = ++stillMarks_;
    }
    const auto mark = [&](const Record* record, bool holder) {
        if (record && (record->stillMark != still_.mark || record->inStill == holder ||
                       record->stillHolder != holder)) {
            record->stillMark = still_.mark;
            record->inStill = !holder;
            record->stillHolder = holder;
        }
    };
    for (const std::uint64_t id : left) {
        if (const auto it = records_.find(id); it != records_.end() && it->second.stillMark == still_.mark) {
            it->second.inStill = false;
        }
    }
    for (StillChild& child : still_.children) {
        mark(std::exchange(child.record, nullptr), false);
    }
    const auto keepAbove = [&](const Layer& holder) {
        const Record* record = recordOf(holder);
        if (!record) {
            return;
        }
        record->aboveMark = still_.mark;
        record->above.clear();
        inPaintOrder(holder, [&](const Layer& child) {
            if (!inStill(recordOf(child))) {
                record->above.push_back(&child);
            }
            return true;
        });
    };
    for (const Layer* holder : holderLayers) {
        mark(recordOf(*holder), true);
    }
    // What paints above the picture in the root and in each holder it looks into, so that a frame goes
    // only through those.
    for (const Layer* holder : holderLayers) {
        keepAbove(*holder);
    }
    keepAbove(*root_);
    for (auto& [id, area, shownWith, aroundBefore] : leftAreas) {
        if (!putPatch(id, area, shownWith)) {
            stale += area;
            still_.unpatched.push_back({id, area, shownWith, std::move(aroundBefore)});
        }
    }
    // Only what this frame copies from the picture is brought up to date: the rest may go stale again
    // before any frame needs it (a cap leaving the still part and coming back when its fade ends). A
    // picture stale all over is brought up to date a frame's damage at a time, which leaves it in many
    // pieces for a while.
    still_.stale += stale & QRegion(image_.rect());
    if (still_.stale.rectCount() > staleRects) {
        still_.stale = QRegion(still_.stale.boundingRect());
    }
    const QRegion due = still_.stale & withUnpatched(needed);
    if (!due.isEmpty()) {
        still_.stale -= paintStill(due, time);
    }
    keepPatches();
    return true;
}

QRegion Compositor::withUnpatched(const QRegion& needed) const {
    // A frame that needs part of the place a child left paints all of it, a little more than it needs,
    // so that the place's patch can be taken.
    QRegion area = needed;
    for (const Still::Unpatched& entry : still_.unpatched) {
        if (needed.intersects(entry.rect)) {
            area += entry.rect;
        }
    }
    return area;
}

std::vector<Compositor::StillChild> Compositor::around(const std::vector<StillChild>& children,
                                                       const QRect& rect) {
    std::vector<StillChild> there;
    for (const StillChild& child : children) {
        if (child.rect.intersects(rect)) {
            there.push_back({child.id, child.subtree, child.rect, nullptr});
        }
    }
    return there;
}

std::optional<std::size_t> Compositor::stillShows(const QRect& rect) const {
    if (rect.isEmpty() || still_.stale.intersects(rect) || still_.image.size() != image_.size()) {
        return std::nullopt;
    }
    std::size_t hash = 0;
    const auto row = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        hash = qHashBits(still_.image.constScanLine(y) + static_cast<std::ptrdiff_t>(rect.left()) * 4, row,
                         hash);
    }
    return hash;
}

bool Compositor::sameAround(const std::vector<StillChild>& a, const std::vector<StillChild>& b,
                            bool revisions) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const StillChild& x, const StillChild& y) {
        return x.id == y.id && x.rect == y.rect && (!revisions || x.subtree == y.subtree);
    });
}

void Compositor::keepPatches() {
    // A picture rarely holds more patches than a board has caps.
    constexpr std::size_t patchLimit = 256;
    constexpr std::size_t unpatchedLimit = 64;
    if (still_.unpatched.size() > unpatchedLimit) {
        still_.unpatched.erase(still_.unpatched.begin(),
                               still_.unpatched.end() - static_cast<std::ptrdiff_t>(unpatchedLimit));
    }
    std::erase_if(still_.unpatched, [&](const Still::Unpatched& entry) {
        const auto& [id, rect, shownWith, aroundBefore] = entry;
        if (rect.isEmpty()) {
            return true;
        }
        // Back in the picture before its place was painted without it: nothing to keep.
        if (const auto it = records_.find(id); it != records_.end() && inStill(&it->second)) {
            return true;
        }
        if (still_.stale.intersects(rect)) {
            return false;
        }
        if (still_.patches.size() >= patchLimit) {
            still_.patches.clear();
        }
        std::vector<StillChild> there = around(still_.children, rect);
        // What the place showed with the child holds for the patch only if the same children lay there.
        const bool sameThen = shownWith && sameAround(there, aroundBefore, true);
        still_.patches.insert_or_assign(id, Still::Patch{rect, still_.image.copy(rect), std::move(there),
                                                         sameThen ? shownWith : std::nullopt});
        return true;
    });
}

bool Compositor::putPatch(std::uint64_t id, const QRect& rect, std::optional<std::size_t> shownWith) {
    const auto it = still_.patches.find(id);
    if (it == still_.patches.end() || rect.isEmpty()) {
        return false;
    }
    const Still::Patch& patch = it->second;
    if (patch.rect != rect) {
        return false;
    }
    const std::vector<StillChild> there = around(still_.children, rect);
    const bool holds = sameAround(there, patch.around, true) ||
                       (shownWith && shownWith == patch.shownWith && sameAround(there, patch.around, false));
    if (!holds) {
        return false;
    }
    const auto row = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
    for (int y = 0; y < rect.height(); ++y) {
        std::memcpy(still_.image.scanLine(rect.top() + y) + static_cast<std::ptrdiff_t>(rect.left()) * 4,
                    patch.pixels.constScanLine(y), row);
    }
    still_.stale -= rect;
    ++patchedLeaves_;
    return true;
}

QRegion Compositor::paintStill(const QRegion& region, double time) {
    QPainter painter(&still_.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Many small rectangles cost more to clip against than the area between them.
    const QRegion area = region.rectCount() > 32 ? QRegion(region.boundingRect()) : region;
    record(painter, area, time, Part::still);
    paintRegion(painter, area, drawList_, [&](const QRect& band) {
        painter.fillRect(band, background_.value_or(QColor(Qt::transparent)));
    });
    drawList_.clear();
    return area;
}

double Compositor::steadyUntil() const {
    const Record* record = root_ ? recordOf(*root_) : nullptr;
    return record ? record->quietUntil : 0;
}

void Compositor::settle(double time) {
    settling_ = true;
    damage(time);
    settling_ = false;
}

void Compositor::presented() {
    if (stillDue_) {
        // Nothing is painted into the picture yet: the next frame paints what it needs of it.
        updateStill(*stillDue_, QRegion());
    }
    auto finished = std::move(finished_);
    finished_.clear();
    for (auto& stop : finished) {
        stop();
    }
    scene_->transactions().framePresented();
}

QPointF Compositor::toLayer(const QPointF& windowPoint, const Layer& layer) const {
    const QPointF host(windowPoint.x(), image_.height() / scale_ - windowPoint.y());
    return layer.toRootSpace().inverted().map(host);
}

QPointF Compositor::toWindow(const QPointF& layerPoint, const Layer& layer) const {
    const QPointF host = layer.toRootSpace().map(layerPoint);
    return {host.x(), image_.height() / scale_ - host.y()};
}

}  // namespace orvanta::gfx
