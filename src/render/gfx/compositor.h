#pragma once
#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSizeF>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/gfx/text_layer.h"
#include "render/gfx/tree_painter.h"

namespace orvanta::gfx {

// One composited frame: the device pixels repainted, and whether an animation is still live (the
// frame timer runs only while one is).
struct Frame {
    QRegion damage;
    bool animating = false;
    // Where the frame moved the last frame's pixels rather than painting them again: those of `from`
    // (device pixels within the picture) went `by` further before `damage` was painted. A host showing
    // the picture moves its own copy's pixels likewise, or takes both places as damage.
    struct Scroll {
        QRect from;
        QPoint by;

        bool operator==(const Scroll&) const = default;
    };
    std::optional<Scroll> scroll;

    bool operator==(const Frame&) const = default;
};

// Keeps the composited picture of one tree for a host (a window, a test) and repaints only what
// changed. The host's space is y-up points, `size` large, with the origin at the bottom-left; the root
// sits in it by its position and anchor point. The picture is premultiplied sRGB, `scale` pixels a
// point. Damage is found by walking only the branches that changed since the last frame (and those
// with animations), comparing each layer's painted area before and after.
//
// Each compositor presents one scene: the tree is put in it, and a presented frame releases only that
// scene's transaction completions.
class Compositor final {
public:
    // Without a scene the compositor keeps one of its own, on the steady clock.
    Compositor(std::shared_ptr<Scene> scene, std::shared_ptr<Layer> root, const QSizeF& size, double scale);
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    const std::shared_ptr<Layer>& root() const { return root_; }
    Scene& scene() const { return *scene_; }
    // A new size or scale damages everything.
    void setSize(const QSizeF& size, double scale);
    // Running animations are shown at whole steps of this many seconds since each began (none: at the
    // frame's time). A host whose frames come more often than its timer's (one for each key) sets its
    // timer's period: a fade already running then repaints nothing in the frames between its steps.
    void setAnimationStep(double seconds) { steps_.motion = seconds; }
    // Animations that change only colours (a released cap's fade, a glow) are shown at steps of at least
    // this many seconds, as many as fit whole in each, so that the last step is the end (none: at the
    // animation step). Nothing moves in them: a host paints their steps less often than motion's.
    void setColourStep(double seconds) { steps_.colour = seconds; }
    // Painted behind the tree; none leaves the picture transparent there.
    void setBackground(std::optional<QColor> colour);
    // Whether the still part of the tree is kept as a picture of its own (on by default). A tree whose
    // root holds one subtree that moves as a whole (the pill) never has anything still under a moving
    // part worth keeping: the picture would only be a second copy of the window. Off, a frame paints the
    // whole tree in its damage.
    void setKeepsStill(bool keeps);
    // A layer whose subtree is all the picture shows where it stands, before and after every frame (the
    // pill in its window): when it moves by whole device pixels, the picture's pixels move with it and
    // only what changed in it besides is painted again (see Frame::scroll). Null for none.
    void setScrolling(std::shared_ptr<Layer> layer);

    // Whether layers that fade as a blend are drawn from their two kept pictures while they may (on by
    // default); off, every step of every fade is drawn part by part, as the engine renders it off screen.
    void setBlendsFades(bool blends) {
        blendsFades_ = blends;
        keptOps_.clear();
    }

    // What must be repainted for the tree as it stands at `time`. Damage found here stays pending until
    // painted. Animations that have run their course by `time` are retired here.
    QRegion damage(double time);
    // Repaints the pending damage and `extra` (an expose) at `time`; answers the frame.
    Frame paint(double time, const QRegion& extra = {});
    // The tree at `time` without painting it, for a host whose picture nobody sees: every animation that
    // would end ends now, as if it had run its course, and the damage waits for the next paint. Only
    // animations that repeat forever are left; a host runs no frames for them while nobody sees them.
    void settle(double time);
    // Lets go of every picture kept for the frames (the host's own, the still picture, the tree's kept
    // and cached pictures, the ends of fades) for a host nobody sees for a while: the next paint makes
    // the host's picture again and paints it whole.
    void dropPictures();
    // Once the host has handed the frame to the display: runs the stop callbacks of animations that
    // finished and the scene's transaction completions that were waiting for this frame.
    void presented();

