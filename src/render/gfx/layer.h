#pragma once
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/gfx/animation.h"
#include "render/gfx/value.h"

class QPainter;

namespace orvanta::gfx {

struct CompletionGroup;
class Scene;

enum class ContentsGravity { resize, resizeAspect };
enum class ContentsFilter { linear, nearest };

using ValueMap = std::map<std::string, Value, std::less<>>;

// What animations drive: a layer's model holds one, the screen shows another.
struct Animatables {
    double opacity = 1;
    QPointF position;
    QRectF bounds;
    QTransform transform;
    double shadowOpacity = 0;
    QColor backgroundColor = QColor(0, 0, 0, 0);
    QColor foregroundColor = QColor(0, 0, 0);
    QImage contents;
    // While a contents animation runs: the picture it fades from and how far it has come (1 = done).
    QImage fadingContents;
    double contentsProgress = 1;

    Value get(Property property) const;
    // A value of the wrong kind leaves the property as it is.
    void set(Property property, const Value& value);

    bool operator==(const Animatables&) const = default;
};

// A layer as the screen shows it.
struct Presentation {
    Animatables state;
    ValueMap values;

    const Value* value(std::string_view key) const;
};

// Where a layer's own drawing goes. Paths, gradients and custom drawing use the layer's coordinates;
// text and images use the upright space, whose origin is the top-left corner of the bounds as seen on
// screen and whose y grows downwards whichever way the tree is flipped.
struct ContentSpace {
    QRectF bounds;
    QTransform uprightToLocal;
};

// One node of a retained picture. The tree's coordinates are y-up, like the host's; a geometry-flipped
// layer's own space, and so its children's, runs y-down within its bounds. A layer paints, bottom to top: its
// shadow, background, contents image, own drawing (the kinds below), children in order (z position first),
// border. Changes never animate by themselves: only animations added explicitly do.
class Layer {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // The tree. Adding a layer takes it from its former parent; a layer cannot become its own
    // descendant (such an add is ignored).
    Layer* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Layer>>& children() const { return children_; }
    void addChild(std::shared_ptr<Layer> child);
    void insertChild(std::shared_ptr<Layer> child, std::size_t index);
    void insertChildAbove(std::shared_ptr<Layer> child, const Layer& sibling);
    void insertChildBelow(std::shared_ptr<Layer> child, const Layer& sibling);
    void removeFromParent();
    // The index among the parent's children; none without a parent.
    std::optional<std::size_t> indexInParent() const;

