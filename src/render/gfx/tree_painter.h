#pragma once
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <functional>
#include <unordered_map>

#include "render/gfx/layer.h"

namespace orvanta::gfx {

// Paints layer trees with QPainter, for the compositor, off-screen images and PDF pages alike.
class TreePainter final {
public:
    struct Options {
        double time = 0;
        // Animations are taken at whole steps of this many seconds since they began (Layer::stateAt).
        double step = 0;
        // Draw each layer's own drawing through its cache; off for vector output.
        bool cached = true;
        // Answers false for a layer whose subtree lies outside what is being painted.
        std::function<bool(const Layer&)> inView;
        // The device area being painted; empty for the whole device.
        QRect area;
        // Where the picture of a moving subtree that casts a shadow of its whole picture is kept for the
        // rest of one frame painted in parts; none: made for each part.
        std::unordered_map<const Layer*, QImage>* movingPictures = nullptr;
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
    void drawContents(QPainter& painter, const Layer& layer, const Animatables& state, const QTransform& m,
                      bool flipped, double opacity) const;
    const Layer::Raster& contentRaster(const Layer& layer, const Animatables& state, bool flipped) const;
    // Draws the layer's own drawing at `state` into `raster`.
    void rasterize(const Layer& layer, const Animatables& state, bool flipped, Layer::Raster& raster) const;
    const Layer::Raster& shadowRaster(const Layer& layer, const Animatables& state, bool flipped) const;

    QPainter& painter_;
    Options options_;
};

}  // namespace orvanta::gfx