    // Until when the picture of the last frame holds, running animations included: a blinking caret's
    // until its next blink (the time of the frame itself while something moves at every step).
    double steadyUntil() const;

    const QImage& image() const { return image_; }
    // For checks that a fade's steps are mixed from its kept ends: how many were since the start.
    std::uint64_t mixedSteps() const { return mixedSteps_; }
    // For checks that a cap pressed again takes its place in the still picture from a patch kept of it:
    // how many did since the start.
    std::uint64_t patchedLeaves() const { return patchedLeaves_; }
    // For checks that a change to a tree at rest drawn as before (a cap pressed again) is copied from the
    // pixels kept of it: how many rectangles were since the start.
    std::uint64_t keptPaints() const { return keptPaintsCount_; }
    // The bytes of pixels kept so.
    qsizetype keptPaintBytes() const;
    QSize pixelSize() const { return image_.size(); }

    // Points between the window's space (y-down points from the top-left) and a layer of the tree.
    QPointF toLayer(const QPointF& windowPoint, const Layer& layer) const;
    QPointF toWindow(const QPointF& layerPoint, const Layer& layer) const;

private:
    struct Record {
        // First what a frame reads of every layer it passes over (see Layer::record_).
        std::uint64_t subtree = 0;
        QRect subtreeRect;
        bool animated = false;
        bool animatedBelow = false;
        // Whether the layer, anything beneath it or a mask of any of them animates: what
        // TreePainter::animatedWithin answers, kept from the walk instead of asked of the whole
        // subtree again for every frame.
        bool animatedWithin = false;
        // The times between which nothing in the subtree moves by itself, as the last walk found: a frame
        // in between, with nothing changed, need not walk it (a fading cap between two of its steps).
        double quietFrom = 0;
        double quietUntil = 0;
        std::uint64_t revision = 0;
        std::uint64_t other = 0;
        std::uint64_t structure = 0;
        QRect own;
        std::vector<std::uint64_t> children;
        // A layer that paints only an upright rectangle of one colour: where it was, exactly, so that a
        // move or resize repaints only the pixels it gained or lost.
        std::optional<QRectF> plain;
        // A layer that stretches alike (Layer::stretchesAlike): where its bounds stood on the device and
        // what else shapes its drawing, so that a change of its width alone repaints only near its right.
        struct StretchLook {
            double radius = 0;
            double border = 0;
            double shadowRadius = 0;
            QPointF shadowOffset;
            QColor borderColour;
            QColor shadowColour;

            bool operator==(const StretchLook&) const = default;
        };
        std::optional<QRectF> stretch;
        StretchLook stretchLook;
        // A layer that draws a line of text alone: where its bounds stood on the device and what it drew,
        // so that a character typed at the end repaints only from where the drawing changed.
        std::optional<QRectF> textPlace;
        QString text;
        Font textFont;
        // For the scrolling layer: its children's place on the device as last walked.
        std::optional<QTransform> placed;
        // Every layer's children's place on the device as last walked, and whether it was shown and masked
        // then: a holder that only changed its size around children that stay put (a chip widening at its
        // right) leaves them to repaint what changed in them.
        std::optional<QTransform> childrenPlace;
        bool shownBefore = false;
        bool maskedBefore = false;
        QColor colour;
        double opacity = 1;
        double z = 0;
        // The layer's state as last walked, which the frame then painted. For a layer that was animated
        // then too, a frame at which its animations hold still (a blink between its steps) repaints
        // nothing of it.
        std::optional<Animatables> look;
        // The children a walk must go into while nothing in the subtree changes (by their place among
        // the layer's children): those that move, or hold something that does. The rest stay as the last
        // walk left them, all within `restingRect`, so that a frame of one fading cap does not pass over
        // every resting one. Known once a walk has gone through all the children.
        std::vector<std::uint32_t> moving;
        QRect restingRect;
        bool movingKnown = false;
        // Whether the still picture holds the layer, or looks into it, as of the picture's `mark`: kept
        // here rather than looked up by identifier, since every frame asks it of each child it passes.
        mutable std::uint64_t stillMark = 0;
        mutable bool inStill = false;
        mutable bool stillHolder = false;
        // For the root and the holders the still picture looks into, as of the picture's mark: the
        // children that paint above it, in paint order (all but those the picture holds).
        mutable std::uint64_t aboveMark = 0;
        mutable std::vector<const Layer*> above;
        // For a layer that fades as a blend, as the last walk found it: until when it does, and the step
        // of the fade the last frame showed. Until then, with nothing in its subtree changed, a frame
        // need not walk its parts: each new step repaints its area, drawn from its two pictures.
        double blendUntil = 0;
        double blendBegin = 0;
        double blendShown = -1;
        TimingFunction blendTiming;
    };
    // A layer kept in the still picture, as it was when painted there.
    struct StillChild {
        std::uint64_t id = 0;
        std::uint64_t subtree = 0;
        QRect rect;
        // Its record while the make-up is worked out, to be marked; not kept past that.
        const Record* record = nullptr;
    };
    // A holder the still picture looks into, with its own revision when it did.
    struct StillHolder {
        std::uint64_t id = 0;
        std::uint64_t revision = 0;