    // Geometry. The anchor point is a fraction of the bounds, placed at `position` in the parent; the
    // transform turns and scales about it.
    const QRectF& bounds() const { return model_.bounds; }
    void setBounds(const QRectF& bounds);
    const QPointF& position() const { return model_.position; }
    void setPosition(const QPointF& position);
    const QPointF& anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const QPointF& anchorPoint);
    const QTransform& transform() const { return model_.transform; }
    void setTransform(const QTransform& transform);
    // Applied to the children about the anchor point.
    const QTransform& sublayerTransform() const { return sublayerTransform_; }
    void setSublayerTransform(const QTransform& transform);
    double zPosition() const { return zPosition_; }
    void setZPosition(double zPosition);
    // Pixels per point of the cached drawing.
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);
    bool isGeometryFlipped() const { return geometryFlipped_; }
    void setGeometryFlipped(bool flipped);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // Group opacity: the layer and its subtree fade as one picture.
    double opacity() const { return model_.opacity; }
    void setOpacity(double opacity);
    // The bounds as the parent sees them; setting it assumes an untransformed layer.
    QRectF frame() const;
    void setFrame(const QRectF& frame);

    // Appearance. A colour with alpha 0 paints nothing.
    const QColor& backgroundColor() const { return model_.backgroundColor; }
    void setBackgroundColor(const QColor& colour);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    const QColor& borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& colour);

    // The shadow falls from the shadow path when there is one, else from everything the layer and its
    // subtree paint. The blur's sigma is half the radius.
    const QColor& shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& colour);
    double shadowOpacity() const { return model_.shadowOpacity; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    const QPointF& shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const QPointF& offset);
    const std::optional<QPainterPath>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<QPainterPath> path);

    // A layer in this layer's coordinates whose alpha masks this layer, its shadow and its subtree.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);

    // An image drawn upright in the bounds.
    const QImage& contents() const { return model_.contents; }
    void setContents(const QImage& image);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity);
    ContentsFilter magnificationFilter() const { return magnificationFilter_; }
    void setMagnificationFilter(ContentsFilter filter);

    // Values kept on the layer by key (roles, marks); they show on the presentation too.
    void setValue(std::string_view key, Value value);
    const Value* value(std::string_view key) const;

    // Animations, one per key: adding under a key replaces what runs there.
    void addAnimation(Animation animation, std::string_view key);
    void removeAnimation(std::string_view key);
    void removeAllAnimations();
    bool hasAnimation(std::string_view key) const;
    // The animation as added, with its begin time resolved to media time.
    const Animation* animation(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !animations_.empty(); }

    // What the screen shows now: the model as last presented, with the animations at the media time.
    // None until the layer has been on screen.
    std::optional<Presentation> presentation() const;
    // The model with the animations as they stand at `time`. With steps, each animation is taken at the
    // last whole number of its steps since it began: a host that paints more often than that (a frame
    // for every key besides the timer's) finds a running animation unchanged between its steps.
    Animatables stateAt(double time, const AnimationSteps& steps = {}) const;

    // Maps from this layer's coordinates to its parent's for a state.
    QTransform toParent(const Animatables& state) const;
    // Maps from the children's coordinates to this layer's (the sublayer transform).
    QTransform childrenToLocal(const Animatables& state) const;
    // Maps from this layer's coordinates to the space its root sits in (the host's), by the model.
    QTransform toRootSpace() const;
    // A point in this layer's coordinates in `other`'s coordinates (both in one tree).
    QPointF convert(const QPointF& point, const Layer& other) const;

    // The scene the tree's animations are timed and grouped by: the one set on this layer or on the nearest
    // ancestor (or mask owner) with one. A tree in no scene runs on the steady clock, its animations
    // waiting for no transaction. The layer keeps the scene only as long as someone else does.
    void setScene(const std::shared_ptr<Scene>& scene);
    std::shared_ptr<Scene> scene() const;
    // The media time of the tree's scene.
    double mediaTime() const;

    // A layer that stands still under what changes (a board's plate shadow) may keep only its finished
    // picture: what went into it (its own drawing and shadow, its mask's and its subtree's pictures) is
    // let go once the picture is made, and made again only when the picture must be. Only a layer drawn
    // as one picture (a shadow of its whole picture, or a mask) keeps one.
    bool keepsOnlyPicture() const { return keepsOnlyPicture_; }
    void setKeepsOnlyPicture(bool keeps) { keepsOnlyPicture_ = keeps; }

    // A layer one of many that draw alike (a part of every cap) looks each picture it makes up among those
    // made before (SharedPictures), so that alike layers hold one and a frame of many reads one. Others
    // make pictures no other layer draws, and do not spend the look-up.
    bool sharesPictures() const { return sharesPictures_; }
    void setSharesPictures(bool shares) { sharesPictures_ = shares; }

    // A layer whose parts all ease back together (a released cap: every colour and opacity over the same
    // time) is drawn by a live window, while they do, as a blend of its picture at their start and at
    // their end. The two are kept for the next fade of the same look, so that each step of a fade costs
    // one pass over two small pictures instead of a walk and a drawing of every part.
    bool fadesAsBlend() const { return fadesAsBlend_; }
    void setFadesAsBlend(bool blends) { fadesAsBlend_ = blends; }

    // A layer that draws only things made of its bounds alike all along their middle (its fill with
    // its rounded corners and border, the shadow of its outline, a mask cut likewise) and nothing else:
    // when only its width changes, its left edge kept, what it drew stays as it was except within reach
    // of its right edge, and a compositor repaints only that (a caption's body growing by a letter).
    // The layer's owner keeps the promise; nothing checks it.
    bool stretchesAlike() const { return stretchesAlike_; }
    void setStretchesAlike(bool alike) { stretchesAlike_ = alike; }

    // Called on every change anywhere in the tree while this layer is its root.
    void setChangeObserver(std::function<void()> observer);
    // How often the layer's own drawing has been rasterised into its cache.
    int rasterizations() const { return rasterizations_; }
    // For checks and benchmarks: the pictures the layer keeps (its drawing, its shadow, the picture of its
    // subtree). Layers of one shape share their shadow's pixels.
    std::vector<QImage> cachedPictures() const;

