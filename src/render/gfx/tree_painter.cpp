#include "render/gfx/tree_painter.h"

#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "render/gfx/blend.h"
#include "render/gfx/blur.h"
#include "render/gfx/fill_cache.h"
#include "render/gfx/kept_picture_painter.h"
#include "render/gfx/opaque_area.h"
#include "render/gfx/shadow_cache.h"
#include "render/gfx/shared_pictures.h"

namespace orvanta::gfx {

namespace {

// Antialiased edges reach a little past the geometry.
constexpr int edgeRoom = 2;
// Bytes a layer keeps of its drawing in earlier foreground colours: all the steps of a legend's fade
// at scale 1, a third of them at scale 2.
constexpr qsizetype earlierColoursBudget = 32 * 1024;
// No single cached picture grows past this many pixels a side.
constexpr int largestRaster = 8192;
// Nor a shadow's stretched picture past this many pixels: a cap's, even the space bar's at twice the scale.
constexpr qint64 largestStretched = 512 * 160;

QImage shareIf(const Layer& layer, QImage picture) {
    return layer.sharesPictures() ? SharedPictures::share(std::move(picture)) : picture;
}

bool paints(const QColor& colour) {
    return colour.isValid() && colour.alpha() > 0;
}

double unit(double value) {
    return std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0);
}

double deviceScale(const QTransform& m) {
    return std::sqrt(std::abs(m.determinant()));
}

bool castsShadow(const Layer& layer, const Animatables& state) {
    return state.shadowOpacity > 0 && paints(layer.shadowColor());
}

QRect toDevice(const QTransform& m, const QRectF& local) {
    if (local.isNull()) {
        return {};
    }
    return m.mapRect(local).toAlignedRect().adjusted(-edgeRoom, -edgeRoom, edgeRoom, edgeRoom);
}

QRect pixelRect(const QRectF& r) {
    const int left = static_cast<int>(std::floor(r.left()));
    const int top = static_cast<int>(std::floor(r.top()));
    const int right = static_cast<int>(std::ceil(r.right()));
    const int bottom = static_cast<int>(std::ceil(r.bottom()));
    return QRect(QPoint(left, top),
                 QSize(std::min(right - left, largestRaster), std::min(bottom - top, largestRaster)));
}

void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

// The raster engine spreads a fill over a thread pool, and waits for it, once it has about a hundred
// spans (rows, or pieces of rows); a transformed picture makes one span per row of the whole picture,
// however little of it the clip lets through. So a picture is drawn only as far as it can reach the
// clip, and a large target is painted in bands of rows: every fill stays on the painting thread. A
// translucent shape makes three spans a row or more (its antialiased edges and its middle): bands of 32
// rows of the pill's glass still went to the pool.
constexpr int bandRows = 16;
// A picture drawn pixel for pixel makes a single span a row: bands of it may be taller.
constexpr int copyRows = 64;
// Source pixels kept around the visible part, so that smoothing and edge antialiasing see the same
// neighbours as for the whole picture.
constexpr int sourceMargin = 8;

// Draws `image` at the origin of the painter's world transform, the part that can reach the clip.
void drawVisible(QPainter& painter, const QImage& image) {
    const QRectF visible = painter.hasClipping()
                               ? painter.clipBoundingRect()
                               : painter.worldTransform().inverted().mapRect(
                                     QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    const QRect source =
        visible.toAlignedRect().adjusted(-sourceMargin, -sourceMargin, sourceMargin, sourceMargin) &
        image.rect();
    if (source.isEmpty()) {
        return;
    }
    if (source == image.rect()) {
        painter.drawImage(0, 0, image);
        return;
    }
    painter.drawImage(QRectF(source), image, QRectF(source));
}

DrawList::Op picture(const QImage& image, const QTransform& transform, double opacity) {
    DrawList::Op op;
    op.kind = DrawList::Op::Kind::picture;
    op.image = image;
    op.transform = transform;
    op.opacity = opacity;
    return op;
}

// The part `area` of a picture whose top-left pixel goes at `at`.
DrawList::Op devicePicture(QImage image, const QPoint& at, const QRect& area, double opacity) {
    DrawList::Op op;
    op.kind = DrawList::Op::Kind::device;
    op.image = std::move(image);
    op.at = at;
    op.reach = area & QRect(at, op.image.size());
    op.opacity = opacity;
    return op;
}

// Calls `paint` once per band of rows of `area` (device pixels), clipped to it.
template <typename F>
void inBands(QPainter& painter, const QRect& area, F&& paint) {
    if (area.height() <= bandRows) {
        paint();
        return;
    }
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        painter.save();
        painter.setClipRect(
            QRect(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top)),
            Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

QImage blankImage(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QTransform uprightToLocal(bool flipped, const QRectF& b) {
    if (flipped) {
        return QTransform::fromTranslate(b.x(), b.y());
    }
    return QTransform(1, 0, 0, -1, b.x(), b.y() + b.height());
}

// Where a layer's own drawing (`extent`, in the layer's space) lies in pixels of its contents scale,
// before it is moved to its raster's origin.
struct RasterGrid {
    QTransform localToUpright;
    QRect pixels;
};

RasterGrid rasterGrid(const QRectF& extent, const QRectF& bounds, double scale, bool flipped) {
    const QTransform localToUpright =
        uprightToLocal(flipped, bounds).inverted() * QTransform::fromScale(scale, scale);
    return {localToUpright, pixelRect(localToUpright.mapRect(extent))};
}

QRectF placed(const QImage& image, const QSizeF& box, ContentsGravity gravity) {
    if (gravity == ContentsGravity::resize || image.width() <= 0 || image.height() <= 0) {
        return QRectF(QPointF(0, 0), box);
    }
    const double scale = std::min(box.width() / image.width(), box.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    return QRectF(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
}

// Children in paint order: by z position, ties in tree order. A tree holds few z positions (a lit cap
// stands above the rest): a pass per position costs less than sorting for every band of every frame.
template <typename F>
void forEachChild(const Layer& layer, F&& f) {
    const auto& children = layer.children();
    if (children.empty()) {
        return;
    }
    constexpr int passLimit = 4;
    double z = children.front()->zPosition();
    for (const auto& child : children) {
        z = std::min(z, child->zPosition());
    }
    for (int pass = 0; pass < passLimit; ++pass) {
        std::optional<double> next;
        for (const auto& child : children) {
            const double at = child->zPosition();
            if (at == z) {
                f(*child);
            } else if (at > z && (!next || at < *next)) {
                next = at;
            }
        }
        if (!next) {
            return;
        }
        z = *next;
    }
    // Many positions: the rest, from `z` up, sorted.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->zPosition() >= z) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return children[a]->zPosition() < children[b]->zPosition();
    });
    for (const std::size_t i : order) {
        f(*children[i]);
    }
}

}  // namespace

TreePainter::TreePainter(QPainter& painter, Options options)
    : painter_(painter), options_(std::move(options)) {}

QRect TreePainter::ownRect(const Layer& layer, const Animatables& state, const QTransform& m) {
    QRectF local = state.bounds;
    if (layer.drawsContent()) {
        local |= layer.contentExtent(state);
    }
    if (castsShadow(layer, state)) {
        const QRectF source = layer.shadowPath() ? layer.shadowPath()->boundingRect() : local;
        const double spread = std::abs(layer.shadowRadius()) * 1.5 + 1;
        local |= source.translated(layer.shadowOffset()).adjusted(-spread, -spread, spread, spread);
    }
    if (local.isEmpty() && !local.isNull()) {
        // A line still covers its antialiased edge.
        local = local.normalized().adjusted(0, 0, 0.001, 0.001);
    }
    return toDevice(m, local);
}

bool TreePainter::castsPictureShadow(const Layer& layer, const Animatables& state) {
    return castsShadow(layer, state) && !layer.shadowPath();
}

QRect TreePainter::withPictureShadow(const Layer& layer, const Animatables&, const QTransform& m,
                                     const QRect& rect) {
    if (rect.isEmpty()) {
        return rect;
    }
    const QPointF offset = m.map(layer.shadowOffset()) - m.map(QPointF(0, 0));
    const int spread =
        static_cast<int>(std::ceil(std::abs(layer.shadowRadius()) * 1.5 * deviceScale(m))) + edgeRoom;
    const QRect cast = rect.translated(offset.toPoint()).adjusted(-spread, -spread, spread, spread);
    return rect | cast;
}

QRect TreePainter::subtreeRect(const Layer& layer, const Animatables& state, const QTransform& m) const {
    if (layer.isHidden()) {
        return {};
    }
    QRect rect = ownRect(layer, state, m);
    const QTransform toDevice = layer.childrenToLocal(state) * m;
    for (const auto& child : layer.children()) {
        const Animatables childState = child->stateAt(options_.time, options_.steps);
        rect |= subtreeRect(*child, childState, child->toParent(childState) * toDevice);
    }
    if (castsPictureShadow(layer, state)) {
        rect = withPictureShadow(layer, state, m, rect);
    }
    return rect;
}

void TreePainter::paint(const Layer& layer, const QTransform& parentToDevice, bool flippedContext) {
    if (options_.inView && !options_.inView(layer)) {
        return;
    }
    const Animatables state = layer.stateAt(options_.time, options_.steps);
    paintLayer(painter_, layer, state, layer.toParent(state) * parentToDevice, flippedContext, 1, true);
}

void TreePainter::paintPlaced(const Layer& layer, const QTransform& localToDevice, bool flippedContext) {
    if (options_.inView && !options_.inView(layer)) {
        return;
    }
    paintLayer(painter_, layer, layer.stateAt(options_.time, options_.steps), localToDevice, flippedContext,
               1, true);
}

void TreePainter::paintLayer(QPainter& painter, const Layer& layer, const Animatables& state,
                             const QTransform& m, bool flipped, double opacity, bool topLevel) {
    if (layer.isHidden() || !(state.opacity > 0)) {
        return;
    }
    if (topLevel && options_.blendFades && options_.cached && layer.fadesAsBlend() &&
        !layer.hasAnimations() && paintBlend(painter, layer, m, flipped, opacity)) {
        return;
    }
    // From here on `flipped` is the layer's own space.
    flipped = flipped != layer.isGeometryFlipped();
    const double own = unit(state.opacity);
    const bool shadow = castsShadow(layer, state);
    const int parts = (shadow ? 1 : 0) + (paints(state.backgroundColor) ? 1 : 0) +
                      (state.contents.isNull() ? 0 : 1) + (layer.drawsContent() ? 1 : 0) +
                      (layer.borderWidth() > 0 ? 1 : 0) + static_cast<int>(layer.children().size());
    const bool isolated = layer.mask() || (shadow && !layer.shadowPath()) || (own < 1 && parts > 1);
    if (!isolated) {
        drawLayer(painter, layer, state, m, flipped, opacity * own, topLevel);
        return;
    }

    // The layer becomes one picture first: then its shadow, mask and opacity apply to the whole.
    const QRect whole =
        subtreeRect(layer, state, m) & QRect(0, 0, painter.device()->width(), painter.device()->height());
    QRect area = whole;
    if (topLevel && !options_.area.isEmpty() && !whole_) {
        area &= options_.area;
    }
    if (area.isEmpty()) {
        return;
    }
    // A shadow cast by the picture is blurred from all of it, never from the part being repainted, and
    // kept while the subtree stands still. A masked picture is kept too: a still one (the plate's shadow
    // around the board) is otherwise made again for every band of every frame that touches it.
    if (((shadow && !layer.shadowPath()) || layer.mask()) && options_.cached) {
        const bool moves = animatedWithin(layer);
        if ((moves || !keepsPicture(layer, m, whole, area)) &&
            cutShadowInto(painter, layer, state, m, flipped, whole, area, opacity * own)) {
            return;
        }
        QImage image;
        if (!moves) {
            image = keptPicture(layer, state, m, flipped, whole, shadow);
        } else {
            layer.isolated_ = {};
            image = isolatedPicture(layer, state, m, flipped, whole, shadow);
        }
        output(painter, devicePicture(std::move(image), whole.topLeft(), area, opacity * own));
        return;
    }
    // A picture taken apart only for its opacity does not change while nothing but that opacity moves
    // (a cap's side rising back into view): it is kept, like a still one, for the frames of the fade.
    if (options_.cached && fadesOnlyItsOpacity(layer)) {
        output(painter, devicePicture(keptPicture(layer, state, m, flipped, whole, shadow), whole.topLeft(),
                                      area, opacity * own));
        return;
    }
    output(painter, devicePicture(isolatedPicture(layer, state, m, flipped, area, shadow), area.topLeft(),
                                  area, opacity * own));
}

const QImage& TreePainter::keptPicture(const Layer& layer, const Animatables& state, const QTransform& m,
                                       bool flipped, const QRect& whole, bool shadow) {
    Layer::Isolated& kept = layer.isolated_;
    // The picture is made at full opacity: a change of the layer's own opacity leaves it as it is.
    if (!kept.valid || kept.subtree != layer.pictureRevision_ || kept.toDevice != m || kept.area != whole) {
        kept.image = shareIf(layer, isolatedPicture(layer, state, m, flipped, whole, shadow));
        kept.area = whole;
        kept.toDevice = m;
        kept.subtree = layer.pictureRevision_;
        kept.valid = true;
        if (layer.keepsOnlyPicture()) {
            layer.releaseParts();
        }
    }
    return kept.image;
}

bool TreePainter::fadesOnlyItsOpacity(const Layer& layer) {
    if (layer.mask()) {
        return false;
    }
    for (const auto& running : layer.animations_) {
        if (running.animation.property() != Property::opacity) {
            return false;
        }
    }
    return std::none_of(layer.children().begin(), layer.children().end(),
                        [](const auto& child) { return animatedWithin(*child); });
}

namespace {

// How far, in each channel, a blended step may lie from the drawing of every part: the raster engine
// rounds each part's opacity and colour on its own, an exact blend does not.
constexpr int blendSteps = 3;

// Whether two premultiplied pictures of one size agree within `steps` in every channel.
bool withinSteps(const QImage& a, const QImage& b, int steps) {
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int i = 0; i < a.width() * 4; ++i) {
            if (std::abs(int(p[i]) - int(q[i])) > steps) {
                return false;
            }
        }
    }
    return true;
}

// Whether the pixels of what a value draws follow it in proportion between `from` and `to`.
bool blendsInProportion(Property property, const Value& from, const Value& to) {
    switch (property) {
        case Property::opacity:
        case Property::shadowOpacity:
        case Property::contents:
            return true;
        case Property::backgroundColor:
        case Property::foregroundColor: {
            // A colour is eased in straight components: only at one alpha are its pixels in proportion.
            const auto* a = std::get_if<QColor>(&from);
            const auto* b = std::get_if<QColor>(&to);
            return a && b && a->alpha() == b->alpha();
        }
        case Property::position:
        case Property::bounds:
        case Property::transform:
        case Property::transformScale:
            return false;
    }
    return false;
}

}  // namespace

bool TreePainter::blendSpanWithin(const Layer& layer, bool root, bool insideMoving,
                                  std::optional<BlendSpan>& span) {
    if (layer.mask()) {
        return false;
    }
    bool moves = false;
    for (const auto& running : layer.animations_) {
        const auto* basic = std::get_if<BasicAnimation>(&running.resolved.kind);
        if (!basic || !basic->from || !basic->to) {
            return false;
        }
        const Value model = layer.model_.get(basic->property);
        if (*basic->from == *basic->to && *basic->to == model) {
            // Holds one value all along (a cap that does not sink keeps its place): nothing to blend.
            continue;
        }
        const Animation& animation = running.resolved;
        if (root || moves || insideMoving || !(animation.duration > 0) || animation.repeatCount != 1 ||
            !(*basic->to == model) || !blendsInProportion(basic->property, *basic->from, *basic->to)) {
            return false;
        }
        if (!span) {
            span = BlendSpan{running.begin, animation.duration, animation.timing};
        } else if (span->begin != running.begin || span->duration != animation.duration ||
                   !(span->timing == animation.timing)) {
            return false;
        }
        moves = true;
    }
    return std::all_of(layer.children().begin(), layer.children().end(), [&](const auto& child) {
        return blendSpanWithin(*child, false, insideMoving || moves, span);
    });
}

double TreePainter::blendProgress(const BlendSpan& span, double time, const AnimationSteps& steps) {
    const double local = steppedTime(time - span.begin, steps.ofColour(span.duration));
    return local < 0 || local >= span.duration ? 1 : span.timing.value(local / span.duration);
}

std::optional<TreePainter::BlendSpan> TreePainter::blendSpan(const Layer& layer) {
    std::optional<BlendSpan> span;
    if (!blendSpanWithin(layer, true, false, span)) {
        return std::nullopt;
    }
    return span;
}

bool TreePainter::paintBlend(QPainter& painter, const Layer& layer, const QTransform& m, bool flippedContext,
                             double opacity) {
    const std::optional<BlendSpan> span = blendSpan(layer);
    if (!span) {
        return false;
    }
    auto& kept = layer.blend_;
    if (!kept) {
        kept = std::make_unique<Layer::BlendPictures>();
    }
    const double end = span->begin + span->duration;
    if (!kept->checked || kept->begin != span->begin || kept->subtree != layer.subtreeRevision_ ||
        kept->toDevice != m) {
        std::vector<Animatables> fromStates;
        std::vector<Animatables> toStates;
        std::vector<std::uint64_t> otherRevisions;
        const auto collect = [&](const Layer& l, bool root, auto& self) -> void {
            fromStates.push_back(l.stateAt(span->begin));
            toStates.push_back(l.stateAt(end));
            if (!root) {
                // What no state holds: the layer's shape, its shadow's and border's colours, its order.
                otherRevisions.push_back(l.id_);
                otherRevisions.push_back(l.otherRevision_);
            }
            for (const auto& child : l.children()) {
                self(*child, false, self);
            }
        };
        collect(layer, true, collect);
        if (kept->from.isNull() || kept->toDevice != m || kept->fromStates != fromStates ||
            kept->toStates != toStates || kept->others != otherRevisions) {
            const QRect device(0, 0, painter.device()->width(), painter.device()->height());
            const auto pictureAt = [&](double time, const QRect& area) {
                QImage picture = blankImage(area.size());
                KeptPicturePainter p(picture);
                prepare(p);
                DrawList list;
                Options options;
                options.time = time;
                options.record = &list;
                TreePainter(p, options)
                    .paintPlaced(layer, m * QTransform::fromTranslate(-area.left(), -area.top()),
                                 flippedContext);
                p.setWorldTransform(QTransform());
                p.setOpacity(1);
                p.setClipRect(picture.rect());
                list.replay(p, picture.rect());
                return picture;
            };
            Options measuring;
            measuring.time = span->begin;
            TreePainter atBegin(painter_, measuring);
            QRect area = atBegin.subtreeRect(layer, layer.stateAt(span->begin), m);
            atBegin.options_.time = end;
            area |= atBegin.subtreeRect(layer, layer.stateAt(end), m);
            area &= device;
            if (area.isEmpty()) {
                return true;
            }
            kept->from = pictureAt(span->begin, area);
            kept->to = pictureAt(end, area);
            // A look whose pixels do not follow its values in proportion after all (a drawing that changes
            // its shape with its colour) is told by its middle step: it is then drawn part by part.
            const double halfway = span->timing.value(0.5);
            QImage mixed(area.size(), QImage::Format_ARGB32_Premultiplied);
            mixPictures(kept->from, kept->to, static_cast<int>(std::lround(halfway * 65536)),
                        QRect(QPoint(0, 0), area.size()), mixed);
            kept->blends = withinSteps(mixed, pictureAt(span->begin + span->duration / 2, area), blendSteps);
            kept->area = area;
            kept->toDevice = m;
            kept->fromStates = std::move(fromStates);
            kept->toStates = std::move(toStates);
            kept->others = std::move(otherRevisions);
        }
        kept->begin = span->begin;
        kept->subtree = layer.subtreeRevision_;
        kept->checked = true;
    }
    if (kept->area.isEmpty()) {
        return true;
    }
    if (!kept->blends) {
        return false;
    }
    // The share of the end's picture, as the fade's values stand at the painting's time and step.
    const double progress = &layer == options_.blendAt ? options_.blendAtProgress
                                                       : blendProgress(*span, options_.time, options_.steps);
    DrawList::Op op;
    op.kind = DrawList::Op::Kind::blend;
    op.image = kept->from;
    op.second = kept->to;
    op.weight = static_cast<int>(std::lround(std::clamp(progress, 0.0, 1.0) * 65536));
    op.at = kept->area.topLeft();
    op.reach = kept->area;
    if (!options_.area.isEmpty() && !whole_) {
        op.reach &= options_.area;
    }
    op.opacity = opacity;
    output(painter, std::move(op));
    return true;
}

bool TreePainter::animatedWithin(const Layer& layer) {
    if (layer.hasAnimations() || (layer.mask() && animatedWithin(*layer.mask()))) {
        return true;
    }
    return std::any_of(layer.children().begin(), layer.children().end(),
                       [](const auto& child) { return animatedWithin(*child); });
}

template <typename F>
void TreePainter::drawInto(QImage& image, F&& draw) {
    KeptPicturePainter p(image);
    prepare(p);
    if (!options_.cached) {
        // Drawn as vectors, a layer's own drawing goes straight to the painter: nothing is put off.
        inBands(p, image.rect(), [&] { draw(p); });
        return;
    }
    // The operations are gathered first, then drawn each over the whole picture: those placed pixel for
    // pixel are blended without the painter, pixel for pixel as it would.
    DrawList list;
    const auto outer = std::pair{isolating_, isolatedOps_};
    isolating_ = &p;
    isolatedOps_ = &list;
    draw(p);
    std::tie(isolating_, isolatedOps_) = outer;
    p.setWorldTransform(QTransform());
    p.setOpacity(1);
    p.setClipRect(image.rect());
    list.replay(p, image.rect());
}

QImage TreePainter::isolatedPicture(const Layer& layer, const Animatables& state, const QTransform& m,
                                    bool flipped, const QRect& area, bool shadow) {
    if (std::optional<QImage> cut = cutShadow(layer, state, m, flipped, area)) {
        return std::move(*cut);
    }
    const QTransform shifted = m * QTransform::fromTranslate(-area.left(), -area.top());
    QImage picture = blankImage(area.size());
    drawInto(picture, [&](QPainter& p) { drawLayer(p, layer, state, shifted, flipped, 1, false); });
    if (shadow && !layer.shadowPath()) {
        QImage alpha = alphaChannel(picture);
        blurAlpha(alpha, std::abs(layer.shadowRadius()) / 2 * deviceScale(m));
        const QPointF offset = m.map(layer.shadowOffset()) - m.map(QPointF(0, 0));
        QImage composed = blankImage(area.size());
        KeptPicturePainter p(composed);
        const QImage tinted = tint(alpha, layer.shadowColor());
        inBands(p, composed.rect(), [&] {
            p.setOpacity(unit(state.shadowOpacity));
            p.setWorldTransform(QTransform::fromTranslate(offset.x(), offset.y()));
            drawVisible(p, tinted);
            p.setWorldTransform(QTransform());
            p.setOpacity(1);
            p.drawImage(0, 0, picture);
        });
        p.end();
        picture = std::move(composed);
    }
    if (const auto& mask = layer.mask()) {
        const Animatables maskState = mask->stateAt(options_.time, options_.steps);
        QPoint at;
        const QImage* raster =
            onlyRaster(*mask, maskState, mask->toParent(maskState) * shifted, flipped, picture.size(), at);
        if (raster && picture.isDetached() && blendable(picture, *raster)) {
            // A mask that is only its own drawing, placed pixel for pixel (a pill's outline cut out of its
            // shadow), covers what its raster covers: the raster is the coverage, without a picture of its
            // own to draw it into.
            maskPicture(picture, *raster, at);
            return picture;
        }
        QImage coverage = blankImage(area.size());
        drawInto(coverage, [&](QPainter& p) {
            paintLayer(p, *mask, maskState, mask->toParent(maskState) * shifted, flipped, 1, false);
        });
        if (picture.isDetached() && blendable(picture, coverage)) {
            maskPicture(picture, coverage);
        } else {
            KeptPicturePainter p(picture);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            inBands(p, picture.rect(), [&] { p.drawImage(0, 0, coverage); });
        }
    }
    return picture;
}

const QImage* TreePainter::onlyRaster(const Layer& layer, const Animatables& state, const QTransform& m,
                                      bool flipped, const QSize& within, QPoint& at) const {
    // What paintLayer would draw of the layer is its content raster alone, at full opacity.
    if (!options_.cached || layer.isHidden() || unit(state.opacity) < 1 || !layer.children().empty() ||
        layer.mask() || castsShadow(layer, state) || paints(state.backgroundColor) ||
        !state.contents.isNull() || layer.borderWidth() > 0 || !layer.drawsContent()) {
        return nullptr;
    }
    const bool upright = flipped != layer.isGeometryFlipped();
    QRect part;
    QPoint origin;
    if (!layer.contentFollowsForeground()) {
        // A mask grown well past what it cuts (a pill's outline cut out of its shadow, with room on every
        // side) is drawn only over the picture: the same pixels there, a fraction of the drawing.
        const RasterGrid grid =
            rasterGrid(layer.contentExtent(state), state.bounds, layer.contentsScale(), upright);
        const QTransform place =
            (grid.localToUpright * QTransform::fromTranslate(-grid.pixels.left(), -grid.pixels.top()))
                .inverted() *
            m;
        if (grid.pixels.isEmpty() || place.type() > QTransform::TxTranslate) {
            return nullptr;
        }
        const QRect whole(QPoint(0, 0), grid.pixels.size());
        origin = rasterOffset(place.dx(), place.dy());
        part = QRect(-origin, within) & whole;
        if (part.isEmpty()) {
            return nullptr;
        }
        if (part == whole) {
            part = QRect();
        }
    }
    const Layer::Raster& raster = contentRaster(layer, state, upright, part);
    const QTransform place = raster.rasterToLocal * m;
    if (raster.image.isNull() || place.type() > QTransform::TxTranslate) {
        return nullptr;
    }
    // Where the replay would blend it; a part lies where it lies in the whole drawing.
    at = part.isEmpty() ? rasterOffset(place.dx(), place.dy()) : origin + part.topLeft();
    return &raster.image;
}

void TreePainter::drawLayer(QPainter& painter, const Layer& layer, const Animatables& state,
                            const QTransform& m, bool flipped, double opacity, bool topLevel) {
    const QRectF& bounds = state.bounds;
    if (castsShadow(layer, state) && layer.shadowPath()) {
        const Layer::Raster& raster = shadowRaster(layer, state, flipped);
        if (!raster.image.isNull()) {
            const QTransform place =
                raster.rasterToLocal *
                QTransform::fromTranslate(layer.shadowOffset().x(), layer.shadowOffset().y()) * m;
            const double shadowOpacity = opacity * unit(state.shadowOpacity);
            QPoint at;
            if (const QImage* image = stretched(layer, raster, place, at)) {
                output(painter, devicePicture(*image, at, QRect(at, image->size()), shadowOpacity));
            } else {
                output(painter, picture(raster.image, place, shadowOpacity));
            }
        }
    }
    const double radius =
        std::max(0.0, std::min({layer.cornerRadius(), bounds.width() / 2, bounds.height() / 2}));
    if (paints(state.backgroundColor)) {
        DrawList::Op op;
        op.kind = DrawList::Op::Kind::fill;
        op.transform = m;
        op.opacity = opacity;
        op.rect = bounds;
        op.radius = radius;
        op.colour = state.backgroundColor;
        output(painter, std::move(op));
    }
    if (!state.contents.isNull()) {
        drawContents(painter, layer, state, m, flipped, opacity);
    }
    if (layer.drawsContent()) {
        if (options_.cached) {
            const Layer::Raster& raster = contentRaster(layer, state, flipped);
            if (!raster.image.isNull()) {
                output(painter, picture(raster.image, raster.rasterToLocal * m, opacity));
            }
        } else {
            painter.save();
            painter.setOpacity(opacity);
            painter.setWorldTransform(m);
            layer.drawContent(painter, state, {bounds, uprightToLocal(flipped, bounds)});
            painter.restore();
        }
    }
    if (!layer.children().empty()) {
        const QTransform toDevice = layer.childrenToLocal(state) * m;
        // Children drawn straight into the recording, not into a picture of their parent's, nor as part
        // of a branch kept whole: their drawing is in device pixels, and holds while they and their place
        // do.
        const bool keeping = topLevel && !whole_ && options_.kept && options_.record && &painter == &painter_;
        const KeptOps::Place place{toDevice, opacity, flipped};
        const auto visit = [&](const Layer& child) {
            // Culled before its state is worked out: most of a board lies outside a band.
            if (topLevel && !whole_ && options_.inView && !options_.inView(child)) {
                return;
            }
            bool keep = false;
            if (keeping) {
                if (const auto* ops = options_.kept->find(child, place)) {
                    auto& list = options_.record->ops_;
                    list.insert(list.end(), ops->begin(), ops->end());
                    return;
                }
                keep = options_.kept->lasts(child);
            }
            const Animatables childState = child.stateAt(options_.time, options_.steps);
            const std::size_t first = keep ? options_.record->ops_.size() : 0;
            whole_ = keep;
            paintLayer(painter, child, childState, child.toParent(childState) * toDevice, flipped, opacity,
                       topLevel);
            whole_ = false;
            if (keep) {
                const auto& list = options_.record->ops_;
                options_.kept->keep(
                    child, place,
                    std::vector<DrawList::Op>(list.begin() + static_cast<std::ptrdiff_t>(first), list.end()));
            }
        };
        const std::vector<const Layer*>* only =
            topLevel && !whole_ && options_.childrenInView ? options_.childrenInView(layer) : nullptr;
        if (only) {
            for (const Layer* child : *only) {
                visit(*child);
            }
        } else {
            forEachChild(layer, visit);
        }
    }
    if (layer.borderWidth() > 0 && paints(layer.borderColor())) {
        const double width = layer.borderWidth();
        DrawList::Op op;
        op.kind = DrawList::Op::Kind::stroke;
        op.transform = m;
        op.opacity = opacity;
        op.rect = bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
        op.radius = std::max(0.0, radius - width / 2);
        op.width = width;
        op.colour = layer.borderColor();
        output(painter, std::move(op));
    }
}

void TreePainter::drawContents(QPainter& painter, const Layer& layer, const Animatables& state,
                               const QTransform& m, bool flipped, double opacity) const {
    const QTransform upright = uprightToLocal(flipped, state.bounds) * m;
    const QSizeF box = state.bounds.size();
    const bool smooth = layer.magnificationFilter() == ContentsFilter::linear;
    const double progress = unit(state.contentsProgress);
    if (progress >= 1 || state.fadingContents.isNull()) {
        DrawList::Op op;
        op.kind = DrawList::Op::Kind::contents;
        op.transform = upright;
        op.opacity = opacity;
        op.image = state.contents;
        op.rect = placed(state.contents, box, layer.contentsGravity());
        op.smooth = smooth;
        output(painter, std::move(op));
        return;
    }
    // A cross-fade adds the two pictures, so that where both are opaque the result stays opaque.
    const QRect area = upright.mapRect(QRectF(QPointF(0, 0), box)).toAlignedRect();
    if (area.isEmpty()) {
        return;
    }
    QImage mix = blankImage(area.size());
    {
        KeptPicturePainter p(mix);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.setWorldTransform(upright * QTransform::fromTranslate(-area.left(), -area.top()));
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setOpacity(1 - progress);
        p.drawImage(placed(state.fadingContents, box, layer.contentsGravity()), state.fadingContents);
        p.setOpacity(progress);
        p.drawImage(placed(state.contents, box, layer.contentsGravity()), state.contents);
    }
    DrawList::Op op = devicePicture(std::move(mix), area.topLeft(), area, opacity);
    op.smooth = smooth;
    output(painter, std::move(op));
}

void TreePainter::output(QPainter& painter, DrawList::Op op) const {
    DrawList* const list = &painter == &painter_    ? options_.record
                           : &painter == isolating_ ? isolatedOps_
                                                    : nullptr;
    if (list == nullptr) {
        op.draw(painter);
        return;
    }
    switch (op.kind) {
        case DrawList::Op::Kind::picture:
            op.reach = toDevice(op.transform, QRectF(op.image.rect()));
            break;
        case DrawList::Op::Kind::device:
        case DrawList::Op::Kind::blend:
        case DrawList::Op::Kind::cut:
            break;
        case DrawList::Op::Kind::contents:
        case DrawList::Op::Kind::fill:
            op.reach = toDevice(op.transform, op.rect);
            break;
        case DrawList::Op::Kind::stroke:
            op.reach = toDevice(op.transform, op.rect.adjusted(-op.width, -op.width, op.width, op.width));
            break;
    }
    list->ops_.push_back(std::move(op));
}

namespace {

// An operation drawn in device pixels: the painter set for it, and what of its reach the clip leaves.
QRect deviceReach(QPainter& painter, const QRect& reach, qreal opacity) {
    painter.setWorldTransform(QTransform());
    painter.setOpacity(opacity);
    QRect part = reach;
    if (painter.hasClipping()) {
        part &= painter.clipBoundingRect().toAlignedRect();
    }
    return part;
}

}  // namespace

void DrawList::Op::draw(QPainter& painter) const {
    switch (kind) {
        case Kind::picture:
            painter.setWorldTransform(transform);
            painter.setOpacity(opacity);
            drawVisible(painter, image);
            return;
        case Kind::device: {
            const QRect part = deviceReach(painter, reach, opacity);
            if (part.isEmpty()) {
                return;
            }
            if (!smooth) {
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            }
            painter.drawImage(part.topLeft(), image, part.translated(-at));
            if (!smooth) {
                painter.restore();
            }
            return;
        }
        case Kind::blend: {
            const QRect part = deviceReach(painter, reach, opacity);
            if (part.isEmpty()) {
                return;
            }
            QImage mixed(part.size(), QImage::Format_ARGB32_Premultiplied);
            mixPictures(image, second, weight, part.translated(-at), mixed);
            painter.drawImage(part.topLeft(), mixed);
            return;
        }
        case Kind::cut: {
            // A painter on anything but a picture of its own: the cut is made as a picture first.
            const QRect part = deviceReach(painter, reach, opacity);
            if (part.isEmpty()) {
                return;
            }
            QImage picture(part.size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            blendCutStretched(picture, picture.rect(), image, at - part.topLeft(), stretchX, stretchY, weight,
                              second, maskAt - part.topLeft(), maskStretch, 255);
            painter.drawImage(part.topLeft(), picture);
            return;
        }
        case Kind::contents:
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            painter.setWorldTransform(transform);
            painter.setOpacity(opacity);
            painter.drawImage(rect, image);
            painter.restore();
            return;
        case Kind::fill:
            painter.setWorldTransform(transform);
            painter.setOpacity(opacity);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            break;
        case Kind::stroke: {
            painter.setWorldTransform(transform);
            painter.setOpacity(opacity);
            painter.setBrush(Qt::NoBrush);
            QPen pen(colour, width);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            break;
        }
    }
    if (radius > 0) {
        painter.drawRoundedRect(rect, radius, radius);
    } else {
        painter.drawRect(rect);
    }
}

namespace {

// Pixels a hidden part must hold before a picture is blended around it, in up to four calls, rather
// than over all of its area in one.
constexpr qint64 worthLeavingOut = 96;
// Opaque rectangles kept while going down through the operations of one rectangle of the damage.
constexpr std::size_t hidingRects = 4;
// Smaller pictures (a legend's glyphs) hide too little to be worth looking into.
constexpr qint64 hidingPicture = 1024;

qint64 pixels(const QRect& rect) {
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// What QRect's & gives, without a call into Qt: this runs for every operation a damaged rectangle
// reaches.
QRect overlap(const QRect& a, const QRect& b) {
    return QRect(QPoint(std::max(a.left(), b.left()), std::max(a.top(), b.top())),
                 QPoint(std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom())));
}

// An operation that reaches the rectangle being replayed, with where it goes if it is blended here.
struct Reaching {
    const DrawList::Op* op = nullptr;
    QRect area;
    bool blended = false;
    QPoint at;
    int constAlpha = 0;
    // The part of `area` that an opaque picture drawn later covers whatever is drawn here.
    QRect hidden;
};

// Calls `each` with the parts of `area` outside `hole`, which lies within it: the rows above and below
// it whole, beside it the parts left and right.
template <typename F>
void aroundHole(const QRect& area, const QRect& hole, F&& each) {
    const auto part = [&](int left, int top, int right, int bottom) {
        if (left <= right && top <= bottom) {
            each(QRect(QPoint(left, top), QPoint(right, bottom)));
        }
    };
    part(area.left(), area.top(), area.right(), hole.top() - 1);
    part(area.left(), hole.top(), hole.left() - 1, hole.bottom());
    part(hole.right() + 1, hole.top(), area.right(), hole.bottom());
    part(area.left(), hole.bottom() + 1, area.right(), area.bottom());
}

// Blends `entry` over its area but for the part `hidden`.
void blendAround(QImage& target, const Reaching& entry) {
    aroundHole(entry.area, entry.hidden, [&](const QRect& part) {
        blendPicture(target, part, entry.op->image, entry.at, entry.constAlpha);
    });
}

// The image a painter draws into, when pictures placed pixel for pixel can be blended into it without
// the painter: one that only this painter draws into.
QImage* blendTarget(QPainter& painter) {
    if (painter.device() && painter.device()->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(painter.device());
        if (image->isDetached() && image->format() == QImage::Format_ARGB32_Premultiplied) {
            return image;
        }
    }
    return nullptr;
}

// A fill, drawn over a clear picture of all it reaches with the middle rows and columns squeezed out.
struct SqueezedFill {
    QImage picture;
    Stretch x;
    Stretch y;
};

// The fill `op` squeezed, or none where it cannot be drawn so. Painted through the painter, a fill is
// rasterized whole again for every band of rows and every rectangle of the damage it is painted in
// (bands keep the raster engine off its thread pool), and each time its whole outline is walked: for the
// pill, whose background and chips are repainted with every character, that was most of its frame. A
// rectangle's middle rows and columns are alike, so it is drawn once with them squeezed out, in few
// bands, and blended stretched; the fill over a clear picture, blended over the target pixel for pixel,
// gives what the fill over the target gives. The last few are kept, by the squeezed shape and where it
// lies within its pixels, so that a chip moved or grown by whole pixels, or the other rectangles of the
// damage, take the same.
std::optional<SqueezedFill> squeezedFill(const DrawList::Op& op) {
    struct Kept {
        QRectF rect;
        double radius = 0;
        QColor colour;
        QTransform placed;
        QSize size;
        QImage picture;
    };
    // A pill holds a dozen fills (its background, chips, keycaps and their ledges): all of them are kept.
    constexpr std::size_t keptFills = 32;
    thread_local std::deque<Kept> kept;
    const QTransform& m = op.transform;
    const double sx = std::abs(m.m11());
    const double sy = std::abs(m.m22());
    // Edges move by whole device pixels; at one or two of them a point, they move exactly.
    auto exact = [](double s) { return s == 1 || s == 2; };
    if (op.opacity != 1 || m.type() > QTransform::TxScale || !exact(sx) || !exact(sy) || op.reach.isEmpty()) {
        return std::nullopt;
    }
    // The transform into a picture whose top-left pixel is the reach's.
    const QTransform placed = m * QTransform::fromTranslate(-op.reach.left(), -op.reach.top());
    const QRectF device = placed.mapRect(op.rect);
    // The painter limits each radius to half the side it rounds.
    const double rx = std::clamp(op.radius, 0.0, op.rect.width() / 2) * sx;
    const double ry = std::clamp(op.radius, 0.0, op.rect.height() / 2) * sy;
    // A column (row) of pixels clear of the corners, one more to spare for the antialiased edges.
    auto middle = [](double low, double high) {
        const int first = static_cast<int>(std::ceil(low)) + 1;
        const int last = static_cast<int>(std::floor(high)) - 2;
        return last > first ? Stretch{first, last} : Stretch{};
    };
    const Stretch x = middle(device.left() + rx, device.right() - rx);
    const Stretch y = middle(device.top() + ry, device.bottom() - ry);
    if (y.dropped() == 0) {
        return std::nullopt;
    }
    DrawList::Op small = op;
    if (m.m11() > 0) {
        small.rect.setRight(op.rect.right() - x.dropped() / sx);
    } else {
        small.rect.setLeft(op.rect.left() + x.dropped() / sx);
    }
    if (m.m22() > 0) {
        small.rect.setBottom(op.rect.bottom() - y.dropped() / sy);
    } else {
        small.rect.setTop(op.rect.top() + y.dropped() / sy);
    }
    small.transform = placed;
    const QSize size = op.reach.size() - QSize(x.dropped(), y.dropped());
    // Kept by what is drawn: a chip that grows by whole pixels (a typing run at twice the points) squeezes
    // to the same picture.
    for (const Kept& k : kept) {
        if (k.rect == small.rect && k.radius == op.radius && k.colour == op.colour && k.placed == placed &&
            k.size == size) {
            return SqueezedFill{k.picture, x, y};
        }
    }
    QImage picture = blankImage(size);
    {
        KeptPicturePainter p(picture);
        prepare(p);
        inBands(p, picture.rect(), [&] { small.draw(p); });
    }
    kept.push_back({small.rect, op.radius, op.colour, placed, size, picture});
    if (kept.size() > keptFills) {
        kept.pop_front();
    }
    return SqueezedFill{std::move(picture), x, y};
}

// Whether `op` is a picture blended without the painter into `target` (an answer of blendTarget), and
// where: a device picture, or one whose transform only translates it.
bool blendedAt(const DrawList::Op& op, const QImage* target, QPoint& at) {
    if (!target || !blendable(*target, op.image)) {
        return false;
    }
    if (op.kind == DrawList::Op::Kind::device) {
        at = op.at;
        return true;
    }
    if (op.kind == DrawList::Op::Kind::picture && op.transform.type() <= QTransform::TxTranslate) {
        at = rasterOffset(op.transform.dx(), op.transform.dy());
        return true;
    }
    return false;
}

}  // namespace

void DrawList::replay(QPainter& painter, const QRect& clip,
                      const std::function<void(const QRect&)>& under) const {
    if (under) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Pictures placed pixel for pixel are blended here, as the painter would blend them, into an image
    // that only this painter draws into.
    QImage* target =
        painter.compositionMode() == QPainter::CompositionMode_SourceOver ? blendTarget(painter) : nullptr;
    // Replays follow one another on a thread, never nest: the list is kept for the next. Most operations
    // lie wholly beside any one rectangle of the damage: they are passed over without a call into Qt.
    thread_local std::vector<Reaching> reaching;
    reaching.clear();
    for (const Op& op : ops_) {
        const QRect& reach = op.reach;
        if (reach.left() > clip.right() || reach.right() < clip.left() || reach.top() > clip.bottom() ||
            reach.bottom() < clip.top()) {
            continue;
        }
        Reaching entry;
        entry.op = &op;
        entry.area = overlap(reach, clip);
        if (entry.area.isEmpty()) {
            continue;
        }
        entry.blended = blendedAt(op, target, entry.at);
        if (entry.blended) {
            entry.constAlpha = constAlphaFor(op.opacity);
        }
        reaching.push_back(entry);
    }

    // A pixel under an opaque pixel of a picture blended later at full opacity ends as that pixel,
    // whatever was drawn under it. Going down from the top, the largest such rectangles so far are kept,
    // and each picture below leaves out the largest part of its area one of them hides; what lies under
    // all of them is left out under the largest of all.
    std::array<QRect, hidingRects> hiding;
    std::size_t hidingCount = 0;
    QRect covered;
    for (auto entry = reaching.rbegin(); entry != reaching.rend(); ++entry) {
        if (!entry->blended) {
            continue;
        }
        for (std::size_t i = 0; i < hidingCount; ++i) {
            const QRect part = overlap(entry->area, hiding[i]);
            if (pixels(part) > pixels(entry->hidden)) {
                entry->hidden = part;
            }
        }
        if (pixels(entry->hidden) < worthLeavingOut) {
            entry->hidden = QRect();
        }
        const QImage& image = entry->op->image;
        const bool bottom = entry + 1 == reaching.rend();
        if (entry->constAlpha < 255 || (bottom && !under) ||
            qint64(image.width()) * image.height() < hidingPicture) {
            continue;
        }
        const QRect opaque = overlap(opaqueArea(image).translated(entry->at), entry->area);
        if (pixels(opaque) > pixels(covered)) {
            covered = opaque;
        }
        if (bottom || pixels(opaque) < worthLeavingOut) {
            continue;
        }
        if (hidingCount < hiding.size()) {
            hiding[hidingCount++] = opaque;
            continue;
        }
        auto* smallest = std::min_element(hiding.begin(), hiding.end(), [](const QRect& a, const QRect& b) {
            return pixels(a) < pixels(b);
        });
        if (pixels(*smallest) < pixels(opaque)) {
            *smallest = opaque;
        }
    }

    if (under) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (!target || pixels(covered) < worthLeavingOut) {
            under(clip);
        } else {
            aroundHole(clip, covered, under);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    for (const Reaching& entry : reaching) {
        const Op& op = *entry.op;
        const QRect& area = entry.area;
        if (entry.blended) {
            if (entry.hidden.isEmpty()) {
                blendPicture(*target, area, op.image, entry.at, entry.constAlpha);
            } else {
                blendAround(*target, entry);
            }
            continue;
        }
        if (op.kind == Op::Kind::cut && target) {
            blendCutStretched(*target, area, op.image, op.at, op.stretchX, op.stretchY, op.weight, op.second,
                              op.maskAt, op.maskStretch, constAlphaFor(op.opacity));
            continue;
        }
        if (op.kind == Op::Kind::blend && target) {
            // Mixed into a picture kept by the thread for the next, then blended as any other.
            thread_local QImage mixed;
            if (mixed.width() < area.width() || mixed.height() < area.height()) {
                mixed = QImage(std::max(mixed.width(), area.width()), std::max(mixed.height(), area.height()),
                               QImage::Format_ARGB32_Premultiplied);
            }
            mixPictures(op.image, op.second, op.weight, area.translated(-op.at), mixed);
            blendPicture(*target, area, mixed, area.topLeft(), constAlphaFor(op.opacity));
            continue;
        }
        // A picture drawn pixel for pixel makes one span a row; a shape or a transformed picture may
        // make several.
        const bool copies = op.kind == Op::Kind::device ||
                            (op.kind == Op::Kind::picture && op.transform.type() <= QTransform::TxTranslate);
        if (target && op.kind == Op::Kind::fill && op.reach.height() > bandRows) {
            if (const std::optional<SqueezedFill> fill = squeezedFill(op)) {
                blendStretched(*target, area, fill->picture, op.reach.topLeft(), fill->x, fill->y);
                continue;
            }
        }
        const int rows = copies ? copyRows : bandRows;
        if (area.height() <= rows) {
            op.draw(painter);
            continue;
        }
        for (int top = area.top(); top <= area.bottom(); top += rows) {
            // Clip rectangles are taken in the world transform's space.
            painter.setWorldTransform(QTransform());
            painter.setClipRect(
                QRect(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top)));
            op.draw(painter);
        }
        painter.setWorldTransform(QTransform());
        painter.setClipRect(clip);
    }
}

const Layer::Raster& TreePainter::contentRaster(const Layer& layer, const Animatables& state, bool flipped,
                                                const QRect& part) const {
    Layer::Raster& raster = layer.content_;
    const double scale = layer.contentsScale();
    const bool followsForeground = layer.contentFollowsForeground();
    auto current = [&](const Layer::Raster& r) {
        return r.valid && r.revision == layer.contentRevision_ && r.bounds == state.bounds &&
               r.scale == scale && r.upright == flipped && r.part == part;
    };
    if (current(raster) && (!followsForeground || raster.foreground == state.foregroundColor)) {
        return raster;
    }
    if (followsForeground) {
        // The drawing in this colour may be one of those kept; the one it replaces is kept instead.
        auto& earlier = layer.earlierColours_;
        std::erase_if(earlier, [&](const Layer::Raster& r) { return !current(r); });
        const auto found = std::find_if(earlier.begin(), earlier.end(), [&](const Layer::Raster& r) {
            return r.foreground == state.foregroundColor;
        });
        if (found != earlier.end()) {
            std::swap(*found, raster);
            if (!current(*found)) {
                earlier.erase(found);
            }
            return raster;
        }
        if (current(raster) && !raster.image.isNull()) {
            qsizetype kept = raster.image.sizeInBytes();
            for (const Layer::Raster& r : earlier) {
                kept += r.image.sizeInBytes();
            }
            if (kept <= earlierColoursBudget) {
                earlier.push_back(std::move(raster));
                raster = {};
            }
        }
    }
    if (followsForeground && layer.contentTintable()) {
        // One glyph in one colour: drawn once in white, any colour is that picture tinted, pixel for
        // pixel what drawing it in the colour gives, so that a colour fade shapes no text.
        Layer::Raster& coverage = layer.coverage_;
        if (!current(coverage)) {
            Animatables white = state;
            white.foregroundColor = QColor(255, 255, 255);
            rasterize(layer, white, flipped, coverage);
        }
        raster = coverage;
        raster.foreground = state.foregroundColor;
        if (!raster.image.isNull()) {
            if (raster.image.format() == QImage::Format_ARGB32_Premultiplied) {
                raster.image = fillWithin(coverage.image, state.foregroundColor);
            } else {
                raster.image = coverage.image.copy();
                KeptPicturePainter p(raster.image);
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(raster.image.rect(), state.foregroundColor);
            }
            raster.image = shareIf(layer, std::move(raster.image));
        }
        return raster;
    }
    rasterize(layer, state, flipped, raster, followsForeground ? QRect() : part);
    return raster;
}

void TreePainter::rasterize(const Layer& layer, const Animatables& state, bool flipped, Layer::Raster& raster,
                            const QRect& part) const {
    const double scale = layer.contentsScale();
    raster.valid = true;
    raster.revision = layer.contentRevision_;
    raster.bounds = state.bounds;
    raster.scale = scale;
    raster.upright = flipped;
    raster.foreground = state.foregroundColor;
    raster.part = part;
    raster.image = QImage();

    const QTransform upright = uprightToLocal(flipped, state.bounds);
    const RasterGrid grid = rasterGrid(layer.contentExtent(state), state.bounds, scale, flipped);
    QRect pixels = grid.pixels;
    if (!part.isEmpty()) {
        pixels = part.translated(pixels.topLeft()) & pixels;
    }
    if (pixels.isEmpty()) {
        return;
    }
    const QTransform localToRaster =
        grid.localToUpright * QTransform::fromTranslate(-pixels.left(), -pixels.top());
    QImage image;
    // A path filled and nothing else, whose middle is straight (a pill's outline cut out of a rectangle),
    // is spread from a narrow picture of it: one that only changes width draws nothing.
    if (const std::optional<Layer::FilledPath> fill = layer.onlyFill(state)) {
        image = FillCache::stretchedFill(fill->path, localToRaster, pixels.size(), fill->colour);
    }
    if (image.isNull()) {
        image = blankImage(pixels.size());
        KeptPicturePainter p(image);
        prepare(p);
        p.setWorldTransform(localToRaster);
        layer.drawContent(p, state, {state.bounds, upright});
    }
    raster.image = shareIf(layer, std::move(image));
    raster.rasterToLocal = localToRaster.inverted();
    ++layer.rasterizations_;
}

namespace {

// Where the shadow of a layer's path lies in pixels of its contents scale, and its blur.
struct ShadowGrid {
    QPainterPath path;  // in the raster's pixels
    double sigma = 0;
    QRect pixels;
    QTransform localToRaster;
};

std::optional<ShadowGrid> shadowGrid(const Layer& layer, const Animatables& state, bool flipped) {
    QPainterPath path = *layer.shadowPath();
    path.setFillRule(Qt::WindingFill);
    const double scale = layer.contentsScale();
    const double sigma = std::abs(layer.shadowRadius()) / 2 * scale;
    const int pad = static_cast<int>(std::ceil(3 * sigma)) + edgeRoom;
    const QTransform localToUpright = uprightToLocal(flipped, state.bounds).inverted();
    const QRect pixels =
        pixelRect((localToUpright * QTransform::fromScale(scale, scale)).mapRect(path.boundingRect()))
            .adjusted(-pad, -pad, pad, pad);
    if (path.isEmpty() || pixels.isEmpty()) {
        return std::nullopt;
    }
    const QTransform localToRaster = localToUpright * QTransform::fromScale(scale, scale) *
                                     QTransform::fromTranslate(-pixels.left(), -pixels.top());
    return ShadowGrid{localToRaster.map(path), sigma, pixels, localToRaster};
}

}  // namespace

const Layer::Raster& TreePainter::shadowRaster(const Layer& layer, const Animatables& state,
                                               bool flipped) const {
    Layer::Raster& raster = layer.shadow_;
    const double scale = layer.contentsScale();
    if (raster.valid && raster.revision == layer.shadowRevision_ && raster.bounds == state.bounds &&
        raster.scale == scale && raster.upright == flipped) {
        return raster;
    }
    raster.valid = true;
    raster.revision = layer.shadowRevision_;
    raster.bounds = state.bounds;
    raster.scale = scale;
    raster.upright = flipped;
    raster.image = QImage();
    raster.stretched = {};

    const std::optional<ShadowGrid> grid = shadowGrid(layer, state, flipped);
    if (!grid) {
        return raster;
    }
    raster.image = shareIf(
        layer, ShadowCache::shadow(grid->path, grid->pixels.size(), grid->sigma, layer.shadowColor()));
    raster.rasterToLocal = grid->localToRaster.inverted();
    return raster;
}

const QImage* TreePainter::stretched(const Layer& layer, const Layer::Raster& raster, const QTransform& place,
                                     QPoint& at) const {
    // A shadow is blurred at the layer's own scale, where that is below the screen's, and stretched to
    // the screen's as it is drawn, at every frame that draws it, through the painter's smoothing. The
    // stretched picture is kept instead, as the painter draws it onto nothing, and then only blended:
    // each pixel the painter's own, for the same scale and the same fraction of a pixel in the place.
    // A masked layer's shadow is drawn into the masked picture the layer keeps, once: none is kept beside it.
    if (!options_.cached || layer.mask() || place.type() != QTransform::TxScale || place.m11() <= 0 ||
        place.m22() <= 0) {
        return nullptr;
    }
    const QRect reach = toDevice(place, QRectF(raster.image.rect()));
    // A large one (the board's own shadow) is drawn when the still picture is, seldom: not kept.
    if (qint64(reach.width()) * reach.height() > largestStretched) {
        return nullptr;
    }
    const QTransform within = place * QTransform::fromTranslate(-reach.left(), -reach.top());
    Layer::Raster::Stretched& kept = raster.stretched;
    if (kept.image.isNull() || kept.within != within) {
        QImage image = blankImage(reach.size());
        KeptPicturePainter p(image);
        prepare(p);
        p.setWorldTransform(within);
        p.drawImage(0, 0, raster.image);
        p.end();
        kept.image = shareIf(layer, std::move(image));
        kept.within = within;
    }
    at = reach.topLeft();
    return &kept.image;
}

std::optional<QImage> TreePainter::cutShadow(const Layer& layer, const Animatables& state,
                                             const QTransform& m, bool flipped, const QRect& area) {
    // Only a layer whose whole drawing is the shadow of its path, cut by a shape's own raster.
    const auto& mask = layer.mask();
    if (!options_.cached || !mask || !layer.shadowPath() || !castsShadow(layer, state) ||
        paints(state.backgroundColor) || !state.contents.isNull() || layer.drawsContent() ||
        layer.borderWidth() > 0 || !layer.children().empty()) {
        return std::nullopt;
    }
    const std::optional<ShadowGrid> grid = shadowGrid(layer, state, flipped);
    if (!grid) {
        return std::nullopt;
    }
    const QTransform shifted = m * QTransform::fromTranslate(-area.left(), -area.top());
    // Where the replay would blend the whole shadow, pixel for pixel.
    const QTransform place = grid->localToRaster.inverted() *
                             QTransform::fromTranslate(layer.shadowOffset().x(), layer.shadowOffset().y()) *
                             shifted;
    if (place.type() > QTransform::TxTranslate) {
        return std::nullopt;
    }
    const Animatables maskState = mask->stateAt(options_.time, options_.steps);
    QPoint at;
    const QImage* coverage =
        onlyRaster(*mask, maskState, mask->toParent(maskState) * shifted, flipped, area.size(), at);
    if (!coverage || coverage->format() != QImage::Format_ARGB32_Premultiplied) {
        return std::nullopt;
    }
    const ShadowCache::Parts parts =
        ShadowCache::parts(grid->path, grid->pixels.size(), grid->sigma, layer.shadowColor());
    if (parts.small.isNull() || parts.small.format() != QImage::Format_ARGB32_Premultiplied) {
        return std::nullopt;
    }
    QImage picture = blankImage(area.size());
    cutStretched(picture, parts.small, rasterOffset(place.dx(), place.dy()), parts.x, parts.y,
                 constAlphaFor(unit(state.shadowOpacity)), *coverage, at);
    return picture;
}

bool TreePainter::keepsPicture(const Layer& layer, const QTransform& m, const QRect& whole,
                               const QRect& area) const {
    Layer::Isolated& kept = layer.isolated_;
    if (kept.valid && kept.subtree == layer.pictureRevision_ && kept.toDevice == m && kept.area == whole) {
        return true;
    }
    if (area != whole) {
        return false;
    }
    if (kept.painted && kept.paintedSubtree == layer.pictureRevision_ && kept.paintedToDevice == m &&
        kept.paintedArea == whole) {
        return true;
    }
    kept.painted = true;
    kept.paintedSubtree = layer.pictureRevision_;
    kept.paintedToDevice = m;
    kept.paintedArea = whole;
    return false;
}

bool TreePainter::cutShadowInto(QPainter& painter, const Layer& layer, const Animatables& state,
                                const QTransform& m, bool flipped, const QRect& whole, const QRect& area,
                                double opacity) {
    // What cutShadow takes, placed as it places it; and the mask's raster as onlyRaster and rasterize
    // would place and fill it, taken narrow from the fills' cache instead of spread.
    const auto& mask = layer.mask();
    if (&painter != &painter_ || options_.record == nullptr || !options_.cached || !mask ||
        !layer.shadowPath() || !castsShadow(layer, state) || paints(state.backgroundColor) ||
        !state.contents.isNull() || layer.drawsContent() || layer.borderWidth() > 0 ||
        !layer.children().empty()) {
        return false;
    }
    const std::optional<ShadowGrid> grid = shadowGrid(layer, state, flipped);
    if (!grid) {
        return false;
    }
    const QTransform shifted = m * QTransform::fromTranslate(-whole.left(), -whole.top());
    const QTransform place = grid->localToRaster.inverted() *
                             QTransform::fromTranslate(layer.shadowOffset().x(), layer.shadowOffset().y()) *
                             shifted;
    if (place.type() > QTransform::TxTranslate) {
        return false;
    }
    const Animatables maskState = mask->stateAt(options_.time, options_.steps);
    const QTransform maskToPicture = mask->toParent(maskState) * shifted;
    if (mask->isHidden() || unit(maskState.opacity) < 1 || !mask->children().empty() || mask->mask() ||
        castsShadow(*mask, maskState) || paints(maskState.backgroundColor) || !maskState.contents.isNull() ||
        mask->borderWidth() > 0 || !mask->drawsContent() || mask->contentFollowsForeground()) {
        return false;
    }
    const std::optional<Layer::FilledPath> fill = mask->onlyFill(maskState);
    if (!fill) {
        return false;
    }
    const bool upright = flipped != mask->isGeometryFlipped();
    const RasterGrid maskGrid =
        rasterGrid(mask->contentExtent(maskState), maskState.bounds, mask->contentsScale(), upright);
    const QTransform maskPlace =
        (maskGrid.localToUpright * QTransform::fromTranslate(-maskGrid.pixels.left(), -maskGrid.pixels.top()))
            .inverted() *
        maskToPicture;
    if (maskGrid.pixels.isEmpty() || maskPlace.type() > QTransform::TxTranslate) {
        return false;
    }
    const QRect maskWhole(QPoint(0, 0), maskGrid.pixels.size());
    const QPoint origin = rasterOffset(maskPlace.dx(), maskPlace.dy());
    QRect part = QRect(-origin, whole.size()) & maskWhole;
    if (part.isEmpty()) {
        return false;
    }
    if (part == maskWhole) {
        part = QRect();
    }
    QRect pixels = maskGrid.pixels;
    if (!part.isEmpty()) {
        pixels = part.translated(pixels.topLeft()) & pixels;
    }
    const QTransform localToRaster =
        maskGrid.localToUpright * QTransform::fromTranslate(-pixels.left(), -pixels.top());
    if (pixels.isEmpty() || (localToRaster.inverted() * maskToPicture).type() > QTransform::TxTranslate) {
        return false;
    }
    const std::optional<FillCache::Narrow> narrow =
        FillCache::narrowFill(fill->path, localToRaster, pixels.size(), fill->colour);
    if (!narrow || narrow->picture.format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QTransform rasterPlace = localToRaster.inverted() * maskToPicture;
    const QPoint maskAt =
        part.isEmpty() ? rasterOffset(rasterPlace.dx(), rasterPlace.dy()) : origin + part.topLeft();
    const ShadowCache::Parts parts =
        ShadowCache::parts(grid->path, grid->pixels.size(), grid->sigma, layer.shadowColor());
    if (parts.small.isNull() || parts.small.format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    DrawList::Op op;
    op.kind = DrawList::Op::Kind::cut;
    op.image = parts.small;
    op.stretchX = parts.x;
    op.stretchY = parts.y;
    op.at = whole.topLeft() + rasterOffset(place.dx(), place.dy());
    op.weight = constAlphaFor(unit(state.shadowOpacity));
    op.second = narrow->picture;
    op.maskStretch = narrow->x;
    op.maskAt = whole.topLeft() + maskAt;
    op.opacity = opacity;
    op.reach = area & whole & QRect(op.at, parts.small.size() + QSize(parts.x.dropped(), parts.y.dropped())) &
               QRect(op.maskAt, narrow->picture.size() + QSize(narrow->x.dropped(), 0));
    if (!op.reach.isEmpty()) {
        output(painter, std::move(op));
    }
    // A picture kept of the layer as it stood before no longer shows it, nor do the parts it was made of.
    Layer::Isolated& kept = layer.isolated_;
    if (kept.valid && !(kept.subtree == layer.pictureRevision_ && kept.toDevice == m && kept.area == whole)) {
        kept.image = QImage();
        kept.valid = false;
    }
    if (layer.keepsOnlyPicture()) {
        layer.releaseParts();
    }
    return true;
}

}  // namespace orvanta::gfx