        bool operator==(const StillHolder&) const = default;
    };
    // The background and the tree's leading layers in paint order that have no animation, painted once:
    // a frame copies it and paints only what lies above (the lit and fading caps over the resting
    // board), pixel for pixel what painting them all gives. Where the first layer that moves lies below
    // holders that paint nothing of their own, the picture takes what comes before it in each of them.
    struct Still {
        QImage image;
        std::uint64_t rootRevision = 0;
        // The root's subtree revision when the picture's make-up was last worked out: while it and every
        // layer's motion stay, the make-up does too.
        std::uint64_t rootSubtree = 0;
        std::vector<StillChild> children;
        // From the root's child down.
        std::vector<StillHolder> holders;
        // Which marks in the records are this picture's (see Record::stillMark); none before any.
        std::uint64_t mark = 0;
        // Where the picture no longer shows its children as they are, waiting for a frame that needs it.
        QRegion stale;
        // The picture where a child that left it lies (a cap pressed), as painted without it, and the
        // children that lay there then: while those stay as they were, the child leaving again (the same
        // cap pressed again) puts this back instead of painting its place anew.
        //
        // The others there change too (a neighbour pressed and let go gets new revisions, though it
        // looks at rest as it did), so the patch also holds what the place showed with the child, as a
        // hash of its pixels, when the same children lay there as in the patch: where the place shows
        // that again, with the same children in the same places, they look as they did.
        struct Patch {
            QRect rect;
            QImage pixels;
            std::vector<StillChild> around;
            std::optional<std::size_t> shownWith;
        };
        std::unordered_map<std::uint64_t, Patch> patches;
        // Children that left and whose place is not yet painted without them: their patches are taken
        // once it is. With what the place showed when they left, and the children there then.
        struct Unpatched {
            std::uint64_t id = 0;
            QRect rect;
            std::optional<std::size_t> shownWith;
            std::vector<StillChild> around;
        };
        std::vector<Unpatched> unpatched;
    };
    struct Fade {
        QRect area;
        QImage before;
        double begin = 0;
        double duration = 0;
        TimingFunction timing;
        double progress = 0;
        bool seen = false;
    };

    // A step of a fade drawn as a blend that a walk found due without walking the layer's parts.
    struct BlendStep {
        const Layer* layer = nullptr;
        std::uint64_t id = 0;
        QRect rect;
        TreePainter::BlendSpan span;
    };
    // The window's pixels in the area of a layer that fades as a blend, with the fade at its start and at
    // its end and all else there as it stood when they were made. Laying a picture over or under others
    // follows its pixels in proportion, so while nothing else in the area changes, each step of the fade
    // is the mix of the two, made without the engine.
    struct BlendEnds {
        QRect area;
        double begin = 0;
        double end = 0;
        QImage from;
        QImage to;
        // Off for a look that fades part by part after all: its steps go through the engine.
        bool mixes = true;
    };

