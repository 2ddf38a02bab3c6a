#pragma once
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "render/gfx/blend.h"
#include "render/gfx/layer.h"

namespace orvanta::gfx {

// What painting a tree draws on its target, in order: a host that paints its damage in parts walks
// the tree once and lets each part draw the operations that reach it, pixel for pixel what walking
// the tree for each part would give.
class DrawList {
public:
    void clear() { ops_.clear(); }
    bool empty() const { return ops_.empty(); }
    std::size_t size() const { return ops_.size(); }
    // Draws, in order, the operations that can reach `clip`, the device rectangle the painter is
    // clipped to, each over all of it that it reaches: in one go where that keeps every fill on this
    // thread, else in bands of rows.
    // With `under`, the replay first has it paint what lies under the operations (the painter set to
    // copy), in the parts of `clip` where it shows: not where a picture drawn at full opacity covers
    // all beneath it with opaque pixels. A frame usually follows a sleep, when every pixel read costs a
    // trip to memory.
    void replay(QPainter& painter, const QRect& clip,
                const std::function<void(const QRect&)>& under = {}) const;

    // One drawing on the target, with all the painter state it needs.
    struct Op;
    const std::vector<Op>& ops() const { return ops_; }

    struct Op {
        enum class Kind : std::uint8_t {
            picture,   // an image at the origin of the world transform, as far as it reaches the clip
            device,    // an image in device pixels at `at`
            contents,  // an image stretched into `rect`
            fill,      // `rect`, rounded by `radius`, filled with `colour`
            stroke,    // the outline of `rect`, rounded by `radius`, `width` wide in `colour`
            blend,     // `image` and `second` mixed by `weight`, in device pixels at `at`
            cut,       // the picture `image` stands for stretched by `stretchX` and `stretchY` at `at`, at
                       // `weight` of 255, kept only where the fill `second` stands for, stretched by
                       // `maskStretch` at `maskAt`, covers it (a pill's shadow outside its outline)
        };
        Kind kind = Kind::picture;
        QTransform transform;
        double opacity = 1;
        QImage image;
        // A blend's picture at its end, of the size of `image`, and its share of 65536 in the mix.
        QImage second;
        int weight = 0;
        QRectF rect;
        QPoint at;
        double radius = 0;
        double width = 0;
        QColor colour;
        bool smooth = true;
        Stretch stretchX;
        Stretch stretchY;
        QPoint maskAt;
        Stretch maskStretch;
        // Device pixels the operation can touch.
        QRect reach;

        void draw(QPainter& painter) const;
    };

private:
    friend class TreePainter;
    std::vector<Op> ops_;
};

// What the children of a recorded tree's root, and of the plain holders it is drawn through, drew for
// earlier frames, kept by the host: a child that has not changed since, placed as it was, draws the same
// again without a walk of its branch (the resting caps around a pressed one, a few holders below the root).
class KeptOps {
public:
    // Where a child is drawn from: its parent's space on the device, the opacity it is drawn at and
    // whether that space is flipped.
    struct Place {
        QTransform toDevice;
        double opacity = 1;
        bool flipped = false;

