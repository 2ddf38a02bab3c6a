#pragma once
#include <gtest/gtest.h>

#include "support/colour_test_support.h"
#include "support/gui_test_support.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "render/gfx/layer.h"
#include "render/gfx/media_clock.h"

namespace orvanta::gfx::testing {

using orvanta::testing::near;

using orvanta::testing::ClockTest;
using orvanta::testing::ManualClock;

// A root with y-down coordinates from its top-left corner, `width` × `height` points.
inline std::shared_ptr<Layer> flippedRoot(double width, double height) {
    auto root = std::make_shared<Layer>();
    root->setGeometryFlipped(true);
    root->setAnchorPoint({0, 0});
    root->setBounds({0, 0, width, height});
    return root;
}

template <typename L = Layer>
std::shared_ptr<L> box(const QRectF& frame, const QColor& colour = QColor()) {
    auto layer = std::make_shared<L>();
    layer->setFrame(frame);
    if (colour.isValid()) {
        layer->setBackgroundColor(colour);
    }
    return layer;
}

// Unpremultiplied colour of a pixel.
inline QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

inline int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

// Pixels whose alpha is at least `threshold`.
inline int coverage(const QImage& image, int threshold = 128) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) >= threshold ? 1 : 0;
        }
    }
    return count;
}

}  // namespace orvanta::gfx::testing