    // The device rectangle a layer paints when all it paints is an upright rectangle of its background
    // colour (an empty one when it paints nothing); none for any other layer.
    static std::optional<QRectF> plainRect(const Layer& layer, const Animatables& state, const QTransform& m,
                                           bool shown);
    static bool holdsOnly(const Layer& root, const Animatables& state);
    // Whether the layer, anything beneath it or a mask of any of them animates, as the last walk found.
    bool movesWithin(const Layer& layer) const;
    // Whether the still picture may look into a layer: a holder of children that paints nothing itself
    // and does not move.
    bool opensUp(const Layer& layer, double time) const;
    // Whether looking into a holder in which something moves puts anything into the still picture.
    bool worthOpening(const Layer& holder, double time) const;
    // Adds the leading layers of `parent` (a holder `depth` below the root) that do not move, opening
    // holders on the way; answers false once it meets one that moves.
    bool leadingStill(const Layer& parent, double time, std::size_t depth, std::vector<StillChild>& children,
                      std::vector<const Layer*>& holderLayers, std::vector<StillHolder>& holders) const;
    // The time until which the layer's animations, taken at whole steps, show what they show at `time`:
    // the next step or end of one of them; `time` itself where that cannot be told.
    static double steadyUntil(const Layer& layer, double time, const AnimationSteps& steps);
    // When a keyframe animation `local` seconds after its begin may next show another value, where it
    // holds one until a key time; none while it moves or for other animations.
    static std::optional<double> nextKeyTime(const Animation& animation, double local);
    QTransform hostToDevice() const;
    // The record of a layer, none before its first walk; makeRecord makes one then, answering in `fresh`
    // whether it did.
    const Record* recordOf(const Layer& layer) const;
    Record& makeRecord(const Layer& layer, bool& fresh);
    // Whether the still picture holds the layer of `record` as one of its children, or looks into it.
    bool inStill(const Record* record) const {
        return record && still_.mark != 0 && record->stillMark == still_.mark && record->inStill;
    }
    bool stillHolder(const Record* record) const {
        return record && still_.mark != 0 && record->stillMark == still_.mark && record->stillHolder;
    }
    // Forgets every pointer layers hold to records, before any record goes.
    void dropRecordPointers();
    // Moves the picture's pixels and the records with the scrolling layer where it moved by whole
    // device pixels and nothing stands in the way; see setScrolling.
    void scrollIfMoved(double time);
    void shiftRecords(std::uint64_t id, const QPoint& by);
    QRect walk(Layer& layer, const QTransform& parentToDevice, bool flipped, bool forced, bool visible,
               double time);
    void forget(std::uint64_t id);
    void addDamage(const QRect& rect);
    // Moves what the walk found into the pending damage.
    void takeDamage();
    // Everything is to be painted again by the engine; kept ends of fades no longer hold.
    void damageAll();
    // Brings the still picture up to date for a frame at `time`, as far as the frame copies it
    // (`needed`); answers whether the frame can use it.
    bool updateStill(double time, const QRegion& needed);
    // Whether the still picture's make-up holds as it is (nothing joined or left it since it was made).
    bool stillHolds() const;
    // Answers the area painted: `region`, or more.
    QRegion paintStill(const QRegion& region, double time);
    // `needed` and the whole of each place of a child that left which it meets.
    QRegion withUnpatched(const QRegion& needed) const;
    // The children of `children` whose area meets `rect`.
    static std::vector<StillChild> around(const std::vector<StillChild>& children, const QRect& rect);
    // Whether two lists of children hold the same children in the same places (and revisions).
    static bool sameAround(const std::vector<StillChild>& a, const std::vector<StillChild>& b,
                           bool revisions);
    // A hash of the still picture's pixels in `rect`, none where they are stale.
    std::optional<std::size_t> stillShows(const QRect& rect) const;
    // Takes the patches of children that left the picture whose places it now shows without them.
    void keepPatches();
    // Answers whether the place of a child that left is put back from its patch; `shownWith`, what the
    // picture showed there with the child.
    bool putPatch(std::uint64_t id, const QRect& rect, std::optional<std::size_t> shownWith);
    // Which layers a painting takes: all, those of the still picture, or those above it.
    enum class Part { all, still, aboveStill };
    // Walks that part of the tree once for a painting of `region` (device pixels) in bands: what it
    // draws there goes into the draw list. `blendAt`, when given, is drawn at `progress` of its fade.
    void record(QPainter& painter, const QRegion& region, double time, Part part,
                const Layer* blendAt = nullptr, double progress = 0);
    // Paints `region` of the picture through the engine. A change to a tree that was at rest paints
    // without the still picture, whose make-up waits for the frame to be shown.
    void paintEngine(const QRegion& region, double time, bool wasResting, const Layer* blendAt = nullptr,
                     double progress = 0);
    // Paints the ends of a step's fade through the engine, leaving the picture at the fade's start there.
    BlendEnds makeEnds(const BlendStep& step, double time);