        bool operator==(const Place&) const = default;
    };
    virtual ~KeptOps() = default;
    // What `child` drew before at `place`, if that still holds; else null.
    virtual const std::vector<DrawList::Op>* find(const Layer& child, const Place& place) = 0;
    // Whether what `child` draws now will hold for later frames: it is then drawn whole, not only as far
    // as the area being painted reaches, and handed to keep().
    virtual bool lasts(const Layer& child) const = 0;
    virtual void keep(const Layer& child, const Place& place, std::vector<DrawList::Op> ops) = 0;
};

// Paints layer trees with QPainter, for the compositor, off-screen images and PDF pages alike.
class TreePainter final {
public:
    struct Options {
        double time = 0;
        // Animations are taken at whole steps since they began (Layer::stateAt).
        AnimationSteps steps;
        // Draw each layer's own drawing through its cache; off for vector output.
        bool cached = true;
        // Answers false for a layer whose subtree lies outside what is being painted.
        std::function<bool(const Layer&)> inView;
        // The children of a layer at the top level to go through, in paint order, where the host knows
        // that the others do not show in this painting (those under a still picture); none for all.
        std::function<const std::vector<const Layer*>*(const Layer&)> childrenInView;
        // The device area being painted; empty for the whole device.
        QRect area;
        // Where what the target would be drawn goes instead, for a host that paints in parts: the
        // pictures of isolated subtrees are then made for all of `area` at once.
        DrawList* record = nullptr;
        // With a record, what the root's children and those of the holders below it drew before, taken
        // again where it holds.
        KeptOps* kept = nullptr;
        // Layers that fade as a blend (Layer::fadesAsBlend) are drawn from their two kept pictures while
        // their fade allows it: what a live window's frames take, within one step of each channel of the
        // drawing of every part. Off, every step is drawn part by part.
        bool blendFades = false;
        // One such layer drawn at this share of its fade (0 its start, 1 its end) rather than at the
        // painting's time: a host keeping the pixels of a fade's two ends.
        const Layer* blendAt = nullptr;
        double blendAtProgress = 0;
    };

    TreePainter(QPainter& painter, Options options);

    // Paints a layer whose parent's coordinates map to the device by `parentToDevice`. `flippedContext`
    // tells whether the parent's coordinates run y-down on screen.
    void paint(const Layer& layer, const QTransform& parentToDevice, bool flippedContext);
    // Paints a layer whose own coordinates map to the device by `localToDevice` (a layer taken out of
    // its tree).
    void paintPlaced(const Layer& layer, const QTransform& localToDevice, bool flippedContext);

    // Device rectangles (with room for antialiasing) of what a layer paints itself, and of what it
    // and its subtree paint.
    static QRect ownRect(const Layer& layer, const Animatables& state, const QTransform& localToDevice);
    QRect subtreeRect(const Layer& layer, const Animatables& state, const QTransform& localToDevice) const;
    // A rectangle grown by the layer's shadow when the shadow falls from the painted picture.
    static QRect withPictureShadow(const Layer& layer, const Animatables& state,
                                   const QTransform& localToDevice, const QRect& rect);
    static bool castsPictureShadow(const Layer& layer, const Animatables& state);
    // Whether the layer, its subtree or a mask in it has an animation.
    static bool animatedWithin(const Layer& layer);
    // Whether nothing in the layer's subtree moves but the layer's own opacity.
    static bool fadesOnlyItsOpacity(const Layer& layer);