protected:
    enum class Change : std::uint8_t {
        appearance,  // repaint the layer's area
        content,     // redraw its own drawing
        shadow,      // rebuild its shadow
        geometry,    // the subtree moves, fades or is rearranged
    };
    // `pictureHolds`: the change is to the layer's own opacity only, which a picture of the layer taken
    // apart does not show. `stateOnly`: the change is to a value the layer's state at a time answers for
    // (Animatables) or to its animations, so that a state equal to the one painted shows it already.
    void changed(Change change, bool pictureHolds = false, bool stateOnly = false);
    template <typename T>
    void assign(T& field, const T& value, Change change, bool pictureHolds = false, bool stateOnly = false) {
        if (field == value) {
            return;
        }
        field = value;
        changed(change, pictureHolds, stateOnly);
    }

    const QColor& foreground() const { return model_.foregroundColor; }
    void setForeground(const QColor& colour);

    // Kinds of layer that draw something of their own override these.
    virtual bool drawsContent() const { return false; }
    // The area of the own drawing in layer coordinates.
    virtual QRectF contentExtent(const Animatables& state) const { return state.bounds; }
    virtual void drawContent(QPainter& painter, const Animatables& state, const ContentSpace& space) const;
    // True when the drawing uses the foreground colour, so that a colour animation redraws it.
    virtual bool contentFollowsForeground() const { return false; }
    // True when the drawing is one glyph in the foreground colour and nothing else: every pixel is
    // drawn once over nothing, so the drawing in white tinted to a colour is the drawing in that colour.
    virtual bool contentTintable() const { return false; }
    // The path (with its fill rule, in layer coordinates) and colour when the drawing is that path filled
    // antialiased and nothing else: a picture of it whose middle is straight is spread from a narrow one.
    struct FilledPath {
        QPainterPath path;
        QColor colour;
    };
    virtual std::optional<FilledPath> onlyFill(const Animatables&) const { return std::nullopt; }