    // What a drawing operation draws, with its pictures known by their keys: two operations of equal
    // keys over the same pixels leave the same pixels.
    struct OpKey {
        DrawList::Op::Kind kind = DrawList::Op::Kind::picture;
        bool smooth = true;
        QTransform transform;
        double opacity = 1;
        qint64 image = 0;
        QSize imageSize;
        qint64 second = 0;
        QSize secondSize;
        int weight = 0;
        QRectF rect;
        QPoint at;
        double radius = 0;
        double width = 0;
        QRgba64 colour;
        int stretch[6] = {};
        QPoint maskAt;
        QRect reach;

        bool operator==(const OpKey& other) const;
    };
    // A rectangle of a change to a tree at rest as it was painted: the pixels the engine left there, and
    // the operations that reached it over the background. While the same operations reach it again (the
    // same cap pressed again on the same board), they leave the same pixels: these are copied instead of
    // drawing them again, a frame after a sleep, when every picture read costs a trip to memory.
    struct KeptPaint {
        QRect rect;
        std::vector<OpKey> ops;
        QImage pixels;
        std::uint64_t used = 0;
    };
    // The keys of the operations of the draw list that the replay of `rect` draws, in order.
    std::vector<OpKey> keysReaching(const QRect& rect) const;
    // Keeps what the engine painted in `rect` with operations `ops`, within the budget.
    void keepPaint(const QRect& rect, std::vector<OpKey> ops);

    std::shared_ptr<Scene> scene_;
    std::shared_ptr<Layer> root_;
    QSizeF size_;
    double scale_ = 1;
    AnimationSteps steps_;
    std::optional<QColor> background_;
    QImage image_;
    QRegion pending_;
    // The pending damage that no blend step brought: what the engine paints.
    QRegion otherPending_;
    // The blend steps found since the last frame, and the kept ends of fades that are drawn as mixes.
    std::vector<BlendStep> blendSteps_;
    std::unordered_map<std::uint64_t, BlendEnds> blendEnds_;
    std::uint64_t mixedSteps_ = 0;
    std::uint64_t patchedLeaves_ = 0;
    std::vector<KeptPaint> keptPaints_;
    std::uint64_t keptPaintUses_ = 0;
    std::uint64_t keptPaintsCount_ = 0;
    // Damage found during a walk, not yet in `pending_`.
    std::vector<QRect> damaged_;
    std::unordered_map<std::uint64_t, Record> records_;
    // Which pointers to records layers may use: those made since the last record went (see recordOf).
    // Unique among compositors, so that a layer composited by two never takes the other's.
    std::uint64_t recordGeneration_ = 0;
    std::map<std::pair<std::uint64_t, std::uint64_t>, Fade> fades_;
    // Set by a walk that finds a layer start or stop moving (see Record::animatedWithin): what the still
    // picture holds may then differ though no revision changed.
    bool motionChanged_ = true;
    std::uint64_t stillMarks_ = 0;
    std::vector<std::function<void()>> finished_;
    // What a child of the root or of a holder below it drew, as long as its branch, its place and the
    // root stand still (see KeptOps).
    struct KeptChild {
        std::uint64_t subtree = 0;
        std::uint64_t rootRevision = 0;
        double quietFrom = 0;
        KeptOps::Place place;
        std::vector<DrawList::Op> ops;
    };
    class Kept;

    // What a painting draws, kept between frames for its room.
    DrawList drawList_;
    std::unordered_map<std::uint64_t, KeptChild> keptOps_;
    Still still_;
    bool keepsStill_ = true;
    bool blendsFades_ = true;
    // The time of a frame painted without the still picture, whose make-up is then brought up to date
    // once the frame is shown.
    std::optional<double> stillDue_;
    bool animating_ = false;
    // While settling, a walk ends every animation that would end.
    bool settling_ = false;
    std::shared_ptr<Layer> scrolling_;
    // The scroll of the frame being made, and whether the walk under way follows one.
    std::optional<Frame::Scroll> scrolled_;
    bool scrollingNow_ = false;
};

}  // namespace orvanta::gfx