    // A fade a layer's subtree can be drawn through as a blend of two pictures: every animation in it
    // that changes anything begins at `begin` and runs `duration` seconds by `timing`, drives one value that
    // the pixels follow in proportion (an opacity, a colour of one alpha, a cross-fade of contents), and
    // nothing that one drives lies inside another's picture.
    struct BlendSpan {
        double begin = 0;
        double duration = 0;
        TimingFunction timing;
    };
    static std::optional<BlendSpan> blendSpan(const Layer& layer);
    // How far such a fade has come at `time`, shown at its whole steps: the end's share of the blend.
    static double blendProgress(const BlendSpan& span, double time, const AnimationSteps& steps);

private:
    void paintLayer(QPainter& painter, const Layer& layer, const Animatables& state, const QTransform& m,
                    bool flipped, double opacity, bool topLevel);
    void drawLayer(QPainter& painter, const Layer& layer, const Animatables& state, const QTransform& m,
                   bool flipped, double opacity, bool topLevel);
    // The layer, its subtree and what they cast, as one picture of the device area `area`.
    QImage isolatedPicture(const Layer& layer, const Animatables& state, const QTransform& m, bool flipped,
                           const QRect& area, bool shadow);
    // The picture isolatedPicture() makes of the device area `whole`, kept in the layer until its subtree,
    // place or area changes.
    const QImage& keptPicture(const Layer& layer, const Animatables& state, const QTransform& m, bool flipped,
                              const QRect& whole, bool shadow);
    // Draws a layer that fades as a blend from its two kept pictures, made first where they are missing or
    // show other looks; false where its fade cannot be drawn so.
    bool paintBlend(QPainter& painter, const Layer& layer, const QTransform& m, bool flippedContext,
                    double opacity);
    static bool blendSpanWithin(const Layer& layer, bool root, bool insideMoving,
                                std::optional<BlendSpan>& span);
    void drawContents(QPainter& painter, const Layer& layer, const Animatables& state, const QTransform& m,
                      bool flipped, double opacity) const;
    // Draws what `draw` draws on a painter of `image` (a blank picture being made).
    template <typename F>
    void drawInto(QImage& image, F&& draw);
    // Draws an operation on `painter`, or records it when that is the target and a list is kept.
    void output(QPainter& painter, DrawList::Op op) const;
    // The layer's own drawing; with `part`, only those pixels of it (in the pixels of the whole drawing).
    const Layer::Raster& contentRaster(const Layer& layer, const Animatables& state, bool flipped,
                                       const QRect& part = {}) const;
    // The content raster of a layer that paints nothing else (no children, shadow, fill, image, border
    // or mask, full opacity), drawn only where it lies over a picture `within` large at the device's
    // origin, and where under `m` its top-left pixel goes; null for any other layer or a raster not placed
    // pixel for pixel.
    const QImage* onlyRaster(const Layer& layer, const Animatables& state, const QTransform& m, bool flipped,
                             const QSize& within, QPoint& at) const;
    // Draws the layer's own drawing at `state` into `raster`, only `part` of it when that is given.
    void rasterize(const Layer& layer, const Animatables& state, bool flipped, Layer::Raster& raster,
                   const QRect& part = {}) const;
    const Layer::Raster& shadowRaster(const Layer& layer, const Animatables& state, bool flipped) const;
    // `raster` drawn by `place`, a transform that scales it, as a picture in device pixels whose top-left
    // pixel goes at `at`; null where it is not kept so.
    const QImage* stretched(const Layer& layer, const Layer::Raster& raster, const QTransform& place,
                            QPoint& at) const;
    // The picture isolatedPicture() makes of a layer whose whole drawing is the shadow of its path, cut
    // by a mask that is a shape's own raster (a pill's shadow outside its outline), made in one pass from
    // the shadow's small picture; nothing for any other layer.
    std::optional<QImage> cutShadow(const Layer& layer, const Animatables& state, const QTransform& m,
                                    bool flipped, const QRect& area);
    // The same shadow, its `area` of the device area `whole`, cut straight into a frame being recorded
    // from the shadow's small picture and the narrow picture of the mask, with no picture of either made
    // at its size; false where cutShadow would make none or the frame is not recorded.
    bool cutShadowInto(QPainter& painter, const Layer& layer, const Animatables& state, const QTransform& m,
                       bool flipped, const QRect& whole, const QRect& area, double opacity);
    // Whether the kept picture of a layer serves a painting of `area` of its device area `whole`: it
    // holds, or it is made now, when all of it is painted and the layer stood so at the last painting of
    // all of it. One painted whole at every key (the pill's shadow, as the pill widens) or only in part
    // keeps none.
    bool keepsPicture(const Layer& layer, const QTransform& m, const QRect& whole, const QRect& area) const;

    QPainter& painter_;
    Options options_;
    // Whether the child being walked is drawn whole for keeping.
    bool whole_ = false;
    // The painter of the picture being made (drawInto) and where its operations are gathered.
    QPainter* isolating_ = nullptr;
    DrawList* isolatedOps_ = nullptr;
};

}  // namespace orvanta::gfx