private:
    friend class TreePainter;
    friend class Compositor;

    struct Running {
        std::string key;
        Animation animation;
        Animation resolved;  // missing start and end values filled in when added
        double begin = 0;
        double end = 0;
        std::vector<std::shared_ptr<CompletionGroup>> groups;
        std::uint64_t serial = 0;
    };

    struct Raster {
        QImage image;
        QTransform rasterToLocal;
        std::uint64_t revision = 0;
        QRectF bounds;
        double scale = 0;
        bool upright = false;
        QColor foreground;
        // Which pixels of the whole drawing this holds; empty for all of them.
        QRect part;
        bool valid = false;
        // The image as the last transform that scales it draws it (a shadow kept at the layer's own scale,
        // on a screen of a higher one), in device pixels; `within` is that transform moved by whole pixels
        // to put the stretched picture's top-left pixel at 0, 0.
        struct Stretched {
            QImage image;
            QTransform within;
        };
        mutable Stretched stretched;
    };

    void attach(std::shared_ptr<Layer> child, std::size_t index);
    bool isAncestorOrSelf(const Layer* layer) const;
    void resolveStarts(Animation& animation, const Animatables& visible) const;
    // Removes animations that have run their course by `time`; their stop callbacks go to `stops`.
    void reap(double time, std::vector<std::function<void()>>& stops);
    void markPresented() const;
    // Lets go of the pictures of this layer's own drawing and shadow and of everything its subtree and
    // mask keep.
    void releaseParts() const;
    QTransform uprightToLocal(bool flippedContext, const QRectF& bounds) const;
    // Notes that something in the subtree of `child`, one of the children, changed just now.
    void noteChangedChild(Layer& child);

    // First what a frame reads of every layer it passes over (a still cap under the fading ones): where
    // the compositor that last walked the layer keeps its record, so that the frame reaches it without a
    // look-up (see Compositor::recordOf), whether anything in the subtree changed, and whether the layer
    // animates. A frame follows a key after the processor has been asleep, and each further cache line
    // it touches costs more than the look-up's work.
    mutable std::uint64_t recordGeneration_ = 0;
    mutable void* record_ = nullptr;
    std::uint64_t subtreeRevision_ = 1;
    std::vector<Running> animations_;
    std::uint64_t id_;
    Layer* parent_ = nullptr;
    Layer* maskOwner_ = nullptr;
    std::vector<std::shared_ptr<Layer>> children_;

    Animatables model_;
    QPointF anchorPoint_{0.5, 0.5};
    QTransform sublayerTransform_;
    double zPosition_ = 0;
    double contentsScale_ = 1;
    bool geometryFlipped_ = false;
    bool hidden_ = false;
    bool keepsOnlyPicture_ = false;
    bool sharesPictures_ = false;
    bool fadesAsBlend_ = false;
    bool stretchesAlike_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    QColor borderColor_ = QColor(0, 0, 0);
    QColor shadowColor_ = QColor(0, 0, 0);
    double shadowRadius_ = 3;
    QPointF shadowOffset_{0, -3};
    std::optional<QPainterPath> shadowPath_;
    std::shared_ptr<Layer> mask_;
    ContentsGravity contentsGravity_ = ContentsGravity::resize;
    ContentsFilter magnificationFilter_ = ContentsFilter::linear;
    ValueMap values_;

    std::uint64_t animationSerial_ = 0;
    std::function<void()> observer_;
    std::weak_ptr<Scene> scene_;

    std::uint64_t revision_ = 1;
    // As `revision_`, but not for changes of state only (see `changed`).
    std::uint64_t otherRevision_ = 1;
    std::uint64_t structureRevision_ = 1;
    // As the subtree's, but for the layer's own opacity, which its picture taken apart does not show.
    std::uint64_t pictureRevision_ = 1;
    std::uint64_t contentRevision_ = 1;
    std::uint64_t shadowRevision_ = 1;

    // The picture of the layer with its subtree and the shadow that picture casts, kept while nothing in
    // the subtree changes, so that an unchanged glow is never blurred again.
    struct Isolated {
        QImage image;
        QRect area;
        QTransform toDevice;
        std::uint64_t subtree = 0;
        bool valid = false;
        // The layer as it stood at the last painting of all of it without a kept picture.
        QRect paintedArea;
        QTransform paintedToDevice;
        std::uint64_t paintedSubtree = 0;
        bool painted = false;
    };

    // The children beneath which something changed, each with the subtree revision of this layer at its
    // latest change, oldest first: every child changed at a revision above `changedChildrenSince_` is
    // here. A frame that last saw the subtree at such a revision goes only into these and the moving
    // ones, not into every child (a key pressed among a hundred resting caps). Started again whenever the
    // layer's own geometry or children change, which sends a frame into every child anyway.
    struct ChangedChild {
        Layer* child = nullptr;
        std::uint64_t subtree = 0;
    };
    std::vector<ChangedChild> changedChildren_;
    std::uint64_t changedChildrenSince_ = 0;

    mutable std::optional<Presentation> presented_;
    mutable Raster content_;
    // The tintable drawing in white.
    mutable Raster coverage_;
    // The drawing in the foreground colours it had before, within a small budget of bytes: a colour fade
    // runs through the same steps every time (a legend fading back after each press), so each step's
    // picture is drawn once instead of once for every fade.
    mutable std::vector<Raster> earlierColours_;
    mutable Raster shadow_;
    mutable Isolated isolated_;
    // The pictures a layer that fades as a blend is drawn from, with the states of its subtree (in paint
    // walk order) at the fade's start and end that they show: a later fade between the same looks finds
    // them again. `begin` and `subtree` tell the fade last checked against them.
    struct BlendPictures {
        QImage from;
        QImage to;
        QRect area;
        QTransform toDevice;
        std::vector<Animatables> fromStates;
        std::vector<Animatables> toStates;
        // Each layer's identifier and revision of what no state holds, but the first's (its depth among
        // the caps changes with every press and draws nothing of its own).
        std::vector<std::uint64_t> others;
        double begin = 0;
        std::uint64_t subtree = 0;
        bool checked = false;
        // Whether the middle of the fade drawn part by part is the blend of the two: else the fade is.
        bool blends = true;
    };
    mutable std::unique_ptr<BlendPictures> blend_;
    mutable int rasterizations_ = 0;
};

}  // namespace orvanta::gfx
